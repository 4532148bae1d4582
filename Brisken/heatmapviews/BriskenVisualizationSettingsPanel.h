#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class BriskenHeatmapDataScaleControlView;
class BriskenHeatmapDataScaleSelectionSubscriber;
class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// A rounded card in the background colour; it follows the palette.
class BriskenCardView : public QWidget {
    Q_OBJECT
public:
    explicit BriskenCardView(QWidget* parent = nullptr);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_ = 8;
    QColor backgroundColor_;
};

// A card of the settings panel: its rows in a column, with a thin separator between rows.
class BriskenSurveyVisualizationSettingsCardView : public BriskenCardView {
    Q_OBJECT
public:
    explicit BriskenSurveyVisualizationSettingsCardView(QWidget* parent = nullptr);
    bool showsSeparators() const { return showsSeparators_; }
    void setShowsSeparators(bool shows);
    // Takes the views into the card (it does not delete them when they are taken out again).
    void setContentViews(const QList<QWidget*>& views);
    const QList<QPointer<QWidget>>& contentViews() const { return content_; }

private:
    bool showsSeparators_ = false;
    QList<QPointer<QWidget>> content_;
};

class BriskenSurveyVisualizationSettingsSeparatorView : public QWidget {
    Q_OBJECT
public:
    explicit BriskenSurveyVisualizationSettingsSeparatorView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The "Heatmap settings" side panel, 350 wide, over the right edge of the map: the legend scheme,
// the common settings and the kind's data scale with its rows, each group on its own card. The
// rows are the workspace's (made once, reused for every kind); the panel only arranges them, and
// writes nothing but the hide-areas switch itself.
class BriskenVisualizationSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit BriskenVisualizationSettingsPanel(QWidget* parent = nullptr);
    ~BriskenVisualizationSettingsPanel() override;

    void setDataScaleSelectionSubscriber(BriskenHeatmapDataScaleSelectionSubscriber* subscriber)
    {
        subscriber_ = subscriber;
    }
    quint64 visualizationType() const { return kind_; }
    void setVisualizationType(quint64 kind) { kind_ = kind; }

    // Arranges the rows with the kind's stored data-scale choice.
    void setSettingsViews(const QList<QWidget*>& rows);
    void setSettingsViews(const QList<QWidget*>& rows, int selectedScale);
    void relayoutSettingsViews();
    // Shows a choice without arranging anything again.
    void syncDataScaleSelection();
    void syncDataScaleSelection(int selection);
    // Takes every row and card out (the rows survive).
    void removeSettingsSubviews();
    static bool isCommonHeatmapSettingsView(const QWidget* view);

    QLabel* titleLabel() const { return titleLabel_; }
    // The cards scroll under the title when the panel is shorter than they are.
    QScrollArea* scrollArea() const { return scrollArea_; }
    BriskenHeatmapDataScaleControlView* dataScaleControl();
    QCheckBox* hideAreasBelowMinimumCheckbox();
    QList<BriskenSurveyVisualizationSettingsCardView*> cards() const;
    const QList<QPointer<QWidget>>& currentSettingsViews() const { return currentSettingsViews_; }

    // The hide-areas switch was stored; the workspace rebuilds when it matters.
    std::function<void(bool)> hideAreasChanged;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyDataScaleSelection(int selection);
    QWidget* settingsViewHideBelowMinimumCheckbox();

    BriskenHeatmapDataScaleSelectionSubscriber* subscriber_ = nullptr;
    quint64 kind_ = 0;
    QLabel* titleLabel_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    QWidget* content_ = nullptr;
    QPointer<BriskenHeatmapDataScaleControlView> control_;
    QPointer<QWidget> hideRow_;
    QPointer<QCheckBox> hideBox_;
    QList<QPointer<QWidget>> currentSettingsViews_;
    QList<QPointer<BriskenSurveyVisualizationSettingsCardView>> cards_;
};
