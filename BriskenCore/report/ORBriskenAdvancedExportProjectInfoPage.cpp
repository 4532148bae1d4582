/*
 * Fills the general-info page from the top down and counts what its tiles show. informationLayout
 * turns the texts that are present into rectangles, drawInformation draws into them, and the dates
 * rectangle at their end anchors the tiles. Missing texts take no room, so what follows moves up.
 * firstRowYPosition works out the table's start from the same texts, but without a canvas and with
 * its own spacing.
 */
#include "ORBriskenAdvancedExportProjectInfoPage.h"

#include "ORAdvancedExportText.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportCounts.h"
#include "ORAdvancedExportIcons.h"
#include "ORAdvancedExportPageCanvas.h"

qint64 ORBriskenAdvancedExportProjectInfoPage::snapshotsCountForZones(const QList<std::shared_ptr<BriskenSurveyZone>>& zones) const
{
    // The zones parameter hides the member of that name, so a caller can count a part of the
    // zones; the snapshots are still the page's own.
    return ORAdvancedExportCounts::reportedSnapshotsOfZones(zones, snapshots).size();
}

qint64 ORBriskenAdvancedExportProjectInfoPage::accessPointsCountForZones(const QList<std::shared_ptr<BriskenSurveyZone>>& zones) const
{
    return static_cast<qint64>(ORAdvancedExportCounts::pointsCountForSnapshots(ORAdvancedExportCounts::reportedSnapshotsOfZones(zones, snapshots)));
}

std::vector<ORBriskenAdvancedExportInfoGroupsPage::DrawBlock> ORBriskenAdvancedExportProjectInfoPage::projectInfoGroupDrawBlocks() const
{
    const bool planning = reportStyle == 1;
    // countOfZones is virtual, so a subclass can change this tile's number without touching the
    // zones themselves. The snapshot tile counts the page's whole list.
    return {tile(planning ? QStringLiteral("pdfExportZone_P") : QStringLiteral("pdfExportZone"), localized("GP_ZONES", "Zone(s)"),
                 countOfZones()),
            tile(planning ? QStringLiteral("pdfExportSnapshot_P") : QStringLiteral("pdfExportSnapshot"),
                 localized("EXPORT_ZONE_SNAPSHOTS", "Snapshot(s)"), snapshots.size()),
            tile(pointsIconName(), pointsTitle(), accessPointsCountForZones(zones))};
}

// Uses wider steps than informationLayout: 28 for a company, customer or location line against 24,
// and 24 above the dates against 16. With no texts the dates count as lying at 725 - 30 - 24 - 64
// = 607, while they are drawn at 615. A change to one spacing has to be checked against the other,
// or the table can run into the tiles.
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

// Walks a cursor down from 695, 30 under the title. With just a surveyor and a company the lines
// get y 679 and 655, and the dates 655 - 16 - 64 = 575. A missing text leaves its rectangle empty,
// which drawInformation reads as nothing to draw.
ORBriskenAdvancedExportProjectInfoPage::InformationLayout ORBriskenAdvancedExportProjectInfoPage::informationLayout(
    const ORAdvancedExportTextMeasurer& measurer) const
{
    InformationLayout layout;
    const QRectF c = contentDrawRectForBox();
    const double l = titleRectForBox().y() - 30;
    double cursor = l;
    bool drawn = false;
    const QString* texts[4] = {&surveyorName, &companyName, &customerName, &locationName};
    for (int i = 0; i < 4; ++i) {
        if (texts[i]->isEmpty())
            continue;
        // The surveyor line sits 16 below the start; every other line 24 below the one before.
        cursor = (drawn ? cursor : l) - (i == 0 ? 16 : 24);
        drawn = true;
        layout.lines[i] = QRectF(c.x(), cursor, c.width(), 16);
    }
    if (!projectDescription.isEmpty()) {
        const double h = descriptionHeightForText(measurer, projectDescription);
        cursor = cursor - 16 - h;
        layout.description = QRectF(c.x() + kDescriptionIndent, cursor, kDescriptionWidth, h);
    }
    layout.dates = QRectF(c.x(), cursor - 16 - 64, c.width(), 64);
    return layout;
}

QRectF ORBriskenAdvancedExportProjectInfoPage::drawInformation(ORAdvancedExportPageCanvas& canvas)
{
    const QRectF c = contentDrawRectForBox();
    drawTitleWithPrefix(canvas, localized("ADVANCED_EXPORT_PROJECT_TITLE", "General info"), projectName);
    const InformationLayout layout = informationLayout(canvas.measurer());
    struct Line {
        const QString& value;
        const char* icon;
        const char* key;
        const char* text;
    };
    // The order must match the texts in informationLayout, because line i is drawn in
    // layout.lines[i]. The struct holds a reference to each string, so the page's texts are not
    // copied.
    const Line lines[4] = {{surveyorName, "pdfExportSurveyor", "GP_SURVEYOR", "Surveyor:"},
                           {companyName, "pdfExportCompanyInCharge", "EXPORT_PROJECT_COMPANY", "Company in charge:"},
                           {customerName, "pdfExportClient", "Predictive_Export_Label_Customer", "Customer:"},
                           {locationName, "pdfExportLocation", "PROJECT_INFO_WINDOW_DETAILS_PROJECT_LOCATION_TITLE", "Location:"}};
    for (int i = 0; i < 4; ++i) {
        if (!layout.lines[i].isEmpty())
            drawInfoLineInRect(canvas, layout.lines[i], QString::fromLatin1(lines[i].icon), localized(lines[i].key, lines[i].text),
                               lines[i].value);
    }
    if (!layout.description.isEmpty())
        drawDescription(canvas, projectDescription, localized("GP_DESCRIPTION", "Project description:"), c.x(), layout.description.y(),
                        layout.description.height());
    drawCreatedModifiedDatesInRect(canvas, layout.dates, startDate, finishDate);
    drawProjectInfoGroupsInContentRect(canvas, c, layout.dates);
    // Handing the rectangle back lets a subclass place its own content below the dates; drawPage
    // here ignores it.
    return layout.dates;
}

void ORBriskenAdvancedExportProjectInfoPage::drawPage(ORAdvancedExportPageCanvas& canvas)
{
    ORBriskenAdvancedExportPage::drawPage(canvas);
    drawInformation(canvas);
    if (shouldDrawZonesTable())
        drawTableWithBox(canvas);
}
