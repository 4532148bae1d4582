#pragma once

#include "ORAdvancedExportAction.h"
#include "ORAdvancedExportSetupWindow.h"
#include "ORExportSheetWindow.h"
#include "ORQuickExport.h"

#include "controls/ORProgressSheet.h"

#include <QObject>
#include <QPointer>

#include <functional>

class BriskenWorkspaceHost;
class ORHeatmapImageSavePanel;

// The export actions of the survey workspace: the toolbar's Export button and File > Export
// Report… open the sheet of export kinds, and each kind runs its own chain (the report wizard and
// the report builder, the quick report, the heat-map image, the CSV files).
//
// The panels that ask for a folder or a file are replaceable, so that tests and the picture tour
// can answer them without a native dialog.
class ORSurveyExportActions : public QObject {
    Q_OBJECT
public:
    explicit ORSurveyExportActions(BriskenWorkspaceHost* workspace, QObject* parent = nullptr);
    ~ORSurveyExportActions() override;

    // Connects the toolbar button and the menu item the workspace was handed.
    void attach();

    // The folder of a full report, the file of a quick export, the new folder of the CSV files;
    // an empty answer stops the chain.
    using PathPanel = std::function<QString(QWidget* parent, const QString& title, const QString& proposedName)>;
    void setReportFolderPanel(PathPanel panel) { reportFolderPanel_ = std::move(panel); }
    void setFilePanel(PathPanel panel) { filePanel_ = std::move(panel); }
    void setCsvFolderPanel(PathPanel panel) { csvFolderPanel_ = std::move(panel); }
    // Runs the current heat map's save panel (a modal run unless replaced); true when the user
    // chose a file. The panel keeps the file and the "Include legend" choice.
    using ImagePanelRunner = std::function<bool(ORHeatmapImageSavePanel& panel)>;
    void setImagePanelRunner(ImagePanelRunner runner) { imagePanelRunner_ = std::move(runner); }
    // Shown for a refusal or a failure (a message box unless replaced).
    void setAlert(std::function<void(QWidget*, const QString&)> alert) { alert_ = std::move(alert); }
    void setFileOpener(std::function<void(const QString&)> opener);

    // The Export button's action: the sheet of kinds, then the chosen kind's chain.
    void onToolbarItemButtonExport();
    bool exportAdvanced(bool open, bool clip);
    bool exportQuick(ORQuickExport::Kind kind, bool open, bool clip);
    bool exportSurveyToCSVFiles(bool open);

    // The windows of a running chain (none when none is shown).
    ORExportSheetWindow* sheet() const { return sheet_; }
    // The sheet shown while a quick report or a heat-map image is written (none otherwise).
    ORProgressSheet* quickProgressSheet() const { return quickSheet_.data(); }
    ORAdvancedExportSetupWindow* wizard() const { return wizard_; }
    ORAdvancedExportAction& reportAction() { return *report_; }

    ORExportMapViewSettings mapViewSettings() const;
    // What a quick report or a heat-map image of the map on screen is drawn from, taken on the
    // GUI thread before the work moves to a worker.
    ORQuickExport::Request quickRequest(ORQuickExport::Kind kind, const QString& path, bool clip, bool drawLegend) const;
    // The legend of the kind on screen, as the current heat map's image carries it: 192 x 30
    // points at `pixelRatio` pixels a point.
    QImage legendImage(double pixelRatio = 1.0) const;

signals:
    // The usage event of an export that has started (or, for CSV, that has been written).
    void reportStarted(const QString& reportType);
    void quickExportFinished(bool written, const QString& path);
    void csvExportFinished(bool written, const QString& folder);

private:
    void showAlert(const QString& message);

    // The workspace while its widget lives.
    BriskenWorkspaceHost* workspace() const { return workspaceWidget_ ? workspaceHost_ : nullptr; }
    BriskenWorkspaceHost* workspaceHost_ = nullptr;
    QPointer<QWidget> workspaceWidget_;
    std::unique_ptr<ORAdvancedExportAction> report_;
    std::unique_ptr<ORQuickExportRunner> quick_;
    QPointer<ORExportSheetWindow> sheet_;
    QPointer<ORProgressSheet> quickSheet_;
    QPointer<ORHeatmapImageSavePanel> imagePanel_;
    QPointer<ORAdvancedExportSetupWindow> wizard_;
    PathPanel reportFolderPanel_;
    PathPanel filePanel_;
    PathPanel csvFolderPanel_;
    ImagePanelRunner imagePanelRunner_;
    std::function<void(QWidget*, const QString&)> alert_;
    std::function<void(const QString&)> opener_;
    bool attached_ = false;
};
