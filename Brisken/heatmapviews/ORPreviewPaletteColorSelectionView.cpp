/*
 * Draws small bar-chart pictures of the preview palettes and offers them as a row of three tiles
 * on a card. Each tile renders its picture once when it is built and afterwards repaints only the
 * ring that marks the selection. A click goes from the tile to the card, which first moves the
 * selection and then announces the palette type. Setting the type from code moves the ring without
 * a signal.
 */
#include "ORPreviewPaletteColorSelectionView.h"

#include "ORBriskenVisualizationView.h"
#include "utilities/BriskenLocalization.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

QImage BriskenPreviewPaletteLegendImageRenderer::legendImageWithSize(const QSize& size, int highlightLevel, quint64 paletteType)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = size.width(), h = size.height();
    // One pixel is kept free at either side and 2 between neighbouring bars, 10 in all: a width of
    // 38 leaves (38 - 10) / 5 = 5.6 for a bar.
    const double bw = (w - 2 - 8) / 5;
    const double rise[] = {0.25, 0.45, 0.65, 0.8, 1.0};
    for (int i = 0; i < 5; ++i) {
        const QColor colour = ORBriskenVisualizationView::colorForPreviewIsolineLevel(quint64(i), paletteType);
        // A level without a valid colour leaves its slot empty; the other bars keep their places.
        if (!colour.isValid())
            continue;
        // Bars stand on the bottom edge and rise to the right.
        const double barHeight = rise[i] * h - 2;
        // At a height of 22 the first bar is 0.25 * 22 - 2 = 3.5 high with its top at 17.5, the
        // last 20 high with its top at 1.
        const QRectF bar(1 + i * (bw + 2), h - 1 - barHeight, bw, barHeight);
        if (i == highlightLevel) {
            QPainterPath inner;
            // The fill is drawn in by half the 1.5 pen width, so the darker outline covers its
            // edge.
            inner.addRoundedRect(bar.adjusted(0.75, 0.75, -0.75, -0.75), 1, 1);
            painter.fillPath(inner, colour);
            painter.setPen(QPen(QColor::fromRgbF(colour.redF() * 0.5f, colour.greenF() * 0.5f, colour.blueF() * 0.5f), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(bar, 1, 1);
        } else {
            QPainterPath path;
            path.addRoundedRect(bar, 1, 1);
            painter.fillPath(path, colour);
        }
    }
    return image;
}

// A highlight level of -1 matches no bar, so the tile's picture has none marked.
ORPreviewPaletteColorSelectionItemView::ORPreviewPaletteColorSelectionItemView(quint64 paletteType, QWidget* parent)
    : QAbstractButton(parent)
    , paletteType_(paletteType)
    , image_(BriskenPreviewPaletteLegendImageRenderer::legendImageWithSize(QSize(38, 22), -1, paletteType))
{
    setObjectName(QStringLiteral("paletteItem%1").arg(paletteType));
    setFixedSize(52, 36);
    setCursor(Qt::PointingHandCursor);
}

void ORPreviewPaletteColorSelectionItemView::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void ORPreviewPaletteColorSelectionItemView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF((width() - image_.width()) / 2.0, (height() - image_.height()) / 2.0), image_);
    if (selected_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }
}

ORPreviewPaletteColorSelectionView::ORPreviewPaletteColorSelectionView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("previewPaletteColorSelectionView"));
    // mousePressEvent() accepts presses only; this keeps the other mouse events from being passed
    // on to the parent.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* outer = new QVBoxLayout(this);
    // Card 16 inside the view, content 10 inside the card, 8 between title and tiles.
    outer->setContentsMargins(26, 26, 26, 26);
    outer->setSpacing(8);
    auto* title = new QLabel(localizedString(QStringLiteral("Text_HeatmapColor"), QStringLiteral("Heatmap color:")), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    QFont font = title->font();
    font.setPixelSize(12);
    title->setFont(font);
    title->setFixedHeight(17);
    outer->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The tile count must agree with the limit of 3 in setSelectedPaletteType().
    for (quint64 type = 0; type < 3; ++type) {
        auto* item = new ORPreviewPaletteColorSelectionItemView(type, this);
        connect(item, &QAbstractButton::clicked, this, [this, type] {
            // Selecting before emitting lets a slot read the new type from selectedPaletteType().
            setSelectedPaletteType(type);
            Q_EMIT didSelectPaletteType(type);
        });
        if (type > 0)
            row->addStretch(1);
        row->addWidget(item, 0, Qt::AlignVCenter);
        items_.append(item);
    }
    outer->addLayout(row);
    // The 113 is the sum of the parts: 26 margin, 17 title, 8 spacing, 36 tile and 26 margin. A
    // change to one of them has to be carried into preferredHeight().
    setFixedHeight(preferredHeight());
    updateSelectionState();
}

void ORPreviewPaletteColorSelectionView::setSelectedPaletteType(quint64 type)
{
    selectedPaletteType_ = type >= 3 ? 0 : type;
    updateSelectionState();
}

// The stored type stays within 0 to 2, so exactly one tile is ringed once all three exist.
void ORPreviewPaletteColorSelectionView::updateSelectionState()
{
    for (auto* item : items_)
        item->setSelected(item->paletteType() == selectedPaletteType_);
}

void ORPreviewPaletteColorSelectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Base));
    // The half pixel puts the one-pixel border on whole pixels, 16 in from the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(16.5, 16.5, -16.5, -16.5), 10, 10);
}

void ORPreviewPaletteColorSelectionView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
