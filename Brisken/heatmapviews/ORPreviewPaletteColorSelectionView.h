#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QWidget>

// The miniature of a preview palette: five bars rising left to right in the palette's level
// colours, the highlighted level's bar marked.
class BriskenPreviewPaletteLegendImageRenderer {
public:
    static QImage legendImageWithSize(const QSize& size, int highlightLevel, quint64 paletteType);
};

// One palette tile, 52 × 36, ringed in the accent colour while selected.
class ORPreviewPaletteColorSelectionItemView : public QAbstractButton {
    Q_OBJECT
public:
    explicit ORPreviewPaletteColorSelectionItemView(quint64 paletteType, QWidget* parent = nullptr);
    quint64 paletteType() const { return paletteType_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override { return {52, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    quint64 paletteType_;
    bool selected_ = false;
    QImage image_;
};

// The "Heatmap color:" card offering the three preview palettes while a planning preview shows.
class ORPreviewPaletteColorSelectionView : public QWidget {
    Q_OBJECT
public:
    explicit ORPreviewPaletteColorSelectionView(QWidget* parent = nullptr);
    static int preferredHeight() { return 113; }

    quint64 selectedPaletteType() const { return selectedPaletteType_; }
    // A type of 3 or more is taken as 0.
    void setSelectedPaletteType(quint64 type);
    const QList<ORPreviewPaletteColorSelectionItemView*>& paletteItemViews() const { return items_; }

Q_SIGNALS:
    // A tile was clicked, the selected one too.
    void didSelectPaletteType(quint64 type);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The card takes the clicks it gets rather than letting them reach the map below.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateSelectionState();

    quint64 selectedPaletteType_ = 1;
    QList<ORPreviewPaletteColorSelectionItemView*> items_;
};
