#include "ORBriskenAdvancedExportBuildingInfoPage.h"

#include "BriskenLocalization.h"
#include "BriskenSurveyBuilding.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportBuildingInfoPage::projectInfoGroupDrawBlocks() const
{
    const auto levels = building ? building->zones().value_or(BriskenSurveyBuilding::ZoneList()) : BriskenSurveyBuilding::ZoneList();
    return {tile(zoneIconName(), localizedString(QStringLiteral("Report_LevelCount"), QStringLiteral("Level(s)")), levels.size()),
            tile(snapshotIconName(), localizedString(QStringLiteral("EXPORT_ZONE_SNAPSHOTS"), QStringLiteral("Snapshot(s)")),
                 snapshots.size()),
            tile(pointsIconName(), pointsTitle(), ORBriskenAdvancedExportProjectInfoPage::accessPointsCountForZones(levels))};
}

double ORBriskenAdvancedExportBuildingInfoPage::firstRowYPosition() const
{
    if (firstRowNumber != 0)
        return ORBriskenAdvancedExportProjectTablePagePage::firstRowYPosition();
    return firstRowYPositionAfterProjectInfoGroupsForInfoRect(datesRectBelowTitle());
}

void ORBriskenAdvancedExportBuildingInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    if (firstRowNumber == 0) {
        drawTitleWithPrefix(canvas,
                            titlePrefixWithTitle(localizedString(QStringLiteral("ADVANCED_EXPORT_BUILDING_TITLE"), QStringLiteral("Building")),
                                                 buildingNumberString),
                            building ? building->name() : QString());
        const QRectF dates = datesRectBelowTitle();
        drawCreatedModifiedDatesInRect(canvas, dates, building ? building->timeCreated() : QDateTime(),
                                       building ? building->timeModified() : QDateTime());
        drawProjectInfoGroupsInContentRect(canvas, contentDrawRectForBox(), dates);
    }
    drawTableWithBox(canvas);
}
