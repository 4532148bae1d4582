#include "ORBriskenAdvancedExportZoneInfoPage.h"

#include "BriskenLocalization.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"

bool ORBriskenAdvancedExportZoneInfoPage::isZonePresentedAsLevel() const
{
    const auto building = zone ? zone->parentBuilding() : nullptr;
    return building && !building->isFreeZones();
}

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportZoneInfoPage::projectInfoGroupDrawBlocks() const
{
    std::vector<DrawBlock> blocks{tile(snapshotIconName(), localizedString(QStringLiteral("EXPORT_ZONE_SNAPSHOTS"), QStringLiteral("Snapshot(s)")),
                                       snapshots.size())};
    if (!zone)
        return blocks;
    blocks.push_back(tile(pointsIconName(), pointsTitle(), ORBriskenAdvancedExportProjectInfoPage::accessPointsCountForZones({zone})));
    if (isZonePresentedAsLevel()) {
        auto near = zone->parentBuilding()->effectiveZonesForZone(zone).value_or(BriskenSurveyBuilding::ZoneList());
        near.removeAll(zone);
        blocks.push_back(tile(pointsIconName(), pointsTitle(), ORBriskenAdvancedExportProjectInfoPage::accessPointsCountForZones(near)));
    }
    return blocks;
}

double ORBriskenAdvancedExportZoneInfoPage::firstRowYPosition() const
{
    if (firstRowNumber != 0)
        return ORBriskenAdvancedExportZoneTablePagePage::firstRowYPosition();
    return firstRowYPositionAfterProjectInfoGroupsForInfoRect(datesRectBelowTitle());
}

void ORBriskenAdvancedExportZoneInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    const QString title = isZonePresentedAsLevel()
        ? localizedString(QStringLiteral("ADVANCED_EXPORT_LEVEL_TITLE"), QStringLiteral("Level"))
        : localizedString(QStringLiteral("ADVANCED_EXPORT_ZONE_TITLE"), QStringLiteral("Zone"));
    drawTitleWithPrefix(canvas, titlePrefixWithTitle(title, zoneNumberString), zone ? zone->name() : QString());
    const QRectF dates = datesRectBelowTitle();
    drawDatesInRect(canvas, dates, zone ? zone->date() : QDateTime(), zone ? zone->finishDate() : QDateTime(), reportStyle == 0);
    drawProjectInfoGroupsInContentRect(canvas, contentDrawRectForBox(), dates);
    drawTableWithBox(canvas);
}
