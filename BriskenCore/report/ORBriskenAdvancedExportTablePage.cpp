/*
 * Works out how many table rows fit on a page and draws the header, rows and separators. In page
 * coordinates y grows upward, so the header hangs from a given top and each row lies 36 lower. The
 * row count reported to callers and the one used for drawing come from the same function, and they
 * agree as long as both start from the same top. Subclasses supply the header and row drawing, the
 * number of rows and, where other content comes first, the starting height.
 */
#include "ORBriskenAdvancedExportTablePage.h"

#include "ORAdvancedExportPageCanvas.h"

#include <algorithm>
#include <cmath>

double ORBriskenAdvancedExportTablePage::firstRowYPosition() const
{
    const QRectF c = contentDrawRectForBox();
    return c.y() + c.height();
}

quint64 ORBriskenAdvancedExportTablePage::numberOfRowsCanDrawWithFirstRowYPosition(double y)
{
    const double d = y - contentDrawRectForBox().y();
    // Without this guard a space under 36 would make the subtraction below wrap around to a huge
    // unsigned number.
    if (!(d > kRowHeight))
        return 0;
    // One row's height goes to the header: a space of 200 holds floor(5.55) = 5 rows, so 4 are
    // left for data.
    return static_cast<quint64>(std::floor(d / kRowHeight)) - 1;
}

quint64 ORBriskenAdvancedExportTablePage::numberOfRowsCanDrawWithFirstRowYPosition(double y, quint64 total, quint64 first)
{
    // Keeps total - first from wrapping when the first row lies past the end. With 10 rows, the
    // first being 7 and room for 5, the result is 3.
    if (first >= total)
        return 0;
    return std::min(numberOfRowsCanDrawWithFirstRowYPosition(y), total - first);
}

quint64 ORBriskenAdvancedExportTablePage::numberOfRowfcanDraw() const
{
    return numberOfRowsCanDrawWithFirstRowYPosition(firstRowYPosition(), tableRowsCount(), firstRowNumber);
}

void ORBriskenAdvancedExportTablePage::drawTableWithBox(ORAdvancedExportPageCanvas& canvas)
{
    drawTableWithBox(canvas, firstRowYPosition());
}

void ORBriskenAdvancedExportTablePage::drawTableWithBox(ORAdvancedExportPageCanvas& canvas, double top)
{
    const QRectF c = contentDrawRectForBox();
    const quint64 n = numberOfRowsCanDrawWithFirstRowYPosition(top, tableRowsCount(), firstRowNumber);
    drawTableHeaderInRect(canvas, QRectF(c.x(), top - kRowHeight, c.width(), kRowHeight));
    // From here y is the lower edge of the last row drawn, starting with the header's.
    double y = top - kRowHeight;
    for (quint64 r = firstRowNumber; r < firstRowNumber + n; ++r) {
        y -= kRowHeight;
        // The line lies on the row's upper edge, so the first one also divides the header from the
        // data.
        drawTableSeparatorAtY(canvas, y + kRowHeight, c.x(), c.x() + c.width());
        drawTableRowInRect(canvas, QRectF(c.x(), y, c.width(), kRowHeight), r);
    }
    // Closes the table under its last row, or under the header when no row fits or none is left.
    drawTableSeparatorAtY(canvas, y, c.x(), c.x() + c.width());
}

void ORBriskenAdvancedExportTablePage::drawTableSeparatorAtY(ORAdvancedExportPageCanvas& canvas, double y, double minX,
                                                             double maxX)
{
    canvas.strokeLine(QPointF(minX, y), QPointF(maxX, y), linesColor(), 0.5);
}

namespace {

ORAdvancedExportTextStyle cellStyle(double size, QFont::Weight weight, const QColor& color)
{
    ORAdvancedExportTextStyle s;
    s.pointSize = size;
    s.weight = weight;
    s.color = color;
    return s;
}

}

ORAdvancedExportTextStyle ORBriskenAdvancedExportTablePage::attrDictTableNumber() const
{
    return cellStyle(9, QFont::Normal, darkGreyColor());
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportTablePage::attrDictTableName() const
{
    ORAdvancedExportTextStyle s = attrDictLinkText();
    // A name too wide for its column continues on another line, broken inside a word if need be,
    // instead of being cut off at the end.
    s.truncateTail = false;
    s.breakAtCharacters = true;
    return s;
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportTablePage::attrDictTableText() const
{
    ORAdvancedExportTextStyle s = cellStyle(9, QFont::Normal, Qt::black);
    s.truncateTail = true;
    return s;
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportTablePage::attrDictTableNumericText() const
{
    ORAdvancedExportTextStyle s = cellStyle(9, QFont::DemiBold, Qt::black);
    s.truncateTail = true;
    return s;
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportTablePage::attrDictForTableDateTextIsTime(bool isTime) const
{
    return cellStyle(8, QFont::Normal, isTime ? midGreyColor() : darkGreyColor());
}

QRectF ORBriskenAdvancedExportTablePage::rectByVerticallyCenteringText(const ORAdvancedExportTextMeasurer& measurer,
                                                                       const QString& text,
                                                                       const ORAdvancedExportTextStyle& style,
                                                                       const QRectF& cell, int maximumLines)
{
    if (text.isEmpty())
        return cell;
    double h = layoutHeightForText(measurer, text, style, cell.width());
    // The height of a single line is taken from a sample letter in the same style. Three lines of
    // 11 with a limit of 2 shrink from 33 to 22, and in a cell 36 high the text then starts 7
    // above the cell's lower edge.
    if (maximumLines > 0)
        h = std::min(h, maximumLines * layoutHeightForText(measurer, QStringLiteral("A"), style, cell.width()));
    h = std::min(h, cell.height());
    return QRectF(cell.x(), cell.y() + (cell.height() - h) / 2, cell.width(), h);
}
