/*
 * Runs the exports of the survey workspace from the click to the finished file. The Export button
 * opens a sheet of kinds; once it is accepted, the chosen chain asks for a path through a
 * replaceable panel, gathers what the map shows and hands it to a builder or writer. The report
 * wizard and the quick runner answer later through signals, while the CSV chain finishes before it
 * returns. The windows are held in QPointers that clear themselves when a window is deleted, and
 * the same pointers show that a chain is still open. Most steps ask workspace() first, because the
 * widget can be gone by then.
 */
#include "ORSurveyExportActions.h"
#include "workspace/BriskenWorkspaceDocument.h"
#include "controls/ORProgressSheet.h"

#include "ExportProgressWindow.h"
#include "ORAdvancedExportSetupWindow.h"
#include "ORExportNames.h"
#include "ORExportSheetWindow.h"
#include "ORHeatmapImageSavePanel.h"
#include "ORReportFolderPanel.h"
#include "ORSurveyCsvExport.h"

#include "BriskenDefaults.h"
#include "BriskenLocalization.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "heatmapviews/BriskenHeatmapDataScale.h"
#include "heatmapviews/BriskenHeatmapLegend.h"
#include "workspace/BriskenWorkspaceHost.h"
#include "workspace/BriskenWorkspaceCanvas.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWidgetAction>

namespace {

// A save panel: the name typed is what the export creates (a file, or a folder of its own).
QString defaultPanel(QWidget* parent, const QString& title, const QString& proposedName)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposedName);
    // Cancelling and an empty selection both come back as an empty string, which the calling
    // chains take as the sign to stop.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// The report's folder: new, empty, or holding an earlier report.
QString reportFolderPanel(QWidget* parent, const QString& title, const QString& proposedName)
{
    ORReportFolderPanel panel(parent, title, proposedName);
    if (panel.exec() != QDialog::Accepted)
        return QString();
    return panel.chosenFolder();
}

}

// report_ is built from workspaceWidget_, so workspaceWidget_ has to stay declared before it in
// the class: members are initialised in the order of declaration. A null workspace is accepted and
// leaves the actions without effect.
ORSurveyExportActions::ORSurveyExportActions(BriskenWorkspaceHost* workspace, QObject* parent)
    : QObject(parent), workspaceHost_(workspace), workspaceWidget_(workspace ? &workspace->workspaceWidget() : nullptr),
      report_(std::make_unique<ORAdvancedExportAction>(workspaceWidget_.data())),
      quick_(std::make_unique<ORQuickExportRunner>())
{
    reportFolderPanel_ = reportFolderPanel;
    filePanel_ = defaultPanel;
    csvFolderPanel_ = defaultPanel;
    imagePanelRunner_ = [](ORHeatmapImageSavePanel& panel) { return panel.exec() == QDialog::Accepted; };
    alert_ = [](QWidget* parent, const QString& message) { QMessageBox::warning(parent, QString(), message); };
    opener_ = [this](const QString& path) {
        // Without a program for the file the user would wait for a window that never comes.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            showAlert(localized("EXPORT_OPEN_FAILED", "“%1” was saved, but no program to open it was found.")
                          .arg(QDir::toNativeSeparators(path)));
    };
    // Goes through opener_ at the time of the call instead of handing over a copy, so an opener
    // set later with setFileOpener also serves the full report.
    report_->setFileOpener([this](const QString& path) {
        if (opener_)
            opener_(path);
    });
    connect(report_.get(), &ORAdvancedExportAction::reportStarted, this, &ORSurveyExportActions::reportStarted);
}

ORSurveyExportActions::~ORSurveyExportActions()
{
    // The panel is a child of the workspace's window, which may have been destroyed first. The
    // QPointer is then null, and deleting null does nothing.
    delete imagePanel_.data();
}

void ORSurveyExportActions::setFileOpener(std::function<void(const QString&)> opener)
{
    // Replaces the opener for all chains; an empty function means that files are saved but not
    // opened.
    opener_ = std::move(opener);
}

void ORSurveyExportActions::attach()
{
    // A second round of connections would run the handler twice for one click, so only the first
    // call with a living workspace connects anything.
    if (attached_ || !workspace())
        return;
    attached_ = true;
    if (workspace()->handedControls().exportItem) {
        // A click on a button placed inside the item does not trigger the action that holds it, so
        // the button's own signal is used when there is one.
        if (auto* button = qobject_cast<QToolButton*>(workspace()->handedControls().exportItem->defaultWidget()))
            connect(button, &QToolButton::clicked, this, &ORSurveyExportActions::onToolbarItemButtonExport);
        else
            connect(workspace()->handedControls().exportItem, &QAction::triggered, this, &ORSurveyExportActions::onToolbarItemButtonExport);
    }
    if (workspace()->handedControls().exportReportMenuItem) {
        connect(workspace()->handedControls().exportReportMenuItem, &QAction::triggered, this, [this] {
            // While the sheet is up the menu item has nothing to do.
            if (!sheet_)
                onToolbarItemButtonExport();
        });
    }
}

ORExportMapViewSettings ORSurveyExportActions::mapViewSettings() const
{
    // What the canvas shows now: its switches, units, legend and band colours.
    ORExportMapViewSettings s;
    if (!workspace())
        return s;
    // A negative type would turn into a huge number in the unsigned field, -1 into
    // 18446744073709551615, so it is raised to 0 first.
    s.visualizationType = quint64(std::max(0, workspace()->document().visualizeType()));
    const BriskenStoredHeatmapSettings stored;
    // The gradient type comes from the stored settings, not from the canvas, so it is filled in
    // even when there is no canvas; the switches below then keep their defaults.
    s.legendGradientType = stored.visualization.legendGradientType();
    if (const ORBriskenVisualizationView* view = workspace()->canvas()) {
        s.isShowPath = view->isShowPath();
        s.isGrayUnmesured = view->isGrayUnmesured();
        s.isShowDataBeetweenSamples = view->isShowDataBeetweenSamples();
        s.isShowAPTitles = view->isShowAPTitles();
        s.isShowAPName = view->isShowAPName();
        s.showAPmarkersCurrentFloor = view->showAPmarkersCurrentFloor();
        s.showAPmarkersOtherFloors = view->showAPmarkersOtherFloors();
        s.apMarkerType = view->apMarkerType();
        s.scanMarkerType = view->scanMarkerType();
        s.isShowMap = view->isShowMap();
        s.isShowWalls = view->isShowWalls();
        s.isMetrics = view->isMetrics();
        s.legendGradient = view->legendGradient();
        s.colorCoverage24GHz = view->colorCoverage24GHz();
        s.colorCoverage5GHz = view->colorCoverage5GHz();
        s.colorCoverage6GHz = view->colorCoverage6GHz();
    }
    if (workspace()->document().project())
        s.aliasDictionary = workspace()->document().project()->aliasDictionary();
    return s;
}

QImage ORSurveyExportActions::legendImage(double pixelRatio) const
{
    if (!workspace())
        return QImage();
    const BriskenStoredHeatmapSettings stored;
    const auto snapshot = workspace()->document().activeSnapshot();
    // A missing snapshot, a selection that was never stored and an empty selection all count as
    // nothing selected. The order matters, because the optional is read only after it is known to
    // hold a value.
    const bool anySelected = snapshot && snapshot->selectedNetworksBSSIDs() && !snapshot->selectedNetworksBSSIDs()->isEmpty();
    return BriskenLegendImageForVisualizationType(quint64(std::max(0, workspace()->document().visualizeType())), stored.visualization,
                                                  stored.trouble, QSize(192, 30), std::nullopt, anySelected, pixelRatio);
}

void ORSurveyExportActions::showAlert(const QString& message)
{
    // The message still appears when the workspace has gone, only without a parent window. An
    // empty alert function makes failures silent.
    if (alert_)
        alert_(workspace() ? workspace()->workspaceWidget().window() : nullptr, message);
}

void ORSurveyExportActions::onToolbarItemButtonExport()
{
    // One sheet or wizard at a time. Both pointers clear themselves when the closed window is
    // deleted, which makes the button work again.
    if (!workspace() || sheet_ || wizard_)
        return;
    const auto snapshot = workspace()->document().activeSnapshot();
    // Exports need something that makes a heat map.
    if (!snapshot || !snapshot->canCalculate())
        return;
    const int type = workspace()->isPlanningProject() ? 1 : 0;
    sheet_ = new ORExportSheetWindow(type, workspace()->workspaceWidget().window());
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->setWindowModality(Qt::WindowModal);
    // A cancelled sheet ends the chain here, with no signal sent.
    connect(sheet_, &QDialog::finished, this, [this](int code) {
        ORExportSheetWindow* sheet = sheet_;
        if (!sheet || code != QDialog::Accepted)
            return;
        // The choices are copied out now because the sheet is deleted soon after it closes; the
        // delayed call below works with these copies alone. With this object as its context, the
        // timer does not fire into a destroyed one.
        const int kind = sheet->selectedKind();
        const bool open = sheet->checkBoxOpenReport->isChecked();
        const bool clip = sheet->checkBoxExportOnlySurveyed->isChecked();
        // After the sheet has gone: the next window opens on a quiet event loop.
        QTimer::singleShot(0, this, [this, kind, open, clip] {
            // The CSV files take no clip choice: they hold the measured points themselves.
            switch (kind) {
            case 0: exportAdvanced(open, clip); break;
            case 1: exportQuick(ORQuickExport::Kind::QuickReport, open, clip); break;
            case 2: exportQuick(ORQuickExport::Kind::HeatmapImage, open, clip); break;
            case 3: exportSurveyToCSVFiles(open); break;
            default: break;
            }
        });
    });
    // open() returns at once, and the answer arrives in the handler above, which therefore has to
    // be connected first.
    sheet_->open();
}

// True means that the wizard was opened, not that a report was made: the folder question, the
// start and any refusal come later, in the handler of its finished signal.
bool ORSurveyExportActions::exportAdvanced(bool open, bool clip)
{
    if (!workspace() || wizard_)
        return false;
    // Captured by the handler below, so the wizard and the report work on the same project even if
    // the document has moved on to another by the time the wizard closes.
    auto project = workspace()->document().project();
    wizard_ = new ORAdvancedExportSetupWindow(workspace()->isPlanningProject() ? 1 : 0, workspace()->workspaceWidget().window());
    wizard_->setAttribute(Qt::WA_DeleteOnClose);
    wizard_->setWindowModality(Qt::WindowModal);
    wizard_->setExportedProject(project);
    wizard_->reloadData();
    connect(wizard_, &QDialog::finished, this, [this, project, open, clip](int code) {
        ORAdvancedExportSetupWindow* wizard = wizard_;
        // The zones step may have chosen another snapshot of a level the workspace shows.
        if (workspace())
            workspace()->document().synchronizeActiveSnapshotWithZone();
        // Tested only after the synchronisation above, so the workspace follows a snapshot changed
        // in the wizard even when the wizard was cancelled.
        if (!wizard || code != QDialog::Accepted)
            return;
        const QString folder = reportFolderPanel_ ? reportFolderPanel_(workspace() ? workspace()->workspaceWidget().window() : nullptr,
                                                                       localized("ADV_EXPORT_SAVE_PANEL_TITLE", "Select folder for saving report"),
                                                                       project ? project->projectName() : QString())
                                                  : QString();
        if (folder.isEmpty())
            return;
        // Read after the synchronisation and after the folder panel, so the report gets the map's
        // state at its start, not at the opening of the wizard.
        report_->setMapViewSettings(mapViewSettings());
        if (workspace())
            report_->setVendorTranslator(workspace()->vendorsTranslator());
        // start() reads the wizard's answers although the wizard has closed. Delete-on-close only
        // schedules the deletion, which leaves the object in place while this handler runs.
        BriskenError error;
        // The refusal names the folder and says why; nothing has been touched.
        if (!report_->start(project, *wizard, folder, open, clip, &error))
            showAlert(error.message);
    });
    wizard_->open();
    return true;
}

ORQuickExport::Request ORSurveyExportActions::quickRequest(ORQuickExport::Kind kind, const QString& path, bool clip, bool drawLegend) const
{
    if (!workspace())
        return ORQuickExport::Request();
    ORAdvancedExportVisualizationSettings vis;
    vis.resetSettings();
    vis.applySettings();
    ORAdvancedExportTroubleSettings trouble;
    trouble.resetSettings();
    trouble.applySettings();
    ORQuickExport::Request request = ORQuickExport::requestFor(kind, workspace()->document().project(), workspace()->document().activeSnapshot(),
                                                               mapViewSettings(), vis, trouble);
    request.path = path;
    request.clipSurveyed = clip;
    request.translator = workspace()->vendorsTranslator();
    request.drawLegend = drawLegend;
    // imageOverlayScale works from the request, so the legend is rendered last, when the other
    // fields are set, and at the scale of the image it goes into.
    if (drawLegend)
        request.legendImage = legendImage(ORQuickExport::imageOverlayScale(request));
    return request;
}

// True means that the work has started; the outcome comes through quickExportFinished. False
// covers a cancelled panel, a run still going and a workspace without an active project, zone or
// snapshot, and in these cases no signal follows.
bool ORSurveyExportActions::exportQuick(ORQuickExport::Kind kind, bool open, bool clip)
{
    if (!workspace() || quick_->isRunning())
        return false;
    const auto project = workspace()->document().project();
    const auto zone = workspace()->document().activeZone();
    const auto snapshot = workspace()->document().activeSnapshot();
    if (!project || !zone || !snapshot)
        return false;
    // Used only for the proposed name. The request reads the settings again once the panel has
    // closed.
    const ORExportMapViewSettings view = mapViewSettings();
    const QString name = ORExportNames::reportFileName(project->projectName(), zone->name(), snapshot->name(), view.visualizationType);
    const bool pdf = kind == ORQuickExport::Kind::QuickReport;
    QString path;
    // A PDF always asks for the legend; for an image the panel's check box decides.
    bool drawLegend = true;
    if (pdf) {
        const QString title = localized("EXPORT_TO_PDF_DIALOG_TITLE", "Export to PDF");
        path = filePanel_ ? filePanel_(workspace()->workspaceWidget().window(), title, name + QStringLiteral(".pdf")) : QString();
    } else {
        // One panel for the workspace's life: a file dialog writes its settings to disk, synced,
        // when it is destroyed, and on a busy disk that held the window for a tenth of a second
        // just as the export started. Kept, it also opens in the folder chosen last.
        if (!imagePanel_)
            imagePanel_ = new ORHeatmapImageSavePanel(workspace()->workspaceWidget().window(), name + QStringLiteral(".png"));
        ORHeatmapImageSavePanel& panel = *imagePanel_;
        // The constructor's name serves only the first export. The kept panel has to be told the
        // current project, zone, snapshot and kind each time.
        panel.propose(name + QStringLiteral(".png"));
        const bool chosen = imagePanelRunner_ && imagePanelRunner_(panel);
        // exec() hides the panel by itself, but a replaced runner may return with it still
        // showing, and it is not destroyed here.
        panel.hide();
        if (chosen) {
            path = panel.chosenPath();
            drawLegend = panel.includeLegend();
        }
    }
    if (path.isEmpty())
        return false;
    const ORQuickExport::Request request = quickRequest(kind, path, clip, drawLegend);
    // The handler has to cut its own connection, whose handle exists only after connect() returns,
    // so both share it through a pointer. Left connected, it would run again after the next export
    // with the "open" choice of this one.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(quick_.get(), &ORQuickExportRunner::finished, this,
                          [this, open, connection](bool written, const QString& file, const QString& message) {
                              disconnect(*connection);
                              // The progress sheet closes before an alert or the opened file
                              // appears, and listeners of quickExportFinished are told last.
                              if (quickSheet_)
                                  quickSheet_->done(written ? 1 : 0);
                              if (!written)
                                  showAlert(message);
                              else if (open && opener_)
                                  opener_(file);
                              emit quickExportFinished(written, file);
                          });
    // The file is written elsewhere; the sheet says so until it is, and cannot stop it.
    auto* sheet = new ORProgressSheet(workspace()->workspaceWidget().window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setObjectName(QStringLiteral("windowSheetExportProgress"));
    sheet->setTitle(QFileInfo(path).fileName());
    sheet->setDescription(localized("EXPORT_PROGRESS_WINDOW_TITLE_UNI", "Generating report..."));
    sheet->setCancelVisible(false);
    // Connection and sheet are in place before start(), so a run that ends quickly still finds its
    // handler and the sheet it has to close.
    quickSheet_ = sheet;
    sheet->begin();
    quick_->start(request);
    emit reportStarted(ORExportNames::analyticsName(pdf ? 1 : 2));
    return true;
}

// Builds and writes the files before returning, on the calling thread and without a progress
// sheet, so the result is the return value as well as a signal.
bool ORSurveyExportActions::exportSurveyToCSVFiles(bool open)
{
    if (!workspace())
        return false;
    const auto project = workspace()->document().project();
    const auto zone = workspace()->document().activeZone();
    const auto snapshot = workspace()->document().activeSnapshot();
    if (!project || !zone || !snapshot)
        return false;
    // The panel has to name a folder that does not exist yet: writeFiles refuses one that does,
    // and the refusal reaches the user through showAlert.
    const QString folder = csvFolderPanel_ ? csvFolderPanel_(workspace()->workspaceWidget().window(), localized("App_Button_Export", "Export"),
                                                             ORSurveyCsvExport::defaultFolderName(project->projectName(), zone->name(), snapshot->name()))
                                           : QString();
    if (folder.isEmpty())
        return false;
    BriskenError error;
    // The canvas decides the unit: metres when its isMetrics is set, feet otherwise.
    const bool written = ORSurveyCsvExport::writeFiles(ORSurveyCsvExport::filesForSnapshot(*snapshot, mapViewSettings().isMetrics), folder, &error);
    if (!written)
        showAlert(error.message);
    else if (open && opener_)
        opener_(folder);
    if (written)
        emit reportStarted(ORExportNames::analyticsName(3));
    // Sent for success and failure alike, while reportStarted above goes out only when all files
    // were written. A cancelled panel has returned earlier and sends neither.
    emit csvExportFinished(written, folder);
    return written;
}
