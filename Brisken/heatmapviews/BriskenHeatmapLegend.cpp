/*
 * Decides how each heat-map kind's legend looks and paints it into transparent images.
 * BriskenLegendImageForVisualizationType is the main path: it asks
 * BriskenLegendKindForVisualizationType for the shape, unit and factor, scales the stored limits
 * into legend units and passes them to the painter for that shape. The cell-shaped legends share
 * cellsImage, the colour bar has its own drawing, and both begin with emptyImage, so layout is
 * done in points whatever the pixel ratio. The numeric helpers for markers, classes and colours
 * keep no state and answer with -1, an empty optional or a fallback when a value cannot be placed.
 */
#include "BriskenHeatmapLegend.h"

#include "BriskenLocalization.h"
#include "utilities/BriskenVisualization.h"
#include "heatmap/ORAdvancedExportScale.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"
#include "heatmap/ORBriskenHeatMapMaker.h"
#include "heatmap/ORHeatMapRaster.h"
#include "scanning/WSNetwork.h"

#include <QLinearGradient>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QFont legendFont()
{
    QFont font;
    font.setPixelSize(11);
    return font;
}

// White text with a soft dark halo, readable over any colour.
void drawLegendText(QPainter& painter, const QRectF& rect, const QString& text)
{
    // The caller's pen and font are restored at the end, since cellsImage goes on drawing with the
    // same painter.
    painter.save();
    painter.setFont(legendFont());
    painter.setPen(QColor(0, 0, 0, 204));
    // Four dark copies, each one point off in one direction, form the halo, so the white text must
    // be drawn last to lie on top.
    for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        painter.drawText(rect.translated(offset), Qt::AlignCenter, text);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

// A thumb drawn as a mask, then tinted by painting the colour over it in source-atop mode, so
// only the thumb's own pixels take the colour.
void drawThumb(QPainter& painter, const QRectF& rect, const QColor& colour, bool up)
{
    // The colour bar's thumb side drops to 0 when the image is 6 points high or less, and there is
    // then nothing to draw.
    if (rect.width() < 1 || rect.height() < 1)
        return;
    // The mask gets the target's pixel ratio, so at ratio 2 a 14 point thumb is painted on 28
    // pixels and stays sharp, while the coordinates below remain in points.
    const qreal dpr = painter.device()->devicePixelRatioF();
    QImage mask((rect.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(dpr);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = rect.width(), h = rect.height();
        QPainterPath hand;
        // Palm and raised thumb, drawn pointing up, flipped for the down thumb.
        hand.addRoundedRect(QRectF(0.0, h * 0.42, w * 0.22, h * 0.58), 1, 1);
        hand.addRoundedRect(QRectF(w * 0.28, h * 0.42, w * 0.72, h * 0.58), 2, 2);
        hand.addRoundedRect(QRectF(w * 0.36, 0.0, w * 0.26, h * 0.55), w * 0.13, w * 0.13);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        if (!up) {
            // Scaling by -1 alone would put the hand above the image; moving by h first maps y to
            // h - y, so with h = 14 the thumb's tip goes from 0 to 14.
            p.translate(0, h);
            p.scale(1, -1);
        }
        p.drawPath(hand.simplified());
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(QRectF(0, 0, w, h), colour);
    }
    painter.drawImage(rect.topLeft() + QPointF(0, 1), [&] {
        QImage shadow = mask;
        QPainter s(&shadow);
        // SourceIn keeps the mask's alpha and replaces its colour, which turns the coloured thumb
        // into a faint black copy.
        s.setCompositionMode(QPainter::CompositionMode_SourceIn);
        s.fillRect(shadow.rect(), QColor(0, 0, 0, 71));
        return shadow;
    }());
    painter.drawImage(rect.topLeft(), mask);
}

// `size` is in points; a pixel ratio above 1 gives a finer image of the same layout, for a
// picture larger than the screen.
QImage emptyImage(const QSize& size, double pixelRatio)
{
    // A zero, negative, infinite or NaN ratio counts as 1, and a side below one point is raised to
    // one, so such input still gives an image. Pixels are rounded up: 101 points at 1.5 give 152
    // pixels.
    const double ratio = pixelRatio > 0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0;
    const QSize logical = size.expandedTo(QSize(1, 1));
    QImage image(QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

struct Cell {
    QColor colour;
    QString label;
    bool plain = false; // white, outlined faintly
};

// Rows of rounded cells: filled white, tinted, outlined a shade darker; a ring on highlighted ones.
QImage cellsImage(const QSize& size, int margin, const QList<Cell>& cells, const QList<bool>& highlighted,
                  double pixelRatio)
{
    QImage image = emptyImage(size, pixelRatio);
    const int n = int(cells.size());
    // The margin is what the cells cannot use: 2 points at either end and 6 between neighbours, so
    // 4 + 6 * (n - 1), which makes 16 for three cells, 34 for six and 40 for seven. With six cells
    // in 322 points, cw is (322 - 34) / 6 = 48 and the last cell runs from 272 to 320. The list
    // must not be empty, as n is the divisor.
    const double cw = std::floor(double(size.width() - margin) / n);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < n; ++i) {
        const QRectF rect(2 + i * (cw + 6), 2, cw, size.height() - 4);
        QPainterPath path;
        path.addRoundedRect(rect, 5, 5);
        painter.fillPath(path, Qt::white);
        if (!cells[i].plain) {
            QColor fill = cells[i].colour;
            fill.setAlphaF(0.9f);
            painter.fillPath(path, fill);
        }
        const QColor outline = cells[i].plain ? QColor(0, 0, 0, 51)
                                              : QColor::fromRgbF(cells[i].colour.redF() * 0.8f, cells[i].colour.greenF() * 0.8f,
                                                                 cells[i].colour.blueF() * 0.8f);
        painter.setPen(QPen(outline, 1));
        painter.drawPath(path);
        if (!cells[i].label.isEmpty())
            drawLegendText(painter, rect, cells[i].label);
        // The list of flags may be shorter than the cells; a missing flag means no ring. The ring
        // is centred one point outside the cell with a pen two wide, so it just fills the 2 point
        // border.
        if (i < highlighted.size() && highlighted[i]) {
            painter.setPen(QPen(BriskenLegendHighlightColour, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(rect.adjusted(-1, -1, 1, 1), 6, 6);
        }
    }
    return image;
}

// Kind 10 also prints Mbps but is left out, because its stored numbers need no scaling, while the
// kinds here are stored in bit/s.
bool isSpeedKind(quint64 kind)
{
    return kind == 8 || kind == 9 || (kind >= 11 && kind <= 14);
}

} // namespace

BriskenLegendKind BriskenLegendKindForVisualizationType(quint64 kind)
{
    BriskenLegendKind legend;
    // The single kinds 4, 6 and 7 are picked first, so the last test can take the rest of 0 to 15
    // as colour bars. A kind above 22 matches nothing and keeps None.
    if (kind == 4)
        legend.shape = BriskenLegendKind::APCount;
    else if (kind == 6)
        legend.shape = BriskenLegendKind::Bands;
    else if (kind == 7)
        legend.shape = BriskenLegendKind::PHYModes;
    else if (kind >= 16 && kind <= 22)
        legend.shape = BriskenLegendKind::Troubleshooting;
    else if (kind <= 15)
        legend.shape = BriskenLegendKind::ColourBar;
    if (legend.shape != BriskenLegendKind::ColourBar)
        return legend;
    if (kind == 0 || kind == 3 || kind == 5)
        legend.unit = QStringLiteral("dBm");
    else if (kind == 1 || kind == 2)
        legend.unit = QStringLiteral("dB");
    else if (kind == 15)
        legend.unit = QStringLiteral("ms");
    else
        legend.unit = localized("MBPS_STR", "Mbps");
    if (isSpeedKind(kind))
        legend.factor = 1e-6;
    else if (kind == 15)
        legend.factor = 1000;
    legend.reversed = kind == 5 || kind == 15;
    return legend;
}

int BriskenTroubleshootingClass(quint64 kind, double v, double c, double g)
{
    if (std::isnan(v) || kind < 16 || kind > 22)
        return -1;
    // Kind 18 runs the other way, high values being the bad ones: with critical -70 and good -85,
    // -65 gives 0, -80 gives 1 and -90 gives 2.
    if (kind == 18) {
        if (v >= c)
            return 0;
        if (g <= v && v < c)
            return 1;
        return v < g ? 2 : -1;
    }
    if (v < c)
        return 0;
    // For kind 19 a value equal to the good threshold is still a warning. With critical 10 and
    // good 20, the value 20 gives 1 here but 2 for kind 16.
    if (kind == 19) {
        if (c <= v && v <= g)
            return 1;
        return v > g ? 2 : -1;
    }
    if (c <= v && v < g)
        return 1;
    return v >= g ? 2 : -1;
}

int BriskenTroubleshootingClassForValue(quint64 kind, std::optional<double> value, const ORAdvancedExportTroubleSettings& trouble)
{
    double critical = 0, good = 0;
    if (!trouble.thresholdsForVisualizationType(int(kind), &critical, &good))
        return -1;
    // The thresholds of kinds 21 and 22 are in bit/s and the value comes in Mbps, so 25 becomes
    // 25000000 before the comparison.
    const bool speed = kind == 21 || kind == 22;
    double v = value.value_or(speed ? 0.0 : -96.0);
    if (speed)
        v *= 1e6;
    return BriskenTroubleshootingClass(kind, v, critical, good);
}

std::optional<double> BriskenLegendMarkerX(double minimum, double maximum, double value, double barX, double barWidth)
{
    const double range = maximum - minimum;
    // std::clamp needs its lower bound first, hence the min and max around limits that may be
    // swapped. A NaN value passes through it and is caught by the next test, as is a swapped
    // range.
    const double t = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
    if (!std::isfinite(t) || !std::isfinite(range) || range <= 0)
        return std::nullopt;
    // From -96 to -10 on a bar 172 wide starting at 19, the value -53 lies 43 of 86 along, so the
    // result is 43 * 172 / 86 + 19 - 1 = 104; the 1 centres the 3 point marker roughly on the
    // spot.
    return (t - minimum) * barWidth / range + barX - 1;
}

double BriskenLegendColourLocation(double minimum, double maximum, double value, bool reversed)
{
    const double range = maximum - minimum;
    // An unusable range or a NaN value falls back to 1, the upper end, which becomes 0 when
    // mirrored. From -96 to -10, -74.5 is at 0.25, or 0.75 reversed.
    double p = (std::isfinite(range) && range > 0) ? std::clamp((value - minimum) / range, 0.0, 1.0) : 1.0;
    if (std::isnan(p))
        p = 1.0;
    return reversed ? 1.0 - p : p;
}

int BriskenAPCountCell(int count)
{
    // Five or more access points share the last cell, so 7 gives 5.
    return count < 0 ? -1 : std::min(count, 5);
}

QString BriskenLegendValueText(quint64 kind, double value)
{
    const QString unit = BriskenLegendKindForVisualizationType(kind).unit;
    if (kind == 15)
        return QString::asprintf("%.2f ", value) + unit;
    return QString::number(ORAdvancedExportScale::roundHalfAwayFromZero(value)) + QLatin1Char(' ') + unit;
}

QString BriskenPreviewLevelDescription(int level)
{
    // The bounds are the preview's own outline levels, weakest first.
    const QList<double> bounds = previewIsolineValues();
    // Level 4 reads bounds[4], so a shorter list yields no text instead of an index out of range.
    if (level < 0 || level > 4 || bounds.size() < 5)
        return QString();
    const QString unit = localized("DBM_STR", "dBm");
    auto fill = [&unit](QString text, std::initializer_list<double> values) {
        // A translation that lost a placeholder keeps its text rather than a garbled one.
        for (double value : values) {
            for (const QString& part : { QString::number(qRound(value)), unit }) {
                // Each turn replaces the first placeholder still there, so numbers and units go in
                // from left to right, two placeholders for a value.
                const qsizetype at = text.indexOf(QStringLiteral("%@"));
                if (at < 0)
                    return text;
                text.replace(at, 2, part);
            }
        }
        return text;
    };
    switch (level) {
    case 0: return fill(localized("Text_SignalRangeWeak_Mac", "Weak less than %@ %@"), {bounds[1]});
    case 1: return fill(localized("Text_SignalRangePoor_Mac", "Poor from %@ %@ to %@ %@"), {bounds[1], bounds[2]});
    case 2: return fill(localized("Text_SignalRangeAverage_Mac", "Avarage from %@ %@ to %@ %@"), {bounds[2], bounds[3]});
    case 3: return fill(localized("Text_SignalRangeGood_Mac", "Good from %@ %@ to %@ %@"), {bounds[3], bounds[4]});
    default: return fill(localized("Text_SignalRangeStrong_Mac", "Strong more than %@ %@"), {bounds[4]});
    }
}

QImage BriskenColourBarLegendImage(int legendType, const QSize& size, double minimum, double maximum,
                                   std::optional<double> current, const QString& unit, bool reversed,
                                   const QColor& thumbColour, bool showValues, double pixelRatio)
{
    QImage image = emptyImage(size, pixelRatio);
    const double w = size.width(), h = size.height();
    // The thumbs are squares of at most 14 points. An image 200 by 20 gives s = 14 and y0 = 3, a
    // bar from 19 to 181 and thumbs at 1 and 185, leaving 4 points between thumb and bar.
    const double s = std::floor(std::min(14.0, std::max(0.0, h - 6)));
    const double y0 = std::floor(h / 2 - s / 2);
    const QRectF bar(s + 5, 0, w - 2 * s - 10, h);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Reversing swaps the gradient's ends but not the scale: the minimum stays on the left for the
    // marker and the texts.
    QLinearGradient gradient(reversed ? bar.topRight() : bar.topLeft(), reversed ? bar.topLeft() : bar.topRight());
    gradient.setStops(legendGradientForType(legendType, 1.0).value_or(QGradientStops{{0, Qt::gray}, {1, Qt::gray}}));
    QPainterPath barPath;
    barPath.addRoundedRect(bar, 6, 6);
    painter.fillPath(barPath, gradient);
    painter.setPen(QPen(QColor(0, 0, 0, 64), 1));
    painter.drawPath(barPath);

    if (current) {
        if (const auto x = BriskenLegendMarkerX(minimum, maximum, *current, bar.x(), bar.width())) {
            painter.setPen(QPen(QColor(255, 255, 255, 153), 1));
            painter.setBrush(QColor(255, 255, 255, 102));
            painter.drawRoundedRect(QRectF(*x, 0, 3, h), 1, 1);
        }
    }
    drawThumb(painter, QRectF(1, y0, s, s), thumbColour, reversed);
    drawThumb(painter, QRectF(w - 1 - s, y0, s, s), thumbColour, !reversed);

    if (showValues) {
        const QFontMetricsF metrics(legendFont());
        const QString minText = QString::number(ORAdvancedExportScale::roundHalfAwayFromZero(minimum)) + QLatin1Char(' ') + unit;
        const QString maxText = QString::number(ORAdvancedExportScale::roundHalfAwayFromZero(maximum)) + QLatin1Char(' ') + unit;
        const double th = metrics.height();
        const double minW = metrics.horizontalAdvance(minText) + 2, maxW = metrics.horizontalAdvance(maxText) + 2;
        drawLegendText(painter, QRectF(bar.x() + 8, h / 2 - th / 2, minW, th), minText);
        drawLegendText(painter, QRectF(bar.right() - maxW - 8, h / 2 - th / 2, maxW, th), maxText);
    }
    return image;
}

QImage BriskenAPCountLegendImage(const QSize& size, int count, double pixelRatio)
{
    const QList<Cell> cells{{QColor(), QStringLiteral("0"), true},
                            {QColor(2, 202, 202), {}},
                            {QColor(21, 216, 28), {}},
                            {QColor(255, 204, 0), {}},
                            {QColor(255, 149, 0), {}},
                            {QColor(255, 59, 48), QStringLiteral("5")}};
    QList<bool> highlighted(6, false);
    if (const int cell = BriskenAPCountCell(count); cell >= 0)
        highlighted[cell] = true;
    return cellsImage(size, 34, cells, highlighted, pixelRatio);
}

QImage BriskenTroubleshootingLegendImage(const QSize& size, int highlightedClass, double pixelRatio)
{
    const QList<Cell> cells{{QColor(255, 59, 48), QStringLiteral("!!!")},
                            {QColor(255, 204, 0), QStringLiteral("!")},
                            {QColor(99, 218, 56), QStringLiteral("\u2713")}};
    QList<bool> highlighted(3, false);
    if (highlightedClass >= 0 && highlightedClass < 3)
        highlighted[highlightedClass] = true;
    return cellsImage(size, 16, cells, highlighted, pixelRatio);
}

QImage BriskenBandLegendImage(const QSize& size, const QStringList& highlightedBands, double pixelRatio)
{
    QColor c24, c5, c6;
    ORBriskenHeatMapMaker::setColorForFreqType(0, &c24, &c5, &c6);
    const QStringList bands{QStringLiteral("2.4"), QStringLiteral("5"), QStringLiteral("6")};
    const QList<QColor> colours{c24, c5, c6};
    QList<Cell> cells;
    QList<bool> highlighted;
    for (int i = 0; i < 3; ++i) {
        cells.append({colours[i], bands[i] + QStringLiteral(" GHz")});
        // Matches the bare text, so a highlighted band has to be passed as "2.4" and not as "2.4
        // GHz".
        highlighted.append(highlightedBands.contains(bands[i]));
    }
    return cellsImage(size, 16, cells, highlighted, pixelRatio);
}

QImage BriskenPHYModeLegendImage(const QSize& size, const QList<int>& highlightedModes, double pixelRatio)
{
    const QList<QColor> colours{QColor(255, 59, 48), QColor(255, 149, 0), QColor(255, 204, 0), QColor(21, 216, 28),
                                QColor(2, 202, 202), QColor(21, 151, 252), QColor(160, 1, 232)};
    QList<Cell> cells;
    QList<bool> highlighted;
    // Modes are numbered from 1 and the colours from 0; a mode outside 1 to 7 in highlightedModes
    // simply has no cell.
    for (int mode = 1; mode <= 7; ++mode) {
        cells.append({colours[mode - 1], WSNetwork::shortStringForPHYMode(mode)});
        highlighted.append(highlightedModes.contains(mode));
    }
    return cellsImage(size, 40, cells, highlighted, pixelRatio);
}

QImage BriskenLegendImageForVisualizationType(quint64 kind, const ORAdvancedExportVisualizationSettings& visualization,
                                              const ORAdvancedExportTroubleSettings& trouble, const QSize& size,
                                              std::optional<double> current, bool showValues, double pixelRatio)
{
    const BriskenLegendKind legend = BriskenLegendKindForVisualizationType(kind);
    switch (legend.shape) {
    case BriskenLegendKind::ColourBar: {
        double minimum = 0, maximum = 0;
        // Limits come in stored units: a maximum of 300000000 bit/s times 1e-6 is passed on as 300
        // Mbps. current is already in that unit and is not scaled.
        visualization.minMaxForVisualizationType(int(kind), &minimum, &maximum);
        return BriskenColourBarLegendImage(int(visualization.legendGradientType()), size, minimum * legend.factor,
                                           maximum * legend.factor, current, legend.unit, legend.reversed,
                                           BriskenLegendThumbColour, showValues, pixelRatio);
    }
    case BriskenLegendKind::APCount:
        // The count is cut to a whole number, so 3.9 rings cell 3.
        return BriskenAPCountLegendImage(size, current ? int(*current) : -1, pixelRatio);
    case BriskenLegendKind::Bands:
        return BriskenBandLegendImage(size, {}, pixelRatio);
    case BriskenLegendKind::PHYModes:
        return BriskenPHYModeLegendImage(size, {}, pixelRatio);
    case BriskenLegendKind::Troubleshooting:
        // Without a current value no class is ringed; calling BriskenTroubleshootingClassForValue
        // would instead classify its fallback of -96 or 0.
        return BriskenTroubleshootingLegendImage(size, current ? BriskenTroubleshootingClassForValue(kind, current, trouble) : -1,
                                                 pixelRatio);
    case BriskenLegendKind::None:
        break;
    }
    return {};
}

QImage BriskenLegendSwitchButtonImage(const QSize& buttonSize, int legendType, const QSize& barSize, bool selected)
{
    if (buttonSize.isEmpty())
        return {};
    QImage image(buttonSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        painter.setPen(QPen(QGuiApplication::palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on this outline, so pulling it in by 1 keeps the ring
        // inside the image.
        painter.drawRoundedRect(QRectF(image.rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    const QRectF bar(std::floor((buttonSize.width() - barSize.width()) / 2.0), std::floor((buttonSize.height() - barSize.height()) / 2.0),
                     barSize.width(), barSize.height());
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setStops(legendGradientForType(legendType, 1).value_or(QGradientStops{{0, Qt::gray}, {1, Qt::gray}}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(bar, 6, 6);
    return image;
}
