/*
 * Draws a page that holds the zone table without a title, and supplies the columns, header and
 * cells of that table. Column widths come from the measured titles, with one flexible column
 * taking what is left. The header and the rows each ask projectTableRectsForRect for their
 * columns, so they line up as long as both are given rectangles of the same x and width. drawPage
 * paints the chrome first and then the table, if shouldDrawZonesTable allows it.
 */
#include "ORBriskenAdvancedExportProjectTablePagePage.h"

#include "ORAdvancedExportText.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportPageCanvas.h"

#include <QLocale>
#include <cmath>
#include <cstdio>


double ORBriskenAdvancedExportProjectTablePagePage::firstRowYPosition() const
{
    const QRectF c = contentDrawRectForBox();
    // 57 + 728 - 36 = 749 is the top edge of titleRectForBox, so the table starts where a title
    // would.
    return c.y() + c.height() - 36;
}

// A title gets its measured width, rounded up, plus 10 points, held between the limits. With
// limits of 70 and 82, a title 63.2 wide gives 64 + 10 = 74, and one 80 wide is capped at 82. A
// maximum of 0 means no cap; where the limits conflict, the maximum wins because it is applied
// last.
double ORBriskenAdvancedExportProjectTablePagePage::tableColumnWidthForTitle(const ORAdvancedExportTextMeasurer& measurer,
                                                                             const QString& title,
                                                                             const ORAdvancedExportTextStyle& style,
                                                                             double minimum, double maximum)
{
    const double t = title.isEmpty() ? minimum : std::ceil(measurer.widthOfText(title, style)) + 10;
    double w = std::max(minimum, t);
    if (maximum > 0)
        w = std::min(w, maximum);
    return w;
}

// Sizes the columns other than f by their titles, then gives f the rest of the width. Lists of
// unequal length, no titles or an f out of range give an empty result, which callers must check
// before indexing.
std::vector<QRectF> ORBriskenAdvancedExportProjectTablePagePage::adaptiveTableRectsForRect(
    const ORAdvancedExportTextMeasurer& measurer, const QRectF& r, const QStringList& titles,
    const std::vector<double>& minimums, const std::vector<double>& maximums, size_t f, const ORAdvancedExportTextStyle& style)
{
    const size_t n = static_cast<size_t>(titles.size());
    if (n == 0 || minimums.size() != n || maximums.size() != n || f >= n)
        return {};
    std::vector<double> widths(n, 0);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i == f)
            continue;
        widths[i] = tableColumnWidthForTitle(measurer, titles.at(static_cast<qsizetype>(i)), style, minimums[i], maximums[i]);
        sum += widths[i];
    }
    // Each column has 6 points before it and 6 are kept after the last: 12 + (6 * 6 - 6) = 42 for
    // six columns. In a 510-point rectangle with the others at 24, 95, 95, 70 and 64, the flexible
    // one gets 510 - 42 - 348 = 120.
    widths[f] = std::max(r.width() - 12 - (6.0 * static_cast<double>(n) - 6) - sum, minimums[f]);
    if (maximums[f] > 0)
        widths[f] = std::min(widths[f], maximums[f]);
    std::vector<QRectF> rects;
    double x = r.x();
    for (size_t i = 0; i < n; ++i) {
        x += 6;
        rects.emplace_back(x, r.y(), widths[i], r.height());
        x += widths[i];
    }
    return rects;
}

QStringList ORBriskenAdvancedExportProjectTablePagePage::zoneTableTitles() const
{
    return {localized("GP_COL_ID", "#"), localized("ADVANCED_EXPORT_ZONE_TITLE", "Zone"),
            localized("GLOB_CREATION_TIME", "Created"), localized("GLOB_CHANGING_TIME", "Modified"),
            localized("PROJECT_INFO_WINDOW_VIEW_SWITCH_SNAPSHOTS_TITLE", "Snapshots"),
            reportStyle == 1 ? localized("GP_COL_ROUTERS", "Routers") : localized("GP_DATAPOINTS", "Data points")};
}

std::vector<QRectF> ORBriskenAdvancedExportProjectTablePagePage::projectTableRectsForRect(const ORAdvancedExportTextMeasurer& measurer,
                                                                                         const QRectF& rect) const
{
    // The limits follow the order of zoneTableTitles. Equal limits fix the number and date columns
    // at 24 and 95. Index 1, the zone name, is the flexible column, and its maximum of 0 leaves it
    // uncapped.
    return adaptiveTableRectsForRect(measurer, rect, zoneTableTitles(), {24, 120, 95, 95, 70, 64}, {24, 0, 95, 95, 82, 90}, 1,
                                     attrDictTableHeaderText());
}

void ORBriskenAdvancedExportProjectTablePagePage::drawHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect,
                                                                   const QStringList& titles, const std::vector<QRectF>& columns) const
{
    // adaptiveTableRectsForRect returns no columns for input it rejects; stopping here avoids
    // indexing past the end.
    if (columns.size() < static_cast<size_t>(titles.size()))
        return;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QRectF& column = columns[static_cast<size_t>(i)];
        ORAdvancedExportTextStyle style = attrDictTableHeaderText();
        style.truncateTail = true;
        canvas.drawTextOnLine(titles.at(i), style, QRectF(column.x(), rect.y() + 10, column.width(), column.height()));
    }
}

void ORBriskenAdvancedExportProjectTablePagePage::drawTableHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect)
{
    drawHeaderInRect(canvas, rect, zoneTableTitles(), projectTableRectsForRect(canvas.measurer(), rect));
}

// Centres the line's full height in the cell, then raises the baseline by the descent. In a
// 40-point cell, a line height of 12 with an ascent of 9 puts it (40 - 12) / 2 + 3 = 17 above the
// bottom.
void ORBriskenAdvancedExportProjectTablePagePage::drawCenteredLine(ORAdvancedExportPageCanvas& canvas, const QString& text,
                                                                   const ORAdvancedExportTextStyle& style, const QRectF& cell) const
{
    if (text.isEmpty())
        return;
    const double line = canvas.measurer().lineHeight(style);
    const double descent = line - canvas.measurer().ascent(style);
    canvas.drawTextOnLine(text, style, QRectF(cell.x(), cell.y() + (cell.height() - line) / 2 + descent, cell.width(), line));
}

// Returns the rectangle the name was drawn in, so that the row's link can cover the name and not
// the whole cell.
QRectF ORBriskenAdvancedExportProjectTablePagePage::drawCenteredName(ORAdvancedExportPageCanvas& canvas, const QString& text,
                                                                     const QRectF& cell) const
{
    const ORAdvancedExportTextStyle style = attrDictTableName();
    const QRectF r = rectByVerticallyCenteringText(canvas.measurer(), text, style, cell, 2);
    canvas.drawTextWrapped(text, style, r, true);
    return r;
}

void ORBriskenAdvancedExportProjectTablePagePage::drawDateCell(ORAdvancedExportPageCanvas& canvas, const QDateTime& date,
                                                               const QRectF& cell) const
{
    // A missing date leaves the cell blank.
    if (!date.isValid())
        return;
    const QString day = dateText(date);
    const QString time = timeText(date);
    std::vector<ORAdvancedExportPageCanvas::Run> runs{{day, attrDictForTableDateTextIsTime(false)},
                                                      {QStringLiteral(" ") + localized("EXPORT_DATE_TIME_AT_TABLE", "at ")
                                                           + QStringLiteral(" ") + time,
                                                       attrDictForTableDateTextIsTime(true)}};
    // Date and time can break over several lines in a narrow column, so their joint height is
    // measured and centred. The cap keeps tall text from starting outside the cell.
    const double h = std::min(cell.height(), ORAdvancedExportPageCanvas::wrappedHeightOfRuns(runs, cell.width()));
    canvas.drawRunsWrapped(runs, QRectF(cell.x(), cell.y() + (cell.height() - h) / 2, cell.width(), h), true);
}

void ORBriskenAdvancedExportProjectTablePagePage::drawTableRowInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect,
                                                                     quint64 row)
{
    if (row >= static_cast<quint64>(zones.size())) {
        std::fprintf(stderr, "%s Out of range\n", __func__);
        return;
    }
    const auto columns = projectTableRectsForRect(canvas.measurer(), rect);
    if (columns.size() < 6)
        return;
    const auto& zone = zones.at(static_cast<qsizetype>(row));
    qint64 count = 0;
    qint64 points = 0;
    for (const auto& snapshot : snapshots) {
        // Snapshots are matched to the zone by object identity, so zones that share a name are
        // counted apart. A null snapshot is skipped, but the zone itself must not be null, since
        // its name is read below.
        if (snapshot && snapshot->parentZone().get() == zone.get()) {
            ++count;
            points += static_cast<qint64>(snapshot->pointsCount());
        }
    }
    drawCenteredLine(canvas, QString::number(row + 1), attrDictTableNumber(), columns[0]);
    const QRectF name = drawCenteredName(canvas, zone->name(), columns[1]);
    // The target is looked up by the zone's name and is null when no page is entered under it.
    canvas.addLink(name, zonesPages.value(zone->name(), nullptr));
    drawDateCell(canvas, zone->date(), columns[2]);
    drawDateCell(canvas, zone->finishDate(), columns[3]);
    drawCenteredLine(canvas, QString::number(count), attrDictTableNumericText(), columns[4]);
    drawCenteredLine(canvas, QString::number(points), attrDictTableNumericText(), columns[5]);
}

void ORBriskenAdvancedExportProjectTablePagePage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    if (shouldDrawZonesTable())
        drawTableWithBox(canvas);
}
