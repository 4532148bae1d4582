/*
 * Draws a contents list as fixed-height lines, each with an icon, a prefix and title, and a page
 * number. Lines run downward from a start position that depends on whether the page has a heading,
 * and y grows upward, so moving down means subtracting. A page shows the slice of entries
 * beginning at firstRowNumber, limited by the room left in the content area. Entries point at
 * their target pages, so page numbers are read at drawing time and must be settled by then.
 */
#include "ORBriskenAdvancedExportContentsPage.h"

#include "ORAdvancedExportIcons.h"
#include "ORAdvancedExportPageCanvas.h"

#include <cmath>
#include <cstdio>

double ORBriskenAdvancedExportContentsPage::firstRowYPosition() const
{
    if (!title.isNull())
        return titleRectForBox().y() - 20;
    const QRectF c = contentDrawRectForBox();
    return c.y() + c.height() - 20;
}

quint64 ORBriskenAdvancedExportContentsPage::numberOfRowfcanDraw() const
{
    // Keeps 36 points free at the bottom of the content area. A room of 450 gives floor(450 / 44)
    // = 10 lines. Zero or negative room gives 0, because converting a negative double to an
    // unsigned integer is undefined.
    const double room = firstRowYPosition() - contentDrawRectForBox().y() - 36;
    return room > 0 ? static_cast<quint64>(std::floor(room / kLineHeight)) : 0;
}

QString ORBriskenAdvancedExportContentsPage::iconNameForContentsItem(const ORAdvancedExportContentsItem& item, quint64 style)
{
    const bool planning = style == 1;
    switch (item.type) {
    case 0: return planning ? QStringLiteral("pdfExportInfo_P") : QStringLiteral("pdfExportInfo");
    case 1: return planning ? QStringLiteral("pfExportBuildings_P") : QStringLiteral("pfExportBuildings");
    case 2: return planning ? QStringLiteral("predictiveUngroupedZones") : QStringLiteral("pdfExportOtherAreas");
    // Types 3 and 4 share an icon. An unknown type yields an empty name, for which drawPage skips
    // the image but keeps the text in its usual place.
    case 3: case 4: return planning ? QStringLiteral("pdfExportZone_P") : QStringLiteral("pdfExportZone");
    case 5: return planning ? QStringLiteral("pdfExportSnapshot_P") : QStringLiteral("pdfExportSnapshot");
    case 6: return QStringLiteral("pdfExportViz");
    default: return QString();
    }
}

QRectF ORBriskenAdvancedExportContentsPage::iconRectForLineRect(const QRectF& line, const ORAdvancedExportContentsItem& item)
{
    // Each nesting level indents by 22, and the 16-point icon is centred in height: on a 44-point
    // line it starts 14 above the lower edge, and level 2 moves it 44 to the right.
    return QRectF(line.x() + item.level * 22, line.y() + (line.height() - 16) / 2, 16, 16);
}

void ORBriskenAdvancedExportContentsPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    if (!title.isNull()) {
        ORAdvancedExportTextStyle heading;
        heading.pointSize = 20;
        heading.weight = QFont::Bold;
        canvas.drawTextWrapped(title, heading, titleRectForBox());
    }
    const quint64 total = tableRowsCount();
    // This check must precede the subtraction below, which is unsigned and would wrap to a huge
    // count if firstRowNumber were beyond the end.
    if (firstRowNumber >= total)
        return;
    // With 30 entries and room for 10, a page starting at 12 shows 10 lines and one starting at 22
    // shows the last 8.
    const quint64 n = std::min(numberOfRowfcanDraw(), total - firstRowNumber);
    const QRectF c = contentDrawRectForBox();
    QRectF line(c.x(), firstRowYPosition() - kLineHeight, c.width(), kLineHeight);
    const QColor separator(204, 204, 204);
    ORAdvancedExportTextStyle prefixStyle;
    prefixStyle.pointSize = 13;
    prefixStyle.color = midGreyColor();
    prefixStyle.truncateTail = true;
    ORAdvancedExportTextStyle titleStyle = prefixStyle;
    titleStyle.weight = QFont::Bold;
    titleStyle.color = Qt::black;
    ORAdvancedExportTextStyle numberStyle = prefixStyle;
    numberStyle.alignment = Qt::AlignRight;
    numberStyle.truncateTail = false;
    for (quint64 i = firstRowNumber; i < firstRowNumber + n; ++i) {
        // The separator goes above each line but the first, so the list has no rule at its top.
        if (i > firstRowNumber) {
            line.translate(0, -kLineHeight);
            canvas.strokeLine(QPointF(c.x(), line.y() + kLineHeight), QPointF(c.x() + c.width(), line.y() + kLineHeight),
                              separator, 0.5);
        }
        const ORAdvancedExportContentsItem& item = contentsItems[i];
        const QRectF icon = iconRectForLineRect(line, item);
        const QString iconName = iconNameForContentsItem(item, reportStyle);
        if (!iconName.isEmpty())
            canvas.drawImage(icon, ORAdvancedExportIcons::iconImage(iconName));
        const QRectF textRect(icon.x() + 24, line.y(), line.x() + line.width() - (icon.x() + 24) - 64, line.height());
        const QString prefix = item.prefix.isEmpty() ? QString() : item.prefix + QStringLiteral(": ");
        // One line, centred and raised by 3 points: the baseline sits the descent above the
        // centred line box.
        const double lineHeight = canvas.measurer().lineHeight(titleStyle);
        // A line height of 16 with an ascent of 12 gives a descent of 4, so on a 44-point line the
        // baseline is 14 + 3 + 4 = 21 above the lower edge. Prefix, title and number share it.
        const double descent = lineHeight - canvas.measurer().ascent(titleStyle);
        const double baseline = line.y() + (line.height() - lineHeight) / 2 + 3 + descent;
        // A prefix wider than the text area is capped to it, which leaves the title a width of 0,
        // not a negative one.
        const double prefixWidth = prefix.isEmpty() ? 0 : std::min(textRect.width(), canvas.measurer().widthOfText(prefix, prefixStyle));
        canvas.drawTextOnLine(prefix, prefixStyle, QRectF(textRect.x(), baseline, prefixWidth, lineHeight));
        canvas.drawTextOnLine(item.title, titleStyle,
                              QRectF(textRect.x() + prefixWidth, baseline, std::max(0.0, textRect.width() - prefixWidth), lineHeight));
        // An entry without a page is still listed, but with neither number nor link. Otherwise the
        // whole line is the link area.
        if (item.page) {
            canvas.drawTextOnLine(QString::number(item.page->pageNumber()), numberStyle,
                                  QRectF(line.x() + line.width() - 64, baseline, 64, lineHeight));
            canvas.addLink(line, item.page);
        }
    }
    canvas.strokeLine(QPointF(c.x(), line.y()), QPointF(c.x() + c.width(), line.y()), separator, 0.5);
}
