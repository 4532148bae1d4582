/*
 * Stages the export windows with an invented survey and hands their pictures to the screenshot
 * context under fixed names. The wizard pictures share one route: a fresh survey is built and
 * given to the setup window, then Next is clicked until the wanted page is up. The report picture
 * takes the same route without showing the wizard, then runs a real export into a temporary
 * folder, waits for its result and renders page one of the written PDF. The jobs keep no state
 * between them, because each builds its own windows and data.
 */
#include "export/ExportProgressWindow.h"
#include "export/ORAdvancedExportAction.h"
#include "export/ORAdvancedExportSetupWindow.h"
#include "export/ORExportSheetWindow.h"

#include "BriskenMapImage.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"
#include "BriskenScreenshotRegistry.h"

#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QStandardPaths>
#include <QPushButton>

#include <cmath>

namespace {

// A small measured survey for the pictures: two zones with a plan each and a walk of points
// hearing three networks, strongest near their access points.
std::shared_ptr<BriskenSurveyProjectData> picturedSurvey()
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Harbour Works office"));
    project->setProjectDescription(QStringLiteral("Ground floor and warehouse, before the move."));
    auto freeZones = BriskenSurveyBuilding::create();
    freeZones->setParentProject(project);
    project->setBuildings({freeZones});
    struct AccessPoint {
        const char* ssid;
        const char* bssid;
        QPointF at;
    };
    const AccessPoint aps[] = {{"Harbour Works", "00:0B:86:00:10:A0", {6, 5}},
                               {"Harbour Guest", "00:0B:86:00:10:B0", {22, 12}},
                               {"", "00:0B:86:00:10:C0", {14, 16}}};
    // Adds one zone to the building with one snapshot for each name in the list. It captures the
    // building and the access points by reference, so it can only be used inside this function.
    auto makeZone = [&](const QString& name, const QStringList& snapshots) {
        auto zone = BriskenSurveyZone::create();
        zone->setName(name);
        QImage plan(1200, 800, QImage::Format_RGB32);
        plan.fill(Qt::white);
        QPainter p(&plan);
        p.setPen(QPen(QColor(60, 60, 60), 6));
        p.drawRect(20, 20, 1160, 760);
        p.drawLine(600, 20, 600, 500);
        p.drawLine(20, 420, 480, 420);
        // The painter has to let go of the image before the image is passed on as the zone's map.
        p.end();
        zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
        zone->setScale(0.4);
        freeZones->addZone(zone);
        int walk = 0;
        for (const QString& snapshotName : snapshots) {
            auto snapshot = BriskenSurveyZoneSnapshot::create();
            snapshot->setName(snapshotName);
            zone->addSnapshot(snapshot);
            QStringList selected;
            for (int i = 0; i < 12; ++i) {
                // Twelve points in three rows of four. With walk 0, i = 5 gives column 1 and row
                // 1, so the point is (10.5, 9.5); the next snapshot shifts the same point to
                // (11.5, 9.5), so two walks in a zone do not coincide.
                const QPointF at(3 + (i % 4) * 7.5 + walk, 3 + (i / 4) * 6.5);
                std::vector<WSNetworkPtr> heard;
                for (const AccessPoint& ap : aps) {
                    const double d = std::hypot(at.x() - ap.at.x(), at.y() - ap.at.y());
                    auto network = std::make_shared<WSNetwork>();
                    network->setSsid(QString::fromLatin1(ap.ssid));
                    network->setBssid(QString::fromLatin1(ap.bssid));
                    // The level falls with the logarithm of the distance. The 1 added to d keeps
                    // the result finite on top of an access point, where it is -35. The first
                    // point (3, 3) lies about 3.6 from the access point at (6, 5) and gets -50.
                    network->setRssi(std::round(-35 - 22 * std::log10(1 + d)));
                    network->setNoise(-94);
                    network->setChannel(36);
                    network->setWifiBand(1);
                    network->setFrequencyWidth(80);
                    network->setSecurityModes(WSCodeList{4});
                    network->setPhyModes(WSCodeList{4, 5});
                    heard.push_back(network);
                    // Every point hears the same networks, so the first point is enough to collect
                    // the BSSIDs; collecting at the others would repeat them.
                    if (i == 0)
                        selected.append(network->bssid());
                }
                snapshot->addScanPointToPathWithNum(
                    WSPointWithValue::pointWithXYValue(at.x(), at.y(), WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(heard))), 0,
                    false);
            }
            snapshot->setSelectedNetworksBSSIDs(selected);
            // The count starts again at 0 for each zone, so it shifts walks within a zone and not
            // across zones.
            ++walk;
        }
    };
    makeZone(QStringLiteral("Office"), {QStringLiteral("Morning walk"), QStringLiteral("After the move")});
    makeZone(QStringLiteral("Warehouse"), {QStringLiteral("Survey 1")});
    return project;
}

// Pictures one wizard page. Step is the number of Next clicks from the first page: 0 zones, 1
// visualizations, 2 options, 3 titles. A click on a disabled button does nothing, so Next must be
// enabled on the pages before the wanted one, or an earlier page is pictured under this name.
void grabWizardStep(BriskenScreenshotContext& context, int step, const QString& name)
{
    ORAdvancedExportSetupWindow wizard(0, context.app().mainWindowView());
    wizard.setExportedProject(picturedSurvey());
    wizard.reloadData();
    for (int i = 0; i < step; ++i)
        wizard.buttonNext->click();
    if (step == 3) {
        wizard.viewTitles->textFieldCompany->setText(QStringLiteral("Lindqvist Networks"));
        wizard.viewTitles->textFieldSurveyor->setText(QStringLiteral("A. Berg"));
        wizard.viewTitles->textFieldLocation->setText(QStringLiteral("Quay 4, Harbour Works"));
    }
    wizard.show();
    context.settle(200);
    context.grab(&wizard, name);
}

}

// The first page of a full report of the pictured survey, made through the wizard's choice and
// the report builder, rendered from the written PDF.
void grabReportFirstPage(BriskenScreenshotContext& context, const QString& name)
{
    // The wizard is not shown here; it is clicked through to the titles page and then serves as
    // the source of the export's choices.
    ORAdvancedExportSetupWindow wizard(0);
    wizard.setExportedProject(picturedSurvey());
    wizard.reloadData();
    for (int i = 0; i < 3; ++i)
        wizard.buttonNext->click();
    wizard.viewTitles->textFieldCompany->setText(QStringLiteral("Lindqvist Networks"));
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("brisken-pictures-report"));
    // The folder name is fixed, so files left by an earlier run are cleared before the export
    // writes there.
    QDir(folder).removeRecursively();
    ORAdvancedExportAction action(nullptr);
    action.setFileOpener({});
    QEventLoop loop;
    ORAdvancedExportResult result;
    // Connected before the start so the result cannot be missed. The result is copied because the
    // reference need not outlive the signal. The loop must already be running when the signal
    // comes, since quit() has no effect before exec().
    QObject::connect(&action, &ORAdvancedExportAction::exportFinished, &loop, [&](const ORAdvancedExportResult& r) {
        result = r;
        loop.quit();
    });
    BriskenError error;
    // A refused start returns before the loop is entered, as no finishing signal should be waited
    // for then.
    if (!action.start(wizard.viewZonesAndSnapshots->selection().project(), wizard, folder, false, false, &error)) {
        qWarning("%s: %s", qPrintable(name), qPrintable(error.message));
        return;
    }
    loop.exec();
    if (!result.succeeded) {
        qWarning("%s: %s", qPrintable(name), qPrintable(result.errorMessage));
        return;
    }
    QPdfDocument pdf;
    if (pdf.load(result.pdfPath) != QPdfDocument::Error::None || pdf.pageCount() == 0)
        return;
    const QSizeF points = pdf.pagePointSize(0);
    // Page sizes are in points, 72 to the inch, so the factor 1.5 renders at 108 dots per inch: an
    // A4 page of 595 x 842 points becomes about 893 x 1263 pixels.
    QImage page = pdf.render(0, (points * 1.5).toSize());
    QImage flat(page.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    // Parts of the page without ink can be transparent, so it is laid on white. The unnamed
    // painter ends with this statement, before the image is saved.
    QPainter(&flat).drawImage(0, 0, page);
    context.save(flat, name);
    QDir(folder).removeRecursively();
}

void registerExportScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("export-sheet"), [](BriskenScreenshotContext& context) {
        ORExportSheetWindow sheet(0, context.app().mainWindowView());
        sheet.show();
        context.settle(200);
        context.grab(&sheet, QStringLiteral("export-sheet"));
    });
    registry.add(QStringLiteral("export-wizard-zones"), [](BriskenScreenshotContext& context) {
        grabWizardStep(context, 0, QStringLiteral("export-wizard-zones"));
    });
    registry.add(QStringLiteral("export-wizard-visualizations"), [](BriskenScreenshotContext& context) {
        grabWizardStep(context, 1, QStringLiteral("export-wizard-visualizations"));
    });
    registry.add(QStringLiteral("export-wizard-options"), [](BriskenScreenshotContext& context) {
        grabWizardStep(context, 2, QStringLiteral("export-wizard-options"));
    });
    registry.add(QStringLiteral("export-wizard-titles"), [](BriskenScreenshotContext& context) {
        grabWizardStep(context, 3, QStringLiteral("export-wizard-titles"));
    });
    // No export runs for this picture: the numbers and the text are set directly, so it does not
    // depend on timing.
    registry.add(QStringLiteral("export-progress"), [](BriskenScreenshotContext& context) {
        ExportProgressWindow window(context.app().mainWindowView());
        // A step whose map path wraps, as long zone and snapshot names make it.
        window.setProgress(45, 70, QStringLiteral("Harbour Works north wing, second floor east/Morning walk after the fit-out/"
                                                  "Signal-to-interference ratio\nZone 2 of 5 • 2 min remaining"));
        window.show();
        context.settle(200);
        context.grab(&window, QStringLiteral("export-progress"));
    });
    // The same page as export-wizard-zones, saved under a second name for another series.
    registry.add(QStringLiteral("survey-road-08-wizard"), [](BriskenScreenshotContext& context) {
        grabWizardStep(context, 0, QStringLiteral("survey-road-08-wizard"));
    });
    registry.add(QStringLiteral("survey-road-09-report"), [](BriskenScreenshotContext& context) {
        grabReportFirstPage(context, QStringLiteral("survey-road-09-report"));
    });
}
