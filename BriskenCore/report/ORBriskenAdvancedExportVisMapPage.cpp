/*
 * Draws one visualization as a page: its numbered title, the framed map, the values with captions
 * and icons, the colour legend and an optional note about a folder of images per access point.
 * layoutForImageSize fixes the title, map and frame from the image's proportions and the measured
 * title, and drawPage places the rest relative to the frame. The visualization type, used as a
 * number from 0 to 22, selects captions, icons and legend, so those choices must stay in step.
 * Page rectangles have y growing upward, whereas the legend is painted into an image where y grows
 * downward.
 */
#include "ORBriskenAdvancedExportVisMapPage.h"

#include "ORAdvancedExportText.h"
#include "BriskenLocalization.h"
#include "ORAdvancedExportIcons.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportScale.h"
#include "WSNetwork.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {


// A rectangle of the size scaled by one factor to fit the target and centred in it, then moved
// up so that its top edge (the larger y here) lies on the target's.
QRectF fitTopAligned(const QSizeF& size, const QRectF& target)
{
    // Without a usable size or target the result is an empty rectangle at the middle of the
    // target's top edge, so no scale is computed from a zero side.
    if (size.width() <= 0 || size.height() <= 0 || target.width() <= 0 || target.height() <= 0)
        return QRectF(target.x() + target.width() / 2, target.y() + target.height(), 0, 0);
    QRectF rect(QPointF(0, 0), size);
    fitRectInRect(rect, target);
    // Qt's moveTop sets the smaller y, which is the lower edge on this page. An image of 400 x 200
    // in a target of 300 x 300 at the origin is scaled to 300 x 150 and then moved to y 150, so
    // that it reaches up to 300.
    rect.moveTop(target.y() + target.height() - rect.height());
    return rect;
}

constexpr double kValueIconSize = 16;
constexpr double kNoteIconSize = 20;

}

ORAdvancedExportTextStyle ORBriskenAdvancedExportVisMapPage::attrDictText() const
{
    ORAdvancedExportTextStyle s;
    s.pointSize = 10;
    s.color = QColor(39, 39, 39);
    return s;
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportVisMapPage::attrDictTextSemiBold() const
{
    ORAdvancedExportTextStyle s = attrDictText();
    s.weight = QFont::DemiBold;
    return s;
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportVisMapPage::attrDictForMinMax() const
{
    ORAdvancedExportTextStyle s;
    s.pointSize = 11;
    s.weight = QFont::Bold;
    return s;
}

// drawLegendLabel reads only the font and colour from this style; the labels' alignment is passed
// to it separately.
ORAdvancedExportTextStyle ORBriskenAdvancedExportVisMapPage::legendTextAttrDictionary() const
{
    ORAdvancedExportTextStyle s;
    s.pointSize = 9;
    s.weight = QFont::Black;
    s.color = Qt::white;
    s.alignment = Qt::AlignHCenter;
    return s;
}

// An image in memory takes precedence over the file. The file is read again on each call, and a
// failed read gives a null image, for which drawPage assumes proportions of its own.
QImage ORBriskenAdvancedExportVisMapPage::mapImage() const
{
    if (!visualizationImage.isNull())
        return visualizationImage;
    if (visualizationImagePath.isEmpty())
        return QImage();
    QImageReader reader(visualizationImagePath, "png");
    return reader.read();
}

// ---- layout

QRectF ORBriskenAdvancedExportVisMapPage::mapInnerRectForContentRect(const QRectF& c, double titleHeight,
                                                                     bool includePerAPs) const
{
    const QRectF t = titleRectForBox();
    const double titleTop = t.y() + t.height();
    // Of these 73 units, 48 become the strip for the values inside the frame, which leaves 25
    // between the title and the frame.
    const double top = titleTop - titleHeight - 73;
    // Leaves the frame's lower edge at least 40 above the content's bottom, or 100 when the note
    // on the folder has to fit below it. The frame itself reaches 40 below the map, hence the sum.
    const double bottom = c.y() + 40 + (includePerAPs ? 100 : 40);
    // When a tall title leaves no room the height becomes 0 instead of negative, and the map then
    // gets an empty rectangle.
    return QRectF(c.x() + 16, bottom, c.width() - 32, std::max(0.0, top - bottom));
}

QRectF ORBriskenAdvancedExportVisMapPage::mapImageRectForImageSize(const QSizeF& imageSize, const QRectF& inner)
{
    return fitTopAligned(imageSize, inner);
}

QRectF ORBriskenAdvancedExportVisMapPage::mapBorderRectForInnerMapRect(const QRectF& inner, const QRectF& image)
{
    // The frame follows the map's height but keeps the full content width, adding back the 16
    // taken off at each side. The 40 below the map hold a margin of 16, the legend of 16 and a gap
    // of 8; the 48 above hold the values.
    const double bottom = image.y() - 40;
    const double top = image.y() + image.height() + 48;
    return QRectF(inner.x() - 16, bottom, inner.width() + 32, top - bottom);
}

QRectF ORBriskenAdvancedExportVisMapPage::mapRectForImageSize(const QSizeF& imageSize)
{
    // A default page is used because this function is static. It assumes a title twice as high as
    // the title rectangle and no folder note, so its result can differ from layoutForImageSize,
    // which measures the real title.
    ORBriskenAdvancedExportVisMapPage fresh;
    const QRectF inner = fresh.mapInnerRectForContentRect(contentDrawRectForBox(), 2 * titleRectForBox().height(), false);
    return mapImageRectForImageSize(imageSize, inner);
}

QString ORBriskenAdvancedExportVisMapPage::visualizationTitlePrefix() const
{
    QString prefix = localized("ADVANCED_EXPORT_VISUALIZATION_TITLE", "Visualization");
    // The test is for a null string, so a number string that is empty but not null still adds the
    // # sign.
    if (!visualizationNumberString.isNull())
        prefix += QStringLiteral(" #%1").arg(visualizationNumberString);
    return prefix + QStringLiteral(": ");
}

// Title and map depend on each other: the title wraps at the frame's width, and the map begins
// below the wrapped title. Two passes settle this. The first gives the width, which does not
// change with the title's height, and the second positions the map under the title as measured.
ORBriskenAdvancedExportVisMapPage::Layout
ORBriskenAdvancedExportVisMapPage::layoutForImageSize(const QSizeF& imageSize, const ORAdvancedExportTextMeasurer& measurer) const
{
    const QRectF c = contentDrawRectForBox();
    const QRectF t = titleRectForBox();
    const bool perAPs = !perAPsFolder.isNull();
    auto pass = [&](double titleHeight, Layout& layout) {
        const QRectF inner = mapInnerRectForContentRect(c, titleHeight, perAPs);
        layout.mapImageRect = mapImageRectForImageSize(imageSize, inner);
        layout.mapBorderRect = mapBorderRectForInnerMapRect(inner, layout.mapImageRect);
    };
    Layout layout;
    pass(t.height(), layout);
    const double width = layout.mapBorderRect.width();
    // The caption is measured as its two runs side by side; the prefix's style decides a line.
    const QString caption = visualizationTitlePrefix() + visualizationName;
    // The whole caption is measured in both styles and the larger height is kept, since the real
    // line mixes the two.
    const double whole = std::max(measurer.wrappedHeightOfText(caption, attrDictForTitleTextIsTitle(true), width),
                                  measurer.wrappedHeightOfText(caption, attrDictForTitleTextIsTitle(false), width));
    const double oneLine = measurer.wrappedHeightOfText(QStringLiteral("A"), attrDictForTitleTextIsTitle(false), width);
    // The title gets at most two lines plus 2 spare units. With lines of 18, a caption that wraps
    // to three lines is limited from 54 to 36, giving 38.
    const double titleHeight = std::min(whole, 2 * oneLine) + 2;
    pass(titleHeight, layout);
    const double titleTop = t.y() + t.height();
    // The title's upper edge stays fixed and extra height goes downward, into the space that the
    // second pass has kept clear of the map.
    layout.titleRect = QRectF(layout.mapBorderRect.x(), titleTop - titleHeight, layout.mapBorderRect.width(), titleHeight);
    return layout;
}

// ---- value line

void ORBriskenAdvancedExportVisMapPage::getMinValueString(int kind, std::optional<QString>* minCaption,
                                                          std::optional<QString>* maxCaption)
{
    // The row index is the visualization type. Each row holds a localization key and default text
    // for the first value, then the same for the second; a null key means the type shows one value
    // only. From row 16 on, the pair names a critical and an acceptable threshold instead of a
    // minimum and a maximum.
    static const char* const captions[23][4] = {
        {"Predictive_Export_PropertyRssiMin", "Min signal level", "VP_COL_MAX_RSSI", "Max signal level"},
        {"MIN_SNR_VALUE_CAPTION_PDF", "Min signal-to-noise ratio", "MAX_SNR_VALUE_CAPTION_PDF", "Max signal-to-noise ratio"},
        {"MIN_SIR_VALUE_CAPTION_PDF", "Min signal-to-interference ratio", "MAX_SIR_VALUE_CAPTION_PDF", "Max signal-to-interference ratio"},
        {"MIN_SECONDARY_SIGNAL_CAPTION_PDF", "Min secondary signal level", "MAX_SECONDARY_SIGNAL_CAPTION_PDF", "Max secondary signal level"},
        {"MIN_AP_VALUE_CAPTION_PDF", "Min signal level for AP", nullptr, nullptr},
        {"MIN_NOISE_VALUE_CAPTION_PDF", "Min noise level", "MAX_NOISE_VALUE_CAPTION_PDF", "Max noise level"},
        {"Predictive_Export_PropertyRssiFrequencyCoverage", "Frequency coverage signal level", nullptr, nullptr},
        {"Predictive_Export_PropertyRssiModeCoverage", "Mode PHY coverage signal level", nullptr, nullptr},
        {"MIN_DOWN_SPEED_VALUE_CAPTION_PDF", "Min download speed", "VP_COL_MAX_DOWNLOAD", "Max download speed"},
        {"Survey_Property_UploadMin", "Min upload speed", "Survey_Property_UploadMax", "Max upload speed"},
        {"MIN_TX_RATE_VALUE_CAPTION_PDF", "Min transmit rate", "MAX_TX_RATE_VALUE_CAPTION_PDF", "Max transmit rate"},
        {"MIN_IPERF_TCP_DOWN_SPEED_VALUE_CAPTION_PDF", "Min Iperf TCP download speed", "VP_COL_MAX_IPERF_TCP_DOWNLOAD", "Max Iperf TCP download speed"},
        {"Survey_Property_IperfTCPUploadMin", "Min Iperf TCP upload speed", "VP_COL_MAX_IPERF_TCP_UPLOAD", "Max Iperf TCP upload speed"},
        {"MIN_IPERF_UDP_DOWN_SPEED_VALUE_CAPTION_PDF", "Min Iperf UDP download speed", "VP_COL_MAX_IPERF_UDP_DOWNLOAD", "Max Iperf UDP download speed"},
        {"Survey_Property_IperfUDPUploadMin", "Min Iperf UDP upload speed", "VP_COL_MAX_IPERF_UDP_UPLOAD", "Max Iperf UDP upload speed"},
        {"MIN_IPERF_UDP_JITTER_VALUE_CAPTION_PDF", "Min Iperf UDP jitter", "MAX_IPERF_UDP_JITTER_VALUE_CAPTION_PDF", "Max Iperf UDP jitter"},
        {"TROUBLE_SNR_CRITICAL_VALUE_CAPTION_PDF", "Critical signal-to-noise ratio", "TROUBLE_SNR_GOOD_VALUE_CAPTION_PDF", "Acceptable signal-to-noise ratio"},
        {"TROUBLE_RSSI_CRITICAL_VALUE_CAPTION_PDF", "Critical signal level", "TROUBLE_RSSI_GOOD_VALUE_CAPTION_PDF", "Acceptable signal level"},
        {"TROUBLE_NOISE_CRITICAL_VALUE_CAPTION_PDF", "Critical noise level", "TROUBLE_NOISE_GOOD_VALUE_CAPTION_PDF", "Acceptable noise level"},
        {"TROUBLE_SIR_CRITICAL_VALUE_CAPTION_PDF", "Critical SIR", "TROUBLE_SIR_GOOD_VALUE_CAPTION_PDF", "Acceptable SIR"},
        {"TROUBLE_RSSI_SECONDARY_CRITICAL_VALUE_CAPTION_PDF", "Critical secondary signal level", "TROUBLE_RSSI_SECONDARY_GOOD_VALUE_CAPTION_PDF", "Acceptable secondary signal level"},
        {"TROUBLE_DOWNLOAD_CRITICAL_VALUE_CAPTION_PDF", "Critical download speed", "TROUBLE_DOWNLOAD_GOOD_VALUE_CAPTION_PDF", "Acceptable download speed"},
        {"TROUBLE_UPLOAD_CRITICAL_VALUE_CAPTION_PDF", "Critical upload speed", "TROUBLE_UPLOAD_GOOD_VALUE_CAPTION_PDF", "Acceptable upload speed"},
    };
    // Both results are cleared first, so an unknown type leaves them without a value and drawPage
    // then shows neither. Either pointer may be null if the caller does not want that caption.
    if (minCaption)
        minCaption->reset();
    if (maxCaption)
        maxCaption->reset();
    // The upper bound has to match the 23 rows of the table, as the type is used as an index right
    // after.
    if (kind < 0 || kind > 22)
        return;
    if (minCaption)
        *minCaption = localized(captions[kind][0], captions[kind][1]);
    if (maxCaption && captions[kind][2])
        *maxCaption = localized(captions[kind][2], captions[kind][3]);
}

QString ORBriskenAdvancedExportVisMapPage::leftIconNameForVisualizationType(int kind)
{
    // For noise (5) and jitter (15) the smaller value is the better one, so the good icon stands
    // on the left. Types 4, 6 and 7 have only the left value, and it is marked as good.
    const bool goodFirst = kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 15;
    return goodFirst ? QStringLiteral("pdfExportGood") : QStringLiteral("pdfExportBad");
}

QString ORBriskenAdvancedExportVisMapPage::rightIconNameForVisualizationType(int kind)
{
    // Derived from the left icon, so the two sides of one type are always opposites.
    return leftIconNameForVisualizationType(kind) == QStringLiteral("pdfExportGood") ? QStringLiteral("pdfExportBad")
                                                                                   : QStringLiteral("pdfExportGood");
}

// ---- legend

ORBriskenAdvancedExportVisMapPage::LegendKind ORBriskenAdvancedExportVisMapPage::legendKindForVisualizationType(int kind)
{
    // The single types must be tested before the range 0 to 15 at the end, which contains 4, 5, 6,
    // 7 and 15 and would turn them into plain gradients.
    if (kind == 4)
        return LegendKind::AccessPointCount;
    if (kind == 6)
        return LegendKind::Bands;
    if (kind == 7)
        return LegendKind::PHYModes;
    if (kind >= 16 && kind <= 22)
        return LegendKind::Troubleshooting;
    if (kind == 5 || kind == 15)
        return LegendKind::ReversedGradient;
    if (kind >= 0 && kind <= 15)
        return LegendKind::Gradient;
    return LegendKind::None;
}

// Returns the offset and width of the part of the bar that the values cover on the scale. With a
// bar of 200, a scale from -100 to 0 and values from -80 to -20, the width is 120 and the offset
// 40.
std::pair<double, double> ORBriskenAdvancedExportVisMapPage::gradientSpanForBarWidth(double barWidth, double minValue,
                                                                                      double maxValue, double minVisValue,
                                                                                      double maxVisValue)
{
    const double range = maxVisValue - minVisValue;
    // An empty, inverted or NaN scale cannot be divided by, so the span then fills the whole bar.
    if (!(range > 0) || !(barWidth > 0))
        return {0, std::max(0.0, barWidth)};
    double width = barWidth * (maxValue - minValue) / range;
    double offset = barWidth * (minValue - minVisValue) / range;
    if (width < barWidth / 2) {
        // A narrow span is widened to half the bar; the other half is shared between the two
        // ends in proportion to the distances of the values from the scale's limits.
        width = barWidth / 2;
        const double left = std::max(0.0, minValue - minVisValue);
        const double right = std::max(0.0, maxVisValue - maxValue);
        // With the same bar and scale, values from -90 to -70 would cover only 40. The span
        // becomes 100, the distances to the limits are 10 and 70, and the offset is 100 * 10 / 80
        // = 12.5.
        offset = left + right > 0 ? (barWidth / 2) * left / (left + right) : barWidth / 4;
    }
    // The width has to be limited first, because the largest offset allowed depends on it. Values
    // reaching beyond the scale at both ends give the full bar at offset 0.
    width = std::clamp(width, 0.0, barWidth);
    offset = std::clamp(offset, 0.0, barWidth - width);
    return {offset, width};
}

namespace {

void drawLegendLabel(QPainter& painter, const QString& text, const ORAdvancedExportTextStyle& style, const QRectF& rect,
                     Qt::Alignment alignment)
{
    painter.save();
    painter.setFont(style.font());
    // A soft black halo keeps white labels readable on light colours.
    painter.setPen(QColor(0, 0, 0, 150));
    // The text is painted four times, shifted by 0.6 in each direction, and then once in its own
    // colour on top; the other order would darken the label.
    for (const QPointF& d : {QPointF(-0.6, 0), QPointF(0.6, 0), QPointF(0, -0.6), QPointF(0, 0.6)})
        painter.drawText(rect.translated(d), alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.setPen(style.color);
    painter.drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void drawSymbol(QPainter& painter, const QString& name, const QRectF& rect)
{
    // The gradient legend computes a symbol size of 0 when the image is very low, and the symbol
    // is then left out.
    if (rect.isEmpty())
        return;
    const QImage icon = ORAdvancedExportIcons::iconImage(name, rect.size());
    if (icon.isNull())
        return;
    painter.save();
    painter.setOpacity(0.18);
    // A faint copy half a unit lower acts as a shadow under the icon; y grows downward here,
    // unlike in the page rectangles.
    painter.drawImage(rect.translated(0, 0.5), icon);
    painter.setOpacity(1);
    painter.drawImage(rect, icon);
    painter.restore();
}

// Paints a row of equal tiles with a label in each. Both lists need at least count entries, as
// they are read by index without a check.
void drawTiles(QPainter& painter, double width, double height, int count, double gap, double radius,
               const QList<QColor>& colours, const QStringList& labels, const ORAdvancedExportTextStyle& style)
{
    // Tiles are rounded down to whole units and the rest stays empty at the right: six tiles with
    // gaps of 6 in a width of 500 are 78 wide each and end at 498.
    const double tile = std::floor((width - gap * (count - 1)) / count);
    for (int i = 0; i < count; ++i) {
        // The inset of half a unit above and below keeps the outline, 0.5 wide, from being cut off
        // at the image's edge.
        const QRectF r(i * (tile + gap), 0.5, tile, height - 1);
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        // A default QColor is invalid and marks a tile without fill, which still gets its label
        // and outline. The access point legend uses this for its 0 tile.
        if (colours.at(i).isValid()) {
            QColor fill = colours.at(i);
            fill.setAlphaF(0.7);
            painter.fillPath(path, fill);
        }
        drawLegendLabel(painter, labels.at(i), style, r, Qt::AlignHCenter);
        painter.strokePath(path, QPen(QColor(0, 0, 0, 51), 0.5));
    }
}

}

// Paints the legend for the current type at the given size in points, with factor pixels to a
// point in each direction. The result is a null image when the type has no legend or the size is
// empty.
QImage ORBriskenAdvancedExportVisMapPage::legendImageForSize(const QSize& points, double factor) const
{
    const int kind = static_cast<int>(visualizationType);
    const LegendKind legend = legendKindForVisualizationType(kind);
    if (legend == LegendKind::None || points.isEmpty())
        return QImage();
    QImage image(QSize(static_cast<int>(points.width() * factor), static_cast<int>(points.height() * factor)),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and parts of the legend, such as the gaps between
    // tiles, are never painted.
    image.fill(Qt::transparent);
    // Fonts in points: at 72 dots per inch a point is a pixel, and the painter's scale makes the
    // image `factor` times sharper.
    const int dotsPerMeter = static_cast<int>(std::lround(72.0 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // From here on coordinates are in points, so the sizes below do not depend on the factor.
    painter.scale(factor, factor);
    const double W = points.width();
    const double H = points.height();
    const ORAdvancedExportTextStyle labelStyle = legendTextAttrDictionary();
    switch (legend) {
    case LegendKind::AccessPointCount:
        drawTiles(painter, W, H, 6, 6, 1,
                  {QColor(), QColor(2, 202, 202), QColor(21, 216, 28), QColor(255, 204, 0), QColor(255, 149, 0), QColor(255, 59, 48)},
                  {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                   QStringLiteral("5")},
                  labelStyle);
        break;
    case LegendKind::PHYModes: {
        QStringList labels;
        // The codes run from 1 to 7 in the same order as the seven colours below; a change to one
        // list needs the same change in the other.
        for (int code = 1; code <= 7; ++code)
            labels.append(WSNetwork::shortStringForPHYMode(code));
        drawTiles(painter, W, H, 7, 6, 1,
                  {QColor(255, 59, 48), QColor(255, 149, 0), QColor(255, 204, 0), QColor(21, 216, 28), QColor(2, 202, 202),
                   QColor(21, 151, 252), QColor(160, 1, 232)},
                  labels, labelStyle);
        break;
    }
    case LegendKind::Bands: {
        const QString ghz = localized("GHZ_DIM_STR", "GHz");
        drawTiles(painter, W, H, 3, 6, 3, {color2GHZ, color5GHZ, color6GHZ},
                  {QStringLiteral("2.4 ") + ghz, QStringLiteral("5 ") + ghz, QStringLiteral("6 ") + ghz}, labelStyle);
        break;
    }
    // The tiles go from critical to acceptable, the same order as the two threshold captions of
    // types 16 to 22.
    case LegendKind::Troubleshooting:
        drawTiles(painter, W, H, 3, 6, 1, {QColor(255, 59, 48), QColor(255, 204, 0), QColor(99, 218, 56)},
                  {QStringLiteral("!!!"), QStringLiteral("!"), QString(QChar(0x2713))}, labelStyle);
        break;
    case LegendKind::Gradient:
    case LegendKind::ReversedGradient: {
        const bool reversed = legend == LegendKind::ReversedGradient;
        // The symbols at both ends are square, a whole number in size, at most 14, and 2 less than
        // the legend's height below that. A legend 16 high gives s = 14 and sy = 1.
        const double s = std::floor(std::min(std::max(H - 2, 0.0), 14.0));
        const double sy = std::floor(1 + (H - 2) / 2 - s / 2);
        // Each end keeps room for a margin of 1, the symbol and a gap of 4. With symbols of 14 the
        // bar starts at 19 and is 38 narrower than the image.
        const QRectF bar(s + 5, 1, W - 2 * s - 10, H - 2);
        const auto [offset, width] = gradientSpanForBarWidth(bar.width(), static_cast<double>(minValue),
                                                             static_cast<double>(maxValue), static_cast<double>(minVisValue),
                                                             static_cast<double>(maxVisValue));
        QGradientStops stops = legendGradient;
        // The fallback has to come before first() and last(), which need a list that is not empty.
        if (stops.isEmpty())
            stops = {{0, Qt::blue}, {1, Qt::red}};
        const QColor c0 = stops.first().second;
        const QColor c1 = stops.last().second;
        auto rounded = [](const QRectF& r, double radius) {
            QPainterPath p;
            p.addRoundedRect(r, radius, radius);
            return p;
        };
        // Outside the span the bar has the solid colour of the nearer gradient end. This piece
        // runs 2 under the span and the one on the right 3, so the span's rounded corners leave no
        // gaps; both must therefore be painted before it.
        painter.fillPath(rounded(QRectF(bar.x(), 1, offset + 2, H - 2), 1), reversed ? c1 : c0);
        const double spanEnd = bar.x() + offset + width;
        painter.fillPath(rounded(QRectF(spanEnd - 3, 1, bar.right() - (spanEnd - 3), H - 2), 1), reversed ? c0 : c1);
        painter.strokePath(rounded(bar, 1), QPen(QColor(0, 0, 0, 64), 1));
        const QRectF span(bar.x() + offset, 1, width, H - 2);
        // For a reversed legend the gradient runs from right to left, so the smallest value gets
        // the last colour of the list. The solid pieces beside the span swap their colours to
        // match.
        QLinearGradient gradient(reversed ? span.topRight() : span.topLeft(), reversed ? span.topLeft() : span.topRight());
        gradient.setStops(stops);
        painter.fillPath(rounded(span, 1), gradient);
        painter.strokePath(rounded(span, 1), QPen(QColor(0, 0, 0, 64), 1));
        // A thin white line just inside the dark outline sets the span apart from the solid pieces
        // of the bar.
        painter.strokePath(rounded(span.adjusted(0.5, 0.5, -0.5, -0.5), 1), QPen(Qt::white, 0.5));
        const QString unit = unitStringForVisualizationType(kind);
        // The labels show the real values even when gradientSpanForBarWidth has widened the span
        // for display. Its minimum of half the bar is also what gives the two labels their room.
        const QString minText = QStringLiteral("%1 %2").arg(minValue).arg(unit);
        const QString maxText = QStringLiteral("%1 %2").arg(maxValue).arg(unit);
        drawLegendLabel(painter, minText, labelStyle, QRectF(span.x() + 8, 0, std::max(0.0, span.width() - 16), H),
                        Qt::AlignLeft);
        drawLegendLabel(painter, maxText, labelStyle, QRectF(span.x() + 8, 0, std::max(0.0, span.width() - 16), H),
                        Qt::AlignRight);
        // The thumbs change sides for reversed types, in agreement with the good and bad icons in
        // the value line.
        drawSymbol(painter, reversed ? QStringLiteral("thumbsUp") : QStringLiteral("thumbsDown"), QRectF(1, sy, s, s));
        drawSymbol(painter, reversed ? QStringLiteral("thumbsDown") : QStringLiteral("thumbsUp"), QRectF(W - 1 - s, sy, s, s));
        break;
    }
    // Cannot be reached, since this kind has returned at the top; it only completes the switch.
    case LegendKind::None:
        break;
    }
    painter.end();
    return image;
}

// ---- drawing

void ORBriskenAdvancedExportVisMapPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    const QImage image = mapImage();
    // Without an image the layout uses proportions of 4 to 3, so the title, frame, values and
    // legend still get sensible places.
    const QSizeF imageSize = image.isNull() ? QSizeF(4, 3) : QSizeF(image.size());
    const Layout layout = layoutForImageSize(imageSize, canvas.measurer());
    const ORAdvancedExportTextMeasurer& m = canvas.measurer();

    canvas.drawRunsWrapped({{visualizationTitlePrefix(), attrDictForTitleTextIsTitle(false)},
                            {visualizationName, attrDictForTitleTextIsTitle(true)}},
                           layout.titleRect, true);
    canvas.drawImage(layout.mapImageRect, image);
    const QRectF border = layout.mapBorderRect;
    canvas.strokeRect(border, linesColor(), 0.5);

    const int kind = static_cast<int>(visualizationType);
    std::optional<QString> minCaption, maxCaption;
    getMinValueString(kind, &minCaption, &maxCaption);
    // The icons begin 17 below the frame's upper edge and are 16 high, which leaves 15 between
    // them and the map.
    const double iconTop = border.y() + border.height() - 17;
    const QRectF leftIcon(border.x() + 16, iconTop - kValueIconSize, kValueIconSize, kValueIconSize);
    // The right value starts at a fixed 263 from the frame's left edge. The left text starts at 38
    // and must end 16 before the right icon, so it has 209 to wrap in.
    const QRectF rightIcon(border.x() + 263, iconTop - kValueIconSize, kValueIconSize, kValueIconSize);
    const QString unit = unitStringForVisualizationType(kind);
    // Draws one value with its unit in bold, followed by the caption, beside its icon. The right
    // argument is the x at which the text must end.
    auto drawValue = [&](qint64 value, const QString& caption, const QRectF& icon, double right) {
        std::vector<ORAdvancedExportPageCanvas::Run> runs{
            {QStringLiteral("%1 %2  ").arg(value).arg(unit), attrDictForMinMax()}, {caption, attrDictText()}};
        const double x = icon.x() + icon.width() + 6;
        const double width = std::max(0.0, right - x);
        const double oneLine = m.lineHeight(attrDictForMinMax());
        const double natural = m.widthOfText(runs[0].text, runs[0].style) + m.widthOfText(caption, attrDictText());
        // The wrapped height is asked for only when both runs together exceed the width; otherwise
        // a single line of the bold style is enough.
        const double h = natural > width ? ORAdvancedExportPageCanvas::wrappedHeightOfRuns(runs, width) : oneLine;
        // The text is centred on the icon's middle, so a second line extends it equally up and
        // down. For an icon at y 100 and text 26 high, the middle is 108 and the text's lower edge
        // 95.
        canvas.drawRunsWrapped(runs, QRectF(x, icon.y() + icon.height() / 2 - h / 2, width, h));
    };
    if (minCaption) {
        canvas.drawImage(leftIcon, ORAdvancedExportIcons::iconImage(leftIconNameForVisualizationType(kind)));
        // A type without a second value lets the first caption run on to 16 before the frame's
        // right edge.
        drawValue(minValue, *minCaption, leftIcon, (maxCaption ? rightIcon.x() : border.x() + border.width()) - 16);
    }
    if (maxCaption) {
        canvas.drawImage(rightIcon, ORAdvancedExportIcons::iconImage(rightIconNameForVisualizationType(kind)));
        drawValue(maxValue, *maxCaption, rightIcon, border.x() + border.width() - 16);
    }

    const QRectF legendRect(border.x() + 16, border.y() + 16, border.width() - 32, 16);
    // The image has four pixels to a point, so a legend 490 wide is painted with 1960 pixels and
    // stays sharp when enlarged. The width is cut to whole points and the image then drawn into
    // the exact rectangle.
    canvas.drawImage(legendRect, legendImageForSize(QSize(static_cast<int>(legendRect.width()), 16), 4));

    // The same null test in layoutForImageSize raises the map by 60 to free this space below the
    // frame, so the two conditions must stay alike.
    if (!perAPsFolder.isNull()) {
        const QImage note = ORAdvancedExportIcons::iconImage(QStringLiteral("reportPerAPsNotify"), QSizeF(kNoteIconSize, kNoteIconSize));
        canvas.drawImage(QRectF(border.x(), border.y() - 20 - kNoteIconSize, kNoteIconSize, kNoteIconSize), note);
        const double x = border.x() + kNoteIconSize + 6;
        // The note's rectangle is 40 high and its top lies 20 below the frame, level with the top
        // of the icon. The folder is set in bold after the sentence.
        canvas.drawRunsWrapped(
            {{localized("VP_EXTERNAL_IMAGES",
                        "This visualization was also exported individually per access point. You can find all individual "
                        "reports in the following folder:")
                  + QStringLiteral(" "),
              attrDictForDatesComments()},
             {perAPsFolder, attrDictForDatesCommentsBold()}},
            QRectF(x, border.y() - 60, border.width() - kNoteIconSize - 6, 40), true);
    }
}
