/*
 * Draws the report's building pages: title, optional description, dates, count tiles and a table
 * with one row per level. drawPage() draws the upper blocks only when firstRowNumber is 0; later
 * pages continue the table alone. Tiles and rows take their levels from buildingLevels() and their
 * snapshots from snapshotsForLevel(), so the totals match the sums of the table's columns.
 * Coordinates grow upwards: a rectangle's y is its bottom edge, and blocks further down the page
 * have smaller values.
 */
#include "ORBriskenAdvancedExportBuildingInfoPage.h"

#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportCounts.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportText.h"

#include <cstdio>

QList<std::shared_ptr<BriskenSurveyZone>> ORBriskenAdvancedExportBuildingInfoPage::buildingLevels() const
{
    // An explicit list of zones wins over the building's own; with neither, the page has no rows
    // and its tiles show 0.
    if (!zones.isEmpty())
        return zones;
    if (building)
        return building->zones().value_or(BriskenSurveyBuilding::ZoneList());
    return {};
}

QList<std::shared_ptr<BriskenSurveyZoneSnapshot>> ORBriskenAdvancedExportBuildingInfoPage::snapshotsForLevel(
    const std::shared_ptr<BriskenSurveyZone>& level) const
{
    if (!level)
        return {};
    // Passes a list of just this level, so the shared filter picks from the page's snapshots those
    // reported for it.
    return ORAdvancedExportCounts::reportedSnapshotsOfZones({level}, snapshots);
}

quint64 ORBriskenAdvancedExportBuildingInfoPage::accessPointsCountForSnapshots(const QList<std::shared_ptr<BriskenSurveyZoneSnapshot>>& list)
{
    return ORAdvancedExportCounts::pointsCountForSnapshots(list);
}

quint64 ORBriskenAdvancedExportBuildingInfoPage::snapshotsCountForLevels(const QList<std::shared_ptr<BriskenSurveyZone>>& levels) const
{
    // Adds up level by level, as the table shows them; a null level adds nothing.
    quint64 count = 0;
    for (const auto& level : levels)
        count += static_cast<quint64>(snapshotsForLevel(level).size());
    return count;
}

quint64 ORBriskenAdvancedExportBuildingInfoPage::accessPointsCountForLevels(const QList<std::shared_ptr<BriskenSurveyZone>>& levels) const
{
    quint64 count = 0;
    for (const auto& level : levels)
        count += accessPointsCountForSnapshots(snapshotsForLevel(level));
    return count;
}

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportBuildingInfoPage::projectInfoGroupDrawBlocks() const
{
    const auto levels = buildingLevels();
    // The levels are fetched once, so the three tiles describe the same list.
    return {tile(zoneIconName(), localized("Report_LevelCount", "Level(s)"), levels.size()),
            tile(snapshotIconName(), localized("EXPORT_ZONE_SNAPSHOTS", "Snapshot(s)"), static_cast<qint64>(snapshotsCountForLevels(levels))),
            tile(pointsIconName(), pointsTitle(), static_cast<qint64>(accessPointsCountForLevels(levels)))};
}

bool ORBriskenAdvancedExportBuildingInfoPage::hasBuildingDescription() const
{
    return building && !building->buildingDescription().trimmed().isEmpty();
}

QRectF ORBriskenAdvancedExportBuildingInfoPage::buildingDescriptionRectForBox()
{
    const QRectF c = contentDrawRectForBox();
    // With the title's y at 700 the box runs from 628 to 676, leaving 24 points below the title.
    return QRectF(c.x(), titleRectForBox().y() - 72, c.width(), 48);
}

QRectF ORBriskenAdvancedExportBuildingInfoPage::createdModifiedDatesRectForBox() const
{
    const QRectF c = contentDrawRectForBox();
    // The block moves down 16 points when there is a description. With the title's y at 700 it
    // spans 540 to 604 below a description, and 556 to 620 without one.
    return QRectF(c.x(), titleRectForBox().y() - (hasBuildingDescription() ? 160 : 144), c.width(), 64);
}

ORAdvancedExportTextStyle ORBriskenAdvancedExportBuildingInfoPage::attrDictBuildingDescriptionText() const
{
    ORAdvancedExportTextStyle s;
    s.pointSize = 9;
    s.weight = QFont::Normal;
    s.color = midGreyColor();
    return s;
}

double ORBriskenAdvancedExportBuildingInfoPage::firstRowYPosition() const
{
    // Only the first page has the dates and tiles above the table; there the rows start below
    // them, elsewhere at the table page's usual position.
    if (firstRowNumber != 0)
        return ORBriskenAdvancedExportProjectTablePagePage::firstRowYPosition();
    return firstRowYPositionAfterProjectInfoGroupsForInfoRect(createdModifiedDatesRectForBox());
}

std::vector<QRectF> ORBriskenAdvancedExportBuildingInfoPage::buildingLevelTableRectsForRect(const QRectF& r)
{
    // Six columns with 6-point gaps, in the order of the header's titles and of the indices used
    // for the cells. The last takes what remains and ends 6 points before the right edge: 44
    // points in a row 520 wide. The row must be wider than 476 points for it to have any width.
    return {QRectF(r.x() + 6, r.y(), 24, r.height()),   QRectF(r.x() + 36, r.y(), 150, r.height()),
            QRectF(r.x() + 192, r.y(), 95, r.height()), QRectF(r.x() + 293, r.y(), 95, r.height()),
            QRectF(r.x() + 394, r.y(), 70, r.height()), QRectF(r.x() + 470, r.y(), r.width() - 476, r.height())};
}

void ORBriskenAdvancedExportBuildingInfoPage::drawBuildingDescriptionInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& d) const
{
    const QString text = building ? building->buildingDescription() : QString();
    const ORAdvancedExportTextStyle style = attrDictBuildingDescriptionText();
    // Only the lines that fit in the 48-point box are drawn.
    canvas.drawTextWrapped(text, style, QRectF(d.x() + kDescriptionIndent, d.y(), d.width() - kDescriptionIndent, 48), true);
    // The label sits level with the description's first line: both centred on a 16-point band whose
    // top is 3 above the box.
    const QRectF band(d.x() + kDescriptionIndent, d.y() + 48 - 13, d.width() - kDescriptionIndent, 16);
    const ORAdvancedExportTextStyle labelStyle = attrDictText();
    const double labelHeight = canvas.measurer().lineHeight(labelStyle);
    const double descent = labelHeight - canvas.measurer().ascent(labelStyle);
    const double centre = band.y() + band.height() / 2;
    canvas.drawTextOnLine(localized("Building_Description", "Building description:"), labelStyle,
                          QRectF(d.x(), centre - labelHeight / 2 + descent, 160, labelHeight));
}

void ORBriskenAdvancedExportBuildingInfoPage::drawTableHeaderInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect)
{
    const QStringList titles{localized("GP_COL_ID", "#"),
                             localized("Report_LevelName", "Levels"),
                             localized("GLOB_CREATION_TIME", "Created"),
                             localized("GLOB_CHANGING_TIME", "Modified"),
                             localized("PROJECT_INFO_WINDOW_VIEW_SWITCH_SNAPSHOTS_TITLE", "Snapshots"),
                             localized("GP_COL_APS", "APs")};
    // The same column rectangles serve the rows, which keeps titles and cells aligned.
    drawHeaderInRect(canvas, rect, titles, buildingLevelTableRectsForRect(rect));
}

void ORBriskenAdvancedExportBuildingInfoPage::drawTableRowInRect(ORAdvancedExportPageCanvas& canvas, const QRectF& rect, quint64 row)
{
    const auto levels = buildingLevels();
    // The row is a zero-based index into all levels, not into those of this page. An index past
    // the end or a null level leaves the row blank.
    if (row >= static_cast<quint64>(levels.size()) || !levels.at(static_cast<qsizetype>(row))) {
        std::fprintf(stderr, "%s Out of range\n", __func__);
        return;
    }
    const auto& level = levels.at(static_cast<qsizetype>(row));
    // Fetched once for both counts, so the last two cells describe the same snapshots.
    const auto levelSnapshots = snapshotsForLevel(level);
    const auto columns = buildingLevelTableRectsForRect(rect);
    drawCenteredLine(canvas, QString::number(row + 1), attrDictTableNumber(), columns[0]);
    // A null name is drawn as an empty text. The rectangle returned becomes the link's area.
    const QRectF name = drawCenteredName(canvas, level->name().isNull() ? QStringLiteral("") : level->name(), columns[1]);
    // Pages are looked up by level name, so levels of the same name lead to the same page; a name
    // without an entry passes a null page.
    canvas.addLink(name, zonesPages.value(level->name(), nullptr));
    drawDateCell(canvas, level->timeCreated(), columns[2]);
    drawDateCell(canvas, level->timeModified(), columns[3]);
    drawCenteredLine(canvas, QString::number(levelSnapshots.size()), attrDictTableNumericText(), columns[4]);
    drawCenteredLine(canvas, QString::number(accessPointsCountForSnapshots(levelSnapshots)), attrDictTableNumericText(), columns[5]);
}

void ORBriskenAdvancedExportBuildingInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    if (firstRowNumber == 0) {
        drawTitleWithPrefix(canvas, titlePrefixWithTitle(localized("ADVANCED_EXPORT_BUILDING_TITLE", "Building"), buildingNumberString),
                            building ? building->name() : QString());
        if (hasBuildingDescription())
            drawBuildingDescriptionInRect(canvas, buildingDescriptionRectForBox());
        // The dates, the tiles and the first table row are all placed from this rectangle, so a
        // change to it moves everything below.
        const QRectF dates = createdModifiedDatesRectForBox();
        // Without a building the title gets an empty name and the dates are passed as invalid
        // QDateTime values.
        drawCreatedModifiedDatesInRect(canvas, dates, building ? building->timeCreated() : QDateTime(),
                                       building ? building->timeModified() : QDateTime());
        drawProjectInfoGroupsInContentRect(canvas, contentDrawRectForBox(), dates);
    }
    drawTableWithBox(canvas);
}
