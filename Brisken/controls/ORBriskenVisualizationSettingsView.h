#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;

// A heat-map value row of the Preferences window's Heatmap pane: a title, a slider, a text field
// and a stepper that always show the same integer, with the slider's ends written under it. The
// row reports to its action: after a slider interaction ends, after a text entry and after a step.
class ORBriskenPreferencesVisualizationSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ORBriskenPreferencesVisualizationSettingsView(QWidget* parent = nullptr);

    qint64 value() const { return value_; }
    // Stores and shows the value (clamped at the next refresh); no report.
    void setValue(qint64 value);
    void setMinValue(qint64 v) { minValue_ = v; }
    void setMaxValue(qint64 v) { maxValue_ = v; }
    qint64 minValue() const { return minValue_; }
    qint64 maxValue() const { return maxValue_; }
    void setUnitString(const std::optional<QString>& unit) { unitString_ = unit; }
    // The slider may run wider than the bounds (the signal rows reach the same end); setting its
    // range reports nothing.
    void setSliderRange(qint64 min, qint64 max);
    // The target and action in one; unset: no report.
    void setAction(std::function<void(ORBriskenPreferencesVisualizationSettingsView*)> action) { action_ = std::move(action); }

    // A narrow place (the side panel) puts the title on a line of its own above the slider, so
    // the slider and its end labels get the row's width.
    void setTitleAbove(bool above);
    bool isTitleAbove() const { return titleAbove_; }

    // The bounds rule: below the minimum gives the minimum, then above the maximum the maximum.
    static qint64 clamped(qint64 value, qint64 min, qint64 max);
    // "-96dBm" with a unit, "-96" without.
    static QString valueText(qint64 value, const std::optional<QString>& unit);

    void onSliderValueChanged(bool interactionEnded);
    void onTextFieldValueChanged();
    void onStepper();

    QLabel* labelTitle = nullptr;
    QSlider* sliderValue = nullptr;
    QLineEdit* textFieldValue = nullptr;
    QSpinBox* stepperValue = nullptr;
    QLabel* labelMinValue = nullptr;
    QLabel* labelMaxValue = nullptr;

protected:
    virtual bool reportsUnchangedEntry() const { return true; }
    virtual QString minLabelText() const;
    virtual QString maxLabelText() const;
    void refreshControls();
    void notifyValue();
    void mousePressEvent(QMouseEvent* event) override;

private:
    void arrangeControls();

    qint64 value_ = 0;
    qint64 minValue_ = 0;
    qint64 maxValue_ = 100;
    std::optional<QString> unitString_;
    std::function<void(ORBriskenPreferencesVisualizationSettingsView*)> action_;
    bool refreshing_ = false;
    bool titleAbove_ = false;
};

// The same row in the heat-map settings side panel: words may stand under the slider's ends, and
// a text entry that leaves the value as it was reports nothing.
class ORBriskenVisualizationSettingsView : public ORBriskenPreferencesVisualizationSettingsView {
    Q_OBJECT
public:
    explicit ORBriskenVisualizationSettingsView(QWidget* parent = nullptr);
    void setMinLabelString(const std::optional<QString>& s) { minLabelString_ = s; }
    void setMaxLabelString(const std::optional<QString>& s) { maxLabelString_ = s; }

protected:
    bool reportsUnchangedEntry() const override { return false; }
    QString minLabelText() const override;
    QString maxLabelText() const override;

private:
    std::optional<QString> minLabelString_;
    std::optional<QString> maxLabelString_;
};

// The legend-type row: a title and three radio buttons; item 0 to 2, or -1 for none.
class ORBriskenPrefsVisualizationLegendTypeSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ORBriskenPrefsVisualizationLegendTypeSettingsView(QWidget* parent = nullptr);
    qint64 selectedItem() const { return selectedItem_; }
    void setSelectedItem(qint64 item);
    void setAction(std::function<void(ORBriskenPrefsVisualizationLegendTypeSettingsView*)> action) { action_ = std::move(action); }
    void onCheckBoxLegendType(QRadioButton* sender);

    QLabel* labelTitle = nullptr;
    QRadioButton* radioButton1 = nullptr;
    QRadioButton* radioButton2 = nullptr;
    QRadioButton* radioButton3 = nullptr;

private:
    qint64 selectedItem_ = -1;
    std::function<void(ORBriskenPrefsVisualizationLegendTypeSettingsView*)> action_;
};

// The legend-type row of the side panel.
// The legend-type row of the side panel: the title stands above the three schemes, which would
// not fit beside it in the panel's width.
class ORBriskenVisualizationLegendTypeSettingsView : public ORBriskenPrefsVisualizationLegendTypeSettingsView {
    Q_OBJECT
public:
    explicit ORBriskenVisualizationLegendTypeSettingsView(QWidget* parent = nullptr);
};
