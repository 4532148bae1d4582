/*
 * Draws a page from the top down: inherited chrome, title, dates block, count tiles and zone
 * table. One static rectangle for the dates anchors the rest. drawPage hands it to the tiles, and
 * firstRowYPosition derives the first table row from it, so both follow when the block moves.
 */
#include "ORBriskenAdvancedExportOtherAreasInfoPage.h"

#include "BriskenLocalization.h"
#include "ORAdvancedExportPageCanvas.h"
#include "ORAdvancedExportCounts.h"

qint64 ORBriskenAdvancedExportOtherAreasInfoPage::countOfAccessPoints() const
{
    return static_cast<qint64>(ORAdvancedExportCounts::pointsCountForSnapshots(snapshots));
}

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportOtherAreasInfoPage::projectInfoGroupDrawBlocks() const
{
    return {tile(zoneIconName(), localizedString(QStringLiteral("GP_ZONES"), QStringLiteral("Zone(s)")), zones.size()),
            tile(snapshotIconName(), localizedString(QStringLiteral("EXPORT_ZONE_SNAPSHOTS"), QStringLiteral("Snapshot(s)")),
                 snapshots.size()),
            tile(pointsIconName(), pointsTitle(), countOfAccessPoints())};
}

QRectF ORBriskenAdvancedExportOtherAreasInfoPage::datesInfoRectForBox()
{
    const QRectF c = contentDrawRectForBox();
    // 118 is the 54-point gap under the title plus the block's own height of 64: the title's
    // bottom at 725 puts the block at 607 to 671.
    return QRectF(c.x(), titleRectForBox().y() - 118, c.width(), 64);
}

double ORBriskenAdvancedExportOtherAreasInfoPage::firstRowYPosition() const
{
    return firstRowYPositionAfterProjectInfoGroupsForInfoRect(datesInfoRectForBox());
}

void ORBriskenAdvancedExportOtherAreasInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTitleWithPrefix(canvas, QString(), localizedString(QStringLiteral("Report_OtherZones"), QStringLiteral("Other Areas")));
    const QRectF dates = datesInfoRectForBox();
    drawDatesInRect(canvas, dates, startDate, finishDate, false);
    drawProjectInfoGroupsInContentRect(canvas, contentDrawRectForBox(), dates);
    drawTableWithBox(canvas);
}
