#include "ORBriskenAdvancedExportProjectInfoPage.h"

#include "ORAdvancedExportText.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportIcons.h"
#include "ORAdvancedExportPageCanvas.h"

qint64 ORBriskenAdvancedExportProjectInfoPage::snapshotsCountForZones(const QList<std::shared_ptr<BriskenSurveyZone>>& zones)
{
    qint64 count = 0;
    for (const auto& zone : zones)
        count += zone->snapshots().size();
    return count;
}

qint64 ORBriskenAdvancedExportProjectInfoPage::accessPointsCountForZones(const QList<std::shared_ptr<BriskenSurveyZone>>& zones)
{
    qint64 count = 0;
    for (const auto& zone : zones) {
        for (const auto& snapshot : zone->snapshots())
            count += static_cast<qint64>(snapshot->pointsCount());
    }
    return count;
}

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportProjectInfoPage::projectInfoGroupDrawBlocks() const
{
    const bool planning = reportStyle == 1;
    return {tile(planning ? QStringLiteral("pdfExportZone_P") : QStringLiteral("pdfExportZone"), localized("GP_ZONES", "Zone(s)"),
                 countOfZones()),
            tile(planning ? QStringLiteral("pdfExportSnapshot_P") : QStringLiteral("pdfExportSnapshot"),
                 localized("EXPORT_ZONE_SNAPSHOTS", "Snapshot(s)"), snapshots.size()),
            tile(pointsIconName(), pointsTitle(), accessPointsCountForZones(zones))};
}

double ORBriskenAdvancedExportProjectInfoPage::firstRowYPosition() const
{
    const ORAdvancedExportTextMeasurer& measurer = *ORAdvancedExportTextMeasurer::standardMeasurer();
    double p = titleRectForBox().y() - 30;
    bool anyLine = false;
    if (!surveyorName.isEmpty()) {
        p -= 16;
        anyLine = true;
    }
    for (const QString* text : {&companyName, &customerName, &locationName}) {
        if (!text->isEmpty()) {
            p -= 28;
            anyLine = true;
        }
    }
    if (!projectDescription.isEmpty())
        p -= 24 + descriptionHeightForText(measurer, projectDescription, anyLine ? 16 : 0);
    const QRectF c = contentDrawRectForBox();
    return firstRowYPositionAfterProjectInfoGroupsForInfoRect(QRectF(c.x(), p - 24 - 64, c.width(), 64));
}

QRectF ORBriskenAdvancedExportProjectInfoPage::drawInformation(ORAdvancedExportPageCanvas& canvas)
{
    const QRectF c = contentDrawRectForBox();
    drawTitleWithPrefix(canvas, localized("ADVANCED_EXPORT_PROJECT_TITLE", "General info"), projectName);
    const double l = titleRectForBox().y() - 30;
    double cursor = l;
    bool drawn = false;
    auto infoLine = [&](const QString& value, const char* icon, const char* key, const char* text, double step) {
        if (value.isEmpty())
            return;
        cursor = (drawn ? cursor : l) - step;
        drawn = true;
        drawInfoLineInRect(canvas, QRectF(c.x(), cursor, c.width(), 16), QString::fromLatin1(icon), localized(key, text), value);
    };
    infoLine(surveyorName, "pdfExportSurveyor", "GP_SURVEYOR", "Surveyor:", 16);
    infoLine(companyName, "pdfExportCompanyInCharge", "EXPORT_PROJECT_COMPANY", "Company in charge:", 24);
    infoLine(customerName, "pdfExportClient", "Predictive_Export_Label_Customer", "Customer:", 24);
    infoLine(locationName, "pdfExportLocation", "PROJECT_INFO_WINDOW_DETAILS_PROJECT_LOCATION_TITLE", "Location:", 24);
    if (!projectDescription.isEmpty()) {
        const double h = descriptionHeightForText(canvas.measurer(), projectDescription);
        cursor = cursor - 16 - h;
        drawDescription(canvas, projectDescription, localized("GP_DESCRIPTION", "Project description:"), c.x(), cursor, h);
    }
    const QRectF dates(c.x(), cursor - 16 - 64, c.width(), 64);
    drawCreatedModifiedDatesInRect(canvas, dates, startDate, finishDate);
    drawProjectInfoGroupsInContentRect(canvas, c, dates);
    return dates;
}

void ORBriskenAdvancedExportProjectInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawInformation(canvas);
    if (shouldDrawZonesTable())
        drawTableWithBox(canvas);
}
