/*
 * Draws a table of snapshots, one row each, for survey and planning reports. The report style and
 * the split flag choose a column set, zoneTableRectsForRect turns it into cell rectangles, and the
 * header and the rows both go through it so that their cells line up. Planning rows of a
 * building's level split the access points into those of the current level and those of other
 * levels; the split is decided from a snapshot's parent zone.
 */
#include "ORBriskenAdvancedExportZoneTablePagePage.h"

#include "BriskenFormatting.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportCounts.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportText.h"

#include <cstdio>

bool ORBriskenAdvancedExportZoneTablePagePage::shouldSplitAccessPointsColumnsForSnapshot(const BriskenSurveyZoneSnapshot& snapshot) const
{
    const auto zone = snapshot.parentZone();
    return reportStyle == 1 && zone && ORAdvancedExportCounts::isLevelOfBuilding(*zone);
}

bool ORBriskenAdvancedExportZoneTablePagePage::shouldSplitAccessPointsColumns() const
{
    // The header has no snapshot of its own, so the first one answers for the whole table, whereas
    // each row asks its own snapshot. Header and rows agree as long as the listed snapshots give
    // the same answer, as those of one zone do.
    return reportStyle == 1 && !snapshots.isEmpty() && snapshots.first() && shouldSplitAccessPointsColumnsForSnapshot(*snapshots.first());
}

quint64 ORBriskenAdvancedExportZoneTablePagePage::accessPointsCountForSnapshot(const BriskenSurveyZoneSnapshot& snapshot)
{
    return ORAdvancedExportCounts::accessPointsCountForSnapshot(snapshot);
}

quint64 ORBriskenAdvancedExportZoneTablePagePage::accessPointsCountForOtherLevelsForSnapshot(const BriskenSurveyZoneSnapshot& snapshot)
{
    quint64 count = 0;
    // Takes every snapshot the nearby levels hold, not just the ones listed in this table; null
    // entries add nothing. The sum depends only on the parent zone, so rows of the same zone show
    // the same number.
    for (const auto& level : ORAdvancedExportCounts::nearbyLevelsForZone(snapshot.parentZone())) {
        for (const auto& other : level->snapshots())
            count += other ? accessPointsCountForSnapshot(*other) : 0;
    }
    return count;
}

// The three lists run in parallel, titles, minimum widths and maximum widths, and must keep the
// same length and order. drawLineInRect addresses the cells by index, so moving a column here
// means changing it there too. The split matters only in planning: the sets have six columns for a
// split planning table, five for an unsplit one and six for a survey.
ORBriskenAdvancedExportZoneTablePagePage::ColumnSet ORBriskenAdvancedExportZoneTablePagePage::columnSet(bool split) const
{
    const QString number = localized("GP_COL_ID", "#");
    const QString name = localized("ZP_COL_NAME", "Snapshot");
    if (reportStyle == 1 && split)
        return {{number, name, localized("GLOB_CREATION_TIME", "Created"), localized("GLOB_CHANGING_TIME", "Modified"),
                 localized("Report_RouterCountCurrentTable", "Current APs"), localized("Report_RouterCountOtherTable", "Other APs")},
                {24, 120, 90, 90, 80, 80},
                {24, 0, 90, 90, 100, 100}};
    if (reportStyle == 1)
        return {{number, name, localized("GLOB_CREATION_TIME", "Created"), localized("GLOB_CHANGING_TIME", "Modified"),
                 localized("GP_COL_ROUTERS", "Routers")},
                {24, 150, 110, 110, 64},
                {24, 0, 110, 110, 90}};
    return {{number, name, localized("EXPORT_START_DATE_STR", "Started"), localized("GLOB_END_TIME", "Completed"),
             localized("EXPORT_DURATION_TITLE_STR", "Duration"), localized("GP_DATAPOINTS", "Data points")},
            {24, 120, 90, 90, 80, 64},
            {24, 0, 90, 90, 80, 90}};
}

std::vector<QRectF> ORBriskenAdvancedExportZoneTablePagePage::zoneTableRectsForRect(const ORAdvancedExportTextMeasurer& measurer,
                                                                                   const QRectF& rect, bool split) const
{
    const ColumnSet set = columnSet(split);
    // Only the titles, the limits and the header style go in, never the text of a row. That is
    // what lets the header and each row work out their columns separately and still match, given
    // the same rectangle width and split.
    return adaptiveTableRectsForRect(measurer, rect, set.titles, set.minimums, set.maximums, 1, attrDictTableHeaderText());
}

void ORBriskenAdvancedExportZoneTablePagePage::drawTableHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect)
{
    const bool split = shouldSplitAccessPointsColumns();
    const auto columns = zoneTableRectsForRect(canvas.measurer(), rect, split);
    // Each set has at least five columns, so fewer rectangles mean there is no usable layout, and
    // nothing is drawn.
    if (columns.size() < 5)
        return;
    drawHeaderInRect(canvas, rect, columnSet(split).titles, columns);
}

void ORBriskenAdvancedExportZoneTablePagePage::drawTableRowInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 row)
{
    // The row counts from 0 into the snapshot list: with three snapshots, row 3 is refused. A null
    // entry is treated the same way, with a message on stderr and an empty row.
    if (row >= static_cast<quint64>(snapshots.size()) || !snapshots.at(static_cast<qsizetype>(row))) {
        std::fprintf(stderr, "%s Out of range\n", __func__);
        return;
    }
    const auto& snapshot = *snapshots.at(static_cast<qsizetype>(row));
    std::optional<QString> other;
    // Whether this value is present tells drawLineInRect to use the split layout, so it stays
    // unset, rather than "0", for a row that isn't split.
    if (shouldSplitAccessPointsColumnsForSnapshot(snapshot))
        other = QString::number(accessPointsCountForOtherLevelsForSnapshot(snapshot));
    // The link target is looked up by the snapshot's name; a name without a page yields null.
    drawLineInRect(canvas, rect, row, snapshot.name(), snapshotPages.value(snapshot.name(), nullptr), snapshot.startDate(),
                   snapshot.finishDate(), QString::number(accessPointsCountForSnapshot(snapshot)), other);
}

void ORBriskenAdvancedExportZoneTablePagePage::drawRowLine(ORAdvancedExportPageCanvas& canvas, const QString& text,
                                                           const ORAdvancedExportTextStyle& style, const QRectF& cell) const
{
    ORAdvancedExportTextStyle oneLine = style;
    oneLine.truncateTail = true;
    // Raises the lower edge by 13 and keeps the upper one: a cell from 100 to 140 leaves the text
    // 113 to 140.
    canvas.drawTextOnLine(text, oneLine, QRectF(cell.x(), cell.y() + 13, cell.width(), cell.height() - 13));
}

void ORBriskenAdvancedExportZoneTablePagePage::drawLineInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 line,
                                                              const QString& name, const ORAdvancedExportDocumentPage* referencedPage,
                                                              const QDateTime& startDate, const QDateTime& finishDate,
                                                              const QString& infoString, const std::optional<QString>& otherInfoString)
{
    const bool split = otherInfoString.has_value();
    const auto columns = zoneTableRectsForRect(canvas.measurer(), rect, split);
    if (columns.size() < 5)
        return;
    // Rows count from 0 but are numbered from 1.
    drawRowLine(canvas, QString::number(line + 1), attrDictTableNumber(), columns[0]);
    // The name is drawn first because drawing it returns the rectangle that becomes the link area.
    const QRectF nameRect = drawCenteredName(canvas, name, columns[1]);
    canvas.addLink(nameRect, referencedPage);
    drawDateCell(canvas, startDate, columns[2]);
    drawDateCell(canvas, finishDate, columns[3]);
    // Only the survey set has a duration, in the fifth cell; in a split planning table that cell
    // holds the current level's count.
    if (reportStyle != 1 && columns.size() >= 6)
        drawRowLine(canvas, durationStringFromDateToDate(startDate, finishDate), attrDictTableText(), columns[4]);
    // Unsplit, the count goes in the last cell, which is the fifth in planning and the sixth in a
    // survey, after the duration.
    drawRowLine(canvas, infoString, attrDictTableNumericText(), split ? columns[4] : columns.back());
    if (split && columns.size() >= 6)
        drawRowLine(canvas, *otherInfoString, attrDictTableNumericText(), columns[5]);
}

void ORBriskenAdvancedExportZoneTablePagePage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    // ORBriskenAdvancedExportZoneInfoPage makes these same two calls itself, with its own content
    // in between, so a step added here doesn't reach that page.
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTableWithBox(canvas);
}
