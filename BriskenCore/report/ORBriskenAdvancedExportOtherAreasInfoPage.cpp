#include "ORBriskenAdvancedExportOtherAreasInfoPage.h"

#include "BriskenLocalization.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportOtherAreasInfoPage::projectInfoGroupDrawBlocks() const
{
    return {tile(zoneIconName(), localizedString(QStringLiteral("GP_ZONES"), QStringLiteral("Zone(s)")), zones.size()),
            tile(snapshotIconName(), localizedString(QStringLiteral("EXPORT_ZONE_SNAPSHOTS"), QStringLiteral("Snapshot(s)")),
                 snapshots.size()),
            tile(pointsIconName(), pointsTitle(), ORBriskenAdvancedExportProjectInfoPage::accessPointsCountForZones(zones))};
}

double ORBriskenAdvancedExportOtherAreasInfoPage::firstRowYPosition() const
{
    return firstRowYPositionAfterProjectInfoGroupsForInfoRect(datesRectBelowTitle());
}

void ORBriskenAdvancedExportOtherAreasInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTitleWithPrefix(canvas, QString(), localizedString(QStringLiteral("Report_OtherZones"), QStringLiteral("Other Areas")));
    const QRectF dates = datesRectBelowTitle();
    drawDatesInRect(canvas, dates, startDate, finishDate, false);
    drawProjectInfoGroupsInContentRect(canvas, contentDrawRectForBox(), dates);
    drawTableWithBox(canvas);
}
