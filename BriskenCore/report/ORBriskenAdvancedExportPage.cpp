/*
 * Supplies what report pages share: fixed rectangles derived from one another, colours and text
 * styles, and the drawing of header, page number, title, dates and tiles. The rectangles start
 * from boundsForBox and are inset step by step, so moving one moves those built on it. drawPage
 * paints the chrome and then the header path, whose items get links through
 * pageForColontitleItemAtIndex. The report style picks the accent colour and the caption of the
 * dates block. Apart from the cached separator images, which a mutex guards, drawing reads the
 * page's fields and leaves them unchanged.
 */
#include "ORBriskenAdvancedExportPage.h"

#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "ORAdvancedExportIcons.h"
#include "ORAdvancedExportPageCanvas.h"

#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <mutex>

ORBriskenAdvancedExportPage::ORBriskenAdvancedExportPage() = default;
ORBriskenAdvancedExportPage::~ORBriskenAdvancedExportPage() = default;

QRectF ORBriskenAdvancedExportPage::pageDrawRectForBox()
{
    const QRectF b = boundsForBox();
    // The side insets are uneven: 57 on the left and 28 on the right, which together make the 85
    // taken off the width. A 595 x 842 box gives 510 x 760.
    return QRectF(b.x() + 57, b.y() + 41, b.width() - 85, b.height() - 82);
}

QRectF ORBriskenAdvancedExportPage::contentDrawRectForBox()
{
    const QRectF p = pageDrawRectForBox();
    return QRectF(p.x(), p.y() + 16, p.width(), p.height() - 32);
}

QRectF ORBriskenAdvancedExportPage::titleRectForBox()
{
    const QRectF c = contentDrawRectForBox();
    // y grows upwards, so the offset is counted down from the content's top: 57 + 728 - 36 - 24 =
    // 725, which leaves 36 points free above the title.
    return QRectF(c.x(), c.y() + c.height() - 36 - 24, c.width(), 24);
}

QRectF ORBriskenAdvancedExportPage::colontitleRectForBox()
{
    const QRectF p = pageDrawRectForBox();
    // The extra 2 lifts the header over the page rectangle's top edge: 41 + 760 - 34 + 2 = 769, so
    // it ends at 803 and not at 801.
    return QRectF(p.x(), p.y() + p.height() - 34 + 2, p.width(), 34);
}

QRectF ORBriskenAdvancedExportPage::colontitleLineRectForRect(const QRectF& r, int lineIndex)
{
    return QRectF(r.x(), r.y() + (r.height() - std::min(r.height(), 32.0)) / 2 + (1 - lineIndex) * 16, r.width(), 16);
}

QColor ORBriskenAdvancedExportPage::accentColorForReportStyle(quint64 style)
{
    // Style 1 has its own accent; any other value, the default 0 included, falls back to the blue.
    return style == 1 ? QColor(181, 92, 202) : QColor(66, 119, 243);
}

QColor ORBriskenAdvancedExportPage::accentColor() const
{
    return accentColorForReportStyle(reportStyle);
}

QImage ORBriskenAdvancedExportPage::separatorImage() const
{
    // Made once per accent colour: the PDF writer embeds the same image once per document,
    // however many headers draw it.
    static std::mutex lock;
    static QHash<QRgb, QImage> made;
    const QColor colour = accentColor();
    // Lookup and insertion happen under one lock, so two threads asking for the same new colour
    // cannot both draw it, and the hash is not read while it grows.
    std::lock_guard guard(lock);
    const auto found = made.constFind(colour.rgba());
    if (found != made.constEnd())
        return *found;
    QImage image(20, 32, QImage::Format_ARGB32_Premultiplied);
    // A QImage created by size holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // After this scale the path is written in the chevron's 5 x 8 units: its tip at (4, 4) lands
    // at pixel (16, 16), half way down the 32 rows.
    painter.scale(4, 4);
    painter.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(1, 1);
    path.lineTo(4, 4);
    path.lineTo(1, 7);
    painter.drawPath(path);
    // Copying a QImage that is still being painted on makes a deep copy. Ending the painter first
    // lets the cached image and the returned one share their pixels.
    painter.end();
    made.insert(colour.rgba(), image);
    return image;
}

namespace {

// Sets the three fields that the styles below have in common; alignment, italics and truncation
// keep the struct's defaults unless the caller changes them afterwards.
ORAdvancedExportTextStyle style(double size, QFont::Weight weight, const QColor& color)
{
    ORAdvancedExportTextStyle s;
    s.pointSize = size;
    s.weight = weight;
    s.color = color;
    return s;
}

}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictText() const
{
    return style(9, QFont::Normal, darkGreyColor());
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictTextSemiBold() const
{
    return style(10, QFont::DemiBold, Qt::black);
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictTextItalic() const
{
    ORAdvancedExportTextStyle s = style(10, QFont::Normal, Qt::black);
    s.italic = true;
    return s;
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictLinkText() const
{
    ORAdvancedExportTextStyle s = style(9, QFont::DemiBold, accentColor());
    s.truncateTail = true;
    return s;
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictTableHeaderText() const
{
    return style(10, QFont::Normal, midGreyColor());
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictForTitleTextIsTitle(bool isTitle) const
{
    return style(20, QFont::DemiBold, isTitle ? QColor(Qt::black) : midGreyColor());
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictForDatesCommentsBold() const
{
    return style(10, QFont::Bold, darkGreyColor());
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictForDatesComments() const
{
    return style(10, QFont::Normal, darkGreyColor());
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictForDateTextIsTime(bool isTime) const
{
    return isTime ? style(8, QFont::Normal, midGreyColor()) : style(8, QFont::DemiBold, Qt::black);
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictForFooterTextWithAligment(int alignment) const
{
    ORAdvancedExportTextStyle s = style(11, QFont::Bold, darkGreyColor());
    // 1 aligns right, as drawPage asks for the page number; any other value aligns left.
    s.alignment = alignment == 1 ? Qt::AlignRight : Qt::AlignLeft;
    return s;
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportPage::attrDictForColontitleTextIsLast(bool isLast) const
{
    ORAdvancedExportTextStyle s = style(10, QFont::DemiBold, isLast ? QColor(Qt::black) : headerGreyColor());
    s.truncateTail = true;
    return s;
}

// Finds the page for a header item by the path that ends at it: for the items A, B, C, index 1
// asks the map for the key (A, B). An index out of range, a missing map and an unknown path all
// give null.
ORBriskenAdvancedExportPage* ORBriskenAdvancedExportPage::pageForColontitleItemAtIndex(qsizetype index) const
{
    if (index < 0 || index >= colontitleItems.size())
        return nullptr;
    // The last item stands for the whole path, so pathPage, when set, answers for it before the
    // map is asked.
    if (pathPage && index == colontitleItems.size() - 1)
        return pathPage;
    if (!pagesByPagePathItems)
        return nullptr;
    return pagesByPagePathItems->value(colontitleItems.mid(0, index + 1), nullptr);
}

// Sets the items one after another over at most two lines, with a chevron between neighbours on a
// line. An item that does not fit on the rest of the first line moves whole to the second; one
// that does not fit there, or is wider than a full line, is cut to the room left and ends the
// header.
void ORBriskenAdvancedExportPage::drawColontitleInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& r)
{
    if (colontitleItems.isEmpty())
        return;
    const double right = r.x() + r.width();
    int line = 0;
    double x = r.x();
    const QImage separator = separatorImage();
    const QSizeF separatorSize(5, 8);
    const qsizetype n = colontitleItems.size();
    for (qsizetype i = 0; i < n; ++i) {
        const bool isLast = i == n - 1;
        const ORAdvancedExportTextStyle attributes = attrDictForColontitleTextIsLast(isLast);
        const QString& item = colontitleItems.at(i);
        QRectF lineRect = colontitleLineRectForRect(r, line);
        // Rounding up and one spare point make an item's rectangle wider than its text, so text
        // that fits is not shortened for a fraction of a point.
        const double w = std::ceil(canvas.measurer().widthOfText(item, attributes)) + 1;
        double room = right - x;
        // The test x > r.x() keeps an item that already starts the line from moving down: the
        // second line would offer it no more room.
        if (w > room && x > r.x() && line == 0) {
            line = 1;
            lineRect = colontitleLineRectForRect(r, line);
            x = r.x();
            room = r.width();
        }
        // The wrapping below keeps x left of the right edge, so this stops the loop just for a
        // rectangle that has no width.
        if (room <= 0)
            break;
        const QRectF b = canvas.measurer().lineBoundsOfText(item, attributes);
        const QRectF itemRect(x, lineRect.y() + (lineRect.height() - b.height()) / 2 - b.y() / 2, std::min(room, w),
                              b.height());
        canvas.drawTextOnLine(item, attributes, itemRect);
        // The link takes the same cut rectangle as the text, so it ends at the right edge even
        // when the item is longer.
        canvas.addLink(itemRect, pageForColontitleItemAtIndex(i));
        if (w > room)
            break;
        x += std::min(room, w);
        if (isLast)
            break;
        x += 4;
        // A chevron is drawn when it and the 4 points after it end before the right edge. In a
        // header from 57 to 567, an item ending at 555 puts x at 559, and 559 + 5 + 4 = 568 is too
        // far: the next item starts the second line and the chevron is left out. On the second
        // line the header ends there.
        if (x + separatorSize.width() + 4 >= right) {
            if (line == 1)
                break;
            line = 1;
            x = r.x();
            continue;
        }
        canvas.drawImage(QRectF(QPointF(x, lineRect.y() + (lineRect.height() - separatorSize.height()) / 2), separatorSize),
                         separator);
        x += separatorSize.width() + 4;
    }
}

// Joins a title and a number, "Zone" and "3" giving "Zone #3". The arg call applies to the literal
// alone, so a %1 inside the title stays as it is. Without a number the title comes back unchanged,
// except that a null string becomes an empty one.
QString ORBriskenAdvancedExportPage::titlePrefixWithTitle(const QString& title, const QString& numberString)
{
    if (!numberString.isEmpty())
        return title + QStringLiteral(" #%1").arg(numberString);
    return title.isNull() ? QStringLiteral("") : title;
}

void ORBriskenAdvancedExportPage::drawTitleWithPrefix(ORAdvancedExportPageCanvas& canvas, const QString& prefix,
                                                      const QString& name)
{
    std::vector<ORAdvancedExportPageCanvas::Run> runs;
    // An empty prefix leaves out the grey run with its colon, so the name stands alone.
    if (!prefix.isEmpty())
        runs.push_back({prefix + QStringLiteral(": "), attrDictForTitleTextIsTitle(false)});
    runs.push_back({name, attrDictForTitleTextIsTitle(true)});
    // The title keeps to its rectangle: a name too long for it ends in an ellipsis instead of
    // running into the lines below.
    canvas.drawRunsWrapped(runs, titleRectForBox(), true);
}

QString ORBriskenAdvancedExportPage::dateText(const QDateTime& date)
{
    // Converting to local time before taking the date matters near midnight: 23:30 UTC belongs to
    // the next day at UTC+1. timeText converts the same way, so the two texts describe one moment.
    return date.isValid() ? QLocale().toString(date.toLocalTime().date(), QLocale::ShortFormat) : QString();
}

QString ORBriskenAdvancedExportPage::timeText(const QDateTime& date)
{
    return date.isValid() ? QLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat) : QString();
}

// Draws the box at fixed offsets from its lower left corner, so the rectangle must have room for
// them: 494 points across for the finish column and 64 up for a wrapped caption. showDuration
// switches the labels, the icon and the text on the left; the two date columns stay in place.
void ORBriskenAdvancedExportPage::drawDatesInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& r,
                                                  const QDateTime& startDate, const QDateTime& finishDate,
                                                  bool showDuration)
{
    canvas.strokeRect(r, linesColor(), 0.5);
    const QString at = localizedString(QStringLiteral("EXPORT_DATE_TIME_SEPARATOR"), QStringLiteral(" at "));
    // A missing date reads "-", as every other blank value of the report does: a dot with nothing
    // beside it looks like a drawing fault.
    auto dateRuns = [&](const QDateTime& date) {
        if (!date.isValid())
            return std::vector<ORAdvancedExportPageCanvas::Run>{{QStringLiteral("-"), attrDictForDateTextIsTime(false)}};
        return std::vector<ORAdvancedExportPageCanvas::Run>{{dateText(date), attrDictForDateTextIsTime(false)},
                                                            {at + timeText(date), attrDictForDateTextIsTime(true)}};
    };
    const double x = r.x();
    const double y = r.y();
    // Baselines level with the dots, as the labels below sit on theirs.
    canvas.drawRunsOnLine(dateRuns(startDate), QRectF(x + 178, y + 36, 140, 14));
    canvas.drawRunsOnLine(dateRuns(finishDate), QRectF(x + 354, y + 36, 140, 14));
    const QString startLabel = showDuration
        ? localizedString(QStringLiteral("EXPORT_START_DATE_STR"), QStringLiteral("Started"))
        : localizedString(QStringLiteral("GLOB_CREATION_TIME"), QStringLiteral("Created"));
    const QString finishLabel = showDuration
        ? localizedString(QStringLiteral("GLOB_END_TIME"), QStringLiteral("Completed"))
        : localizedString(QStringLiteral("GLOB_CHANGING_TIME"), QStringLiteral("Modified"));
    canvas.drawTextOnLine(startLabel, attrDictForDatesComments(), QRectF(x + 178, y + 18, 140, 14));
    canvas.drawTextOnLine(finishLabel, attrDictForDatesComments(), QRectF(x + 354, y + 18, 140, 14));
    canvas.fillEllipse(QRectF(x + 168, y + 36, 4, 4), QColor(68, 194, 23));
    canvas.fillEllipse(QRectF(x + 344, y + 36, 4, 4), QColor(255, 49, 58));
    canvas.drawImage(QRectF(x + 16, y + 32, 16, 16),
                     ORAdvancedExportIcons::iconImage(showDuration ? QStringLiteral("pdfExportDuration")
                                                                   : QStringLiteral("pdfExportCalendar")));
    if (showDuration) {
        canvas.drawTextWrapped(localizedString(QStringLiteral("GLOB_DURATION"), QStringLiteral("Total survey duration")),
                               attrDictForDatesComments(), QRectF(x + 38, y, 116, 28));
        canvas.drawTextOnLine(durationStringFromDateToDate(startDate, finishDate), attrDictTextSemiBold(),
                              QRectF(x + 38, y + 36, 116, 16));
    } else {
        const QString caption = reportStyle == 1
            ? localizedString(QStringLiteral("EXPORT_DATES_STR"), QStringLiteral("Predictive survey dates"))
            : localizedString(QStringLiteral("Report_SurveyDates"), QStringLiteral("Survey dates"));
        // A caption wider than its room (a long translation, "Predictive survey dates") would run
        // into the start dot: it wraps instead, its lines centred on the icon.
        const ORAdvancedExportTextStyle captionStyle = attrDictForDatesComments();
        // 116 is the room from the caption's left edge at 38 to 154, which leaves 14 points before
        // the start dot at 168.
        if (canvas.measurer().widthOfText(caption, captionStyle) <= 116) {
            canvas.drawTextOnLine(caption, captionStyle, QRectF(x + 38, y + 36, 116, 16));
        } else {
            // The icon spans y + 32 to y + 48, so its centre is at y + 40. The cap of 48 gives at
            // most y + 16 to y + 64, which stays inside a 64-point block.
            const double h = std::min(48.0, std::ceil(canvas.measurer().wrappedHeightOfText(caption, captionStyle, 116)));
            canvas.drawTextWrapped(caption, captionStyle, QRectF(x + 38, y + 40 - h / 2, 116, h), true);
        }
    }
}

void ORBriskenAdvancedExportPage::drawInfoInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& r, const QImage& icon,
                                                 const QString& title, const QString& value)
{
    canvas.strokeRect(r, linesColor(), 0.5);
    // 28 is the icon's 16-point height plus a 12-point margin under the tile's top edge.
    const QRectF iconRect(r.x() + 12, r.y() + r.height() - 28, 16, 16);
    canvas.drawImage(iconRect, icon);
    const ORAdvancedExportTextStyle titleStyle = attrDictText();
    const double h = canvas.measurer().lineBoundsOfText(title, titleStyle).height();
    // The bounds are measured from the baseline, so their negative y is the descent. The title's
    // baseline goes that far above the bottom of its centred box: with a height of 12 and a
    // descent of 3 it lies (16 - 12) / 2 + 3 = 5 above the icon's bottom.
    const double descent = -canvas.measurer().lineBoundsOfText(title, titleStyle).y();
    canvas.drawTextOnLine(title, titleStyle, QRectF(r.x() + 34, iconRect.y() + (16 - h) / 2 + descent, r.width() - 46, 16));
    ORAdvancedExportTextStyle valueStyle = attrDictTextSemiBold();
    valueStyle.truncateTail = true;
    canvas.drawTextOnLine(value, valueStyle, QRectF(r.x() + 14, r.y() + 12, r.width() - 24, 20));
}

// Kinds without a case, such as 4, 6 and 7, get an empty string and not a null one.
QString ORBriskenAdvancedExportPage::unitStringForVisualizationType(int kind)
{
    switch (kind) {
    case 0: case 3: case 5:
        return localizedString(QStringLiteral("DBM_STR"), QStringLiteral("dBm"));
    case 1: case 2:
        return localizedString(QStringLiteral("DB_STR"), QStringLiteral("dB"));
    case 8: case 9: case 10: case 11: case 12: case 13: case 14:
        return localizedString(QStringLiteral("MBPS_STR"), QStringLiteral("Mbps"));
    case 15:
        return localizedString(QStringLiteral("MS_DIM_STR"), QStringLiteral("ms"));
    default:
        return QStringLiteral("");
    }
}

double ORBriskenAdvancedExportPage::layoutHeightForText(const ORAdvancedExportTextMeasurer& measurer, const QString& text,
                                                        const ORAdvancedExportTextStyle& style, double width)
{
    // The negated comparison turns away a NaN width as well as zero and negative ones.
    if (!(width > 0) || text.isEmpty())
        return 0;
    // Rounded up to whole points, so a rectangle of this height is not lower than the measured
    // text.
    return std::ceil(measurer.wrappedHeightOfText(text, style, width));
}

void ORBriskenAdvancedExportPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    QPainter& painter = canvas.painter();
    // The hints stay on the painter after this method returns, so they also reach content that a
    // subclass draws afterwards.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRectF b = boundsForBox();
    const QRectF p = pageDrawRectForBox();
    // The left mark lies beside the header, at 842 - 16 - 41 = 785, and is 49 wide, 8 short of the
    // text's left edge at 57. The right one lies at the foot from 572 to 595, just past the page
    // number, whose rectangle ends at 567.
    canvas.fillRect(QRectF(0, b.height() - 16 - 41, 49, 16), accentColor());
    canvas.fillRect(QRectF(b.x() + b.width() - 23, 41, 23, 16), accentColor());
    const ORAdvancedExportTextStyle footer = attrDictForFooterTextWithAligment(1);
    const QString number = QString::number(pageNumber());
    const QRectF bounds = canvas.measurer().lineBoundsOfText(number, footer);
    // Centred in the 16-point footer band: the baseline sits the descent above the text's bottom.
    canvas.drawTextOnLine(number, footer, QRectF(p.x(), p.y() + (16 - bounds.height()) / 2 - bounds.y(), p.width(), bounds.height()));
    drawColontitleInRect(canvas, colontitleRectForBox());
}
