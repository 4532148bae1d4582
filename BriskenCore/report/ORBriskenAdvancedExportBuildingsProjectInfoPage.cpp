/*
 * Lays out the general-info page of a report that has buildings: groups of count tiles above a
 * table. The building list is split into real buildings and the free-zones building, and that
 * split decides which tile sections exist, what they are called and which table is drawn. For the
 * building table the page fills a temporary table page with its own data and lets it draw on the
 * current canvas. Without a real building it draws the inherited table instead.
 */
#include "ORBriskenAdvancedExportBuildingsProjectInfoPage.h"

#include "ORAdvancedExportText.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORBriskenAdvancedExportBuildingTablePagePage.h"


QList<std::shared_ptr<BriskenSurveyZone>> ORBriskenAdvancedExportBuildingsProjectInfoPage::buildingZones() const
{
    QList<std::shared_ptr<BriskenSurveyZone>> result;
    for (const auto& building : buildings) {
        if (building && !building->isFreeZones())
            result.append(building->zones().value_or(BriskenSurveyBuilding::ZoneList()));
    }
    return result;
}

QList<std::shared_ptr<BriskenSurveyZone>> ORBriskenAdvancedExportBuildingsProjectInfoPage::otherZones() const
{
    // Stops at the first free-zones building, the same one the building table picks for its last
    // row. No such building, or one without a zone list, gives an empty list.
    for (const auto& building : buildings) {
        if (building && building->isFreeZones())
            return building->zones().value_or(BriskenSurveyBuilding::ZoneList());
    }
    return {};
}

qint64 ORBriskenAdvancedExportBuildingsProjectInfoPage::countOfBuildings() const
{
    qint64 count = 0;
    // Null entries and the free-zones building add 0, so A, null, free zones, B counts as 2.
    for (const auto& building : buildings)
        count += building && !building->isFreeZones() ? 1 : 0;
    return count;
}

std::vector<ORBriskenAdvancedExportInfoGroupsPage::Section> ORBriskenAdvancedExportBuildingsProjectInfoPage::projectInfoGroupSections() const
{
    const bool planning = reportStyle == 1;
    const QString zoneIcon = planning ? QStringLiteral("pdfExportZone_P") : QStringLiteral("pdfExportZone");
    const QString snapshotIcon = planning ? QStringLiteral("pdfExportSnapshot_P") : QStringLiteral("pdfExportSnapshot");
    std::vector<Section> sections;
    // The order of the sections matters, because titles are looked up by index: buildings must
    // come first. A group with nothing to report is left out entirely rather than shown with
    // zeros.
    if (countOfBuildings() != 0) {
        const auto levels = buildingZones();
        sections.push_back({tile(QStringLiteral("pfExportBuildings_P"), localized("Report_BuildingCount", "Building(s)"), countOfBuildings()),
                            tile(zoneIcon, localized("Report_LevelCount", "Level(s)"), levels.size()),
                            tile(snapshotIcon, localized("EXPORT_ZONE_SNAPSHOTS", "Snapshot(s)"), snapshotsCountForZones(levels)),
                            tile(pointsIconName(), pointsTitle(), accessPointsCountForZones(levels))});
    }
    const auto others = otherZones();
    if (!others.isEmpty()) {
        sections.push_back({tile(zoneIcon, localized("GP_ZONES", "Zone(s)"), others.size()),
                            tile(snapshotIcon, localized("EXPORT_ZONE_SNAPSHOTS", "Snapshot(s)"), snapshotsCountForZones(others)),
                            tile(pointsIconName(), pointsTitle(), accessPointsCountForZones(others))});
    }
    return sections;
}

QString ORBriskenAdvancedExportBuildingsProjectInfoPage::projectInfoGroupSectionTitleForSectionIndex(size_t index) const
{
    // With no real building the only possible section is the free-zones one, which then sits at
    // index 0 and stays untitled. Otherwise index 0 is the buildings group and the next one the
    // other areas.
    if (countOfBuildings() == 0)
        return QString();
    return index == 0 ? localized("Report_Buildings", "Buildings") : localized("Report_OtherZones", "Other Areas");
}

// Builds a fresh page on each call, so it reflects the fields as they are at that moment. Whatever
// the building table reads from its page has to be copied here; firstRowNumber, for instance, sets
// both the first row drawn and the number printed beside it.
std::shared_ptr<ORBriskenAdvancedExportBuildingTablePagePage> ORBriskenAdvancedExportBuildingsProjectInfoPage::configuredBuildingTablePage() const
{
    auto page = std::make_shared<ORBriskenAdvancedExportBuildingTablePagePage>();
    page->colontitleItems = colontitleItems;
    page->reportStyle = reportStyle;
    page->buildings = buildings;
    page->snapshots = snapshots;
    page->firstRowNumber = firstRowNumber;
    page->documentStructure = documentStructure;
    page->pagesByPagePathItems = pagesByPagePathItems;
    return page;
}

quint64 ORBriskenAdvancedExportBuildingsProjectInfoPage::tableRowsCount() const
{
    return configuredBuildingTablePage()->tableRowsCount();
}

void ORBriskenAdvancedExportBuildingsProjectInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawInformation(canvas);
    // The start position comes from this page, not from the configured one. Only
    // drawBuildingTableWithBox is called on the latter, so the common page drawing is not repeated
    // over the tiles.
    if (countOfBuildings() != 0)
        configuredBuildingTablePage()->drawBuildingTableWithBox(canvas, firstRowYPosition());
    else
        drawTableWithBox(canvas, firstRowYPosition());
}
