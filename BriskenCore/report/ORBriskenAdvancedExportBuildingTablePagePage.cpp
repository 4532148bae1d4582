/*
 * Draws a table of buildings, one row each, in page coordinates where y grows upward, so rows move
 * down by subtracting the row height. The row list is worked out from the buildings on demand, and
 * row numbers are indexes into it, so counting and drawing both follow the order set there. The
 * drawing of the table is kept apart from the drawing of the whole page, which lets another page
 * place the table on its own canvas at a position it chooses.
 */
#include "ORBriskenAdvancedExportBuildingTablePagePage.h"

#include "ORAdvancedExportText.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportCounts.h"
#include "ORAdvancedExportDocumentStructure.h"
#include "ORAdvancedExportPageCanvas.h"

#include <cstdio>


// Null entries are dropped and the remaining order is kept, except that a free-zones building is
// held back and added at the end. For A, free zones, B the rows are A, B, free zones. Only the
// first free-zones building counts, and it gets no row when its zone list is absent or empty.
QList<std::shared_ptr<BriskenSurveyBuilding>> ORBriskenAdvancedExportBuildingTablePagePage::buildingsTableRows() const
{
    QList<std::shared_ptr<BriskenSurveyBuilding>> rows;
    std::shared_ptr<BriskenSurveyBuilding> freeZones;
    for (const auto& building : buildings) {
        if (!building)
            continue;
        if (building->isFreeZones())
            freeZones = freeZones ? freeZones : building;
        else
            rows.append(building);
    }
    if (freeZones && !freeZones->zones().value_or(BriskenSurveyBuilding::ZoneList()).isEmpty())
        rows.append(freeZones);
    return rows;
}

qint64 ORBriskenAdvancedExportBuildingTablePagePage::countOfSnapshotsForBuilding(const BriskenSurveyBuilding& building) const
{
    return ORAdvancedExportCounts::reportedSnapshotsOfZones(building.zones().value_or(BriskenSurveyBuilding::ZoneList()), snapshots)
        .size();
}

// Sums points over the same snapshot selection that countOfSnapshotsForBuilding counts, so the
// last two columns of a row describe the same set. An absent zone list is treated as empty.
qint64 ORBriskenAdvancedExportBuildingTablePagePage::countOfAccessPointsForBuilding(const BriskenSurveyBuilding& building) const
{
    return static_cast<qint64>(ORAdvancedExportCounts::pointsCountForSnapshots(
        ORAdvancedExportCounts::reportedSnapshotsOfZones(building.zones().value_or(BriskenSurveyBuilding::ZoneList()), snapshots)));
}

QString ORBriskenAdvancedExportBuildingTablePagePage::displayNameForBuilding(const BriskenSurveyBuilding& building)
{
    // The stored name of a free-zones building is ignored in favour of the localized title. For
    // other buildings a null name becomes an empty, non-null string.
    if (building.isFreeZones())
        return localized("Report_OtherZones", "Other Areas");
    return building.name().isNull() ? QStringLiteral("") : building.name();
}

QStringList ORBriskenAdvancedExportBuildingTablePagePage::buildingTableTitles() const
{
    return {localized("GP_COL_ID", "#"), localized("Report_BuildingOtherZone", "Building | Other"),
            localized("GLOB_CREATION_TIME", "Created"), localized("GLOB_CHANGING_TIME", "Modified"),
            localized("Report_ZonesLevels", "Zones | Levels"), localized("PROJECT_INFO_WINDOW_VIEW_SWITCH_SNAPSHOTS_TITLE", "Snapshots"),
            localized("GP_COL_APS", "APs")};
}

std::vector<QRectF> ORBriskenAdvancedExportBuildingTablePagePage::buildingTableRectsForRect(const ORAdvancedExportTextMeasurer& measurer,
                                                                                           const QRectF& rect) const
{
    // Titles and both number lists run in column order with seven entries each. A new column has
    // to be added to all three, and also to the size check and the fixed column indexes in
    // drawBuildingRow.
    return adaptiveTableRectsForRect(measurer, rect, buildingTableTitles(), {24, 105, 70, 70, 88, 76, 32}, {24, 0, 70, 70, 104, 90, 48},
                                     1, attrDictTableHeaderText());
}

void ORBriskenAdvancedExportBuildingTablePagePage::drawBuildingHeader(ORAdvancedExportPageCanvas& canvas, const QRectF& rect) const
{
    drawHeaderInRect(canvas, rect, buildingTableTitles(), buildingTableRectsForRect(canvas.measurer(), rect));
}

void ORBriskenAdvancedExportBuildingTablePagePage::drawBuildingRow(ORAdvancedExportPageCanvas& canvas, const QRectF& rect,
                                                                   quint64 row) const
{
    const auto rows = buildingsTableRows();
    // The row is an index into the whole list, not into the part shown on this page. The list is
    // rebuilt for each row, so it must not change while the table is being drawn.
    if (row >= static_cast<quint64>(rows.size())) {
        std::fprintf(stderr, "%s Out of range\n", __func__);
        return;
    }
    const auto columns = buildingTableRectsForRect(canvas.measurer(), rect);
    // Cells are addressed up to index 6 below, so fewer than seven rectangles would be read out of
    // bounds.
    if (columns.size() < 7)
        return;
    const auto& building = rows.at(static_cast<qsizetype>(row));
    // Numbering starts at 1 and runs on over continuation pages: a page whose firstRowNumber is 20
    // begins with 21.
    drawCenteredLine(canvas, QString::number(row + 1), attrDictTableNumber(), columns[0]);
    const QRectF name = drawCenteredName(canvas, displayNameForBuilding(*building), columns[1]);
    if (documentStructure && pagesByPagePathItems) {
        // The link belongs to the page the reader sees, which may be another than this one; the
        // canvas records it for the page being drawn.
        canvas.addLink(name, pagesByPagePathItems->value(documentStructure->pagePathItemsForBuilding(building), nullptr));
    }
    // The free-zones row leaves both date cells blank; its counts are still drawn.
    if (!building->isFreeZones()) {
        drawDateCell(canvas, building->timeCreated(), columns[2]);
        drawDateCell(canvas, building->timeModified(), columns[3]);
    }
    drawCenteredLine(canvas, QString::number(building->zones().value_or(BriskenSurveyBuilding::ZoneList()).size()),
                     attrDictTableNumericText(), columns[4]);
    drawCenteredLine(canvas, QString::number(countOfSnapshotsForBuilding(*building)), attrDictTableNumericText(), columns[5]);
    drawCenteredLine(canvas, QString::number(countOfAccessPointsForBuilding(*building)), attrDictTableNumericText(), columns[6]);
}

void ORBriskenAdvancedExportBuildingTablePagePage::drawBuildingTableWithBox(ORAdvancedExportPageCanvas& canvas, double top)
{
    // The top argument is the upper edge of the header, not of the first data row. The header
    // fills the row height below it, and data row k, counted from 0 on this page, has its lower
    // edge at top minus (k + 2) row heights.
    const QRectF c = contentDrawRectForBox();
    const quint64 n = numberOfRowsCanDrawWithFirstRowYPosition(top, tableRowsCount(), firstRowNumber);
    drawBuildingHeader(canvas, QRectF(c.x(), top - kRowHeight, c.width(), kRowHeight));
    double y = top - kRowHeight;
    for (quint64 r = firstRowNumber; r < firstRowNumber + n; ++r) {
        y -= kRowHeight;
        // Each row draws the line along its own upper edge, and the line after the loop closes the
        // table. Two rows therefore give three lines; with no rows a single line remains under the
        // header.
        drawTableSeparatorAtY(canvas, y + kRowHeight, c.x(), c.x() + c.width());
        drawBuildingRow(canvas, QRectF(c.x(), y, c.width(), kRowHeight), r);
    }
    drawTableSeparatorAtY(canvas, y, c.x(), c.x() + c.width());
}

void ORBriskenAdvancedExportBuildingTablePagePage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    // Calls the common page drawing directly and then adds the building table, unless a subclass
    // turns it off through shouldDrawBuildingTable.
    ORBriskenAdvancedExportPage::drawPage(canvas);
    if (shouldDrawBuildingTable())
        drawBuildingTableWithBox(canvas, firstRowYPosition());
}
