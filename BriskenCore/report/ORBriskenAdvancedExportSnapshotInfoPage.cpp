#include "ORBriskenAdvancedExportSnapshotInfoPage.h"

#include "BriskenLocalization.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportPageCanvas.h"

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportSnapshotInfoPage::projectInfoGroupDrawBlocks() const
{
    return {tile(pointsIconName(), pointsTitle(), snapshot ? static_cast<qint64>(snapshot->pointsCount()) : 0),
            tile(QStringLiteral("pdfExportViz"), localizedString(QStringLiteral("EXPORT_SNAPSHOT_VISUALIZATIONS"), QStringLiteral("Visualization(s)")),
                 static_cast<qint64>(visualizationsCount))};
}

void ORBriskenAdvancedExportSnapshotInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawTitleWithPrefix(canvas,
                        titlePrefixWithTitle(localizedString(QStringLiteral("ZP_COL_NAME"), QStringLiteral("Snapshot")), snapshotNumberString),
                        snapshot ? snapshot->name() : QString());
    const QRectF dates = datesRectBelowTitle();
    drawDatesInRect(canvas, dates, snapshot ? snapshot->startDate() : QDateTime(), snapshot ? snapshot->finishDate() : QDateTime(),
                    reportStyle == 0);
    drawProjectInfoGroupsInContentRect(canvas, contentDrawRectForBox(), dates);
}
