/*
 * Runs one report export at a time: it gathers settings from the wizard, starts a builder and
 * shows its progress in a window. The builder reports on its own threads to a bridge, which queues
 * each call to onProgress or onFinished on this object's thread. A non-null builder_ means an
 * export is running; onFinished clears it, and until then start refuses. Cancelling only asks the
 * builder to stop.
 */
#include "ORAdvancedExportAction.h"

#include "BriskenLocalization.h"
#include "ExportProgressWindow.h"
#include "ORAdvancedExportReportFolder.h"
#include "ORAdvancedExportSetupWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

#include <mutex>

// Hears the builder on its threads and queues everything onto the action's thread; it forgets
// the action once that is gone, so a late callback finds nobody.
class ORAdvancedExportAction::Bridge : public ORAdvancedExportBuilderDelegate {
public:
    explicit Bridge(ORAdvancedExportAction* action) : action_(action) { }
    void detach()
    {
        // The same lock guards the callbacks, so once detach returns no further call can be queued
        // for the action.
        std::lock_guard lock(mutex_);
        action_ = nullptr;
    }
    void progressTotal(double total, double step, const QString& description) override
    {
        // The action is also the receiver of the queued call, so Qt drops calls still pending when
        // it is destroyed; that is why the plain pointer may be captured.
        std::lock_guard lock(mutex_);
        if (action_)
            QMetaObject::invokeMethod(action_, [a = action_, total, step, description] { a->onProgress(total, step, description); },
                                      Qt::QueuedConnection);
    }
    void exportFinished(const ORAdvancedExportResult& result) override
    {
        // The result is copied into the queued call, which runs after this function has returned.
        std::lock_guard lock(mutex_);
        if (action_)
            QMetaObject::invokeMethod(action_, [a = action_, result] { a->onFinished(result); }, Qt::QueuedConnection);
    }

private:
    std::mutex mutex_;
    QPointer<ORAdvancedExportAction> action_;
};

ORAdvancedExportAction::ORAdvancedExportAction(QWidget* window, QObject* parent) : QObject(parent), window_(window)
{
    opener_ = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

ORAdvancedExportAction::~ORAdvancedExportAction()
{
    // Order matters: detaching first means that callbacks made while the builder shuts down reach
    // nobody. The window goes last; if its parent already deleted it, the pointer is null and the
    // delete does nothing.
    if (bridge_)
        bridge_->detach();
    // The builder's destructor cancels and waits for its thread.
    builder_.reset();
    delete progress_.data();
}

ExportProgressWindow* ORAdvancedExportAction::progressWindow() const
{
    return progress_.data();
}

// Merges three sources: the wizard's options page, the map view's current settings (access point
// names, walls, units and the like) and the two flags passed in.
ORAdvancedExportDocumentSettings ORAdvancedExportAction::documentSettings(const ORAdvancedExportSetupWindow& wizard,
                                                                          const ORExportMapViewSettings& mapView, bool open,
                                                                          bool clip)
{
    const ORAdvancedExportOptionsView& o = *wizard.viewExportOptions;
    ORAdvancedExportDocumentSettings s;
    s.isTitlePage = o.checkBoxTittlePage->isChecked();
    s.isContentsPage = o.checkBoxContents->isChecked();
    s.isGeneralInfoPage = o.checkBoxGeneralInfo->isChecked();
    s.isDrawSurveyPath = o.checkBoxSurveyPath->isChecked();
    // A combo box without a selection has index -1, which would turn into a huge unsigned number;
    // it is read as 0.
    s.sampingPointsType = quint64(std::max(0, o.popupButtonSamplingPointsType->currentIndex()));
    s.isDrawAPMarkers = o.checkBoxAPsMarkers->isChecked();
    s.isDrawAPMarkersOtherLevels = o.checkBoxAPsMarkersOtherLevel->isChecked();
    s.apMarkersType = quint64(std::max(0, o.popupButtonAPsIndicatorsType->currentIndex()));
    s.isDrawAPTitles = o.checkBoxAPsTitles->isChecked();
    s.isDrawAPName = mapView.isShowAPName;
    s.isAPList = o.checkBoxAPsList->isChecked();
    s.isAPListOtherLevels = o.checkBoxAPsListOtherLevels->isChecked();
    s.isOpenResult = open;
    s.isClipSurveyed = clip;
    s.isShowDataBeetweenSamples = mapView.isShowDataBeetweenSamples;
    s.isShowMap = mapView.isShowMap;
    s.isShowMapWalls = mapView.isShowWalls;
    s.isMetrics = mapView.isMetrics;
    return s;
}

ORAdvancedExportReportInfo ORAdvancedExportAction::reportInfo(const ORAdvancedExportSetupWindow& wizard)
{
    const ORAdvancedExportTitlesView& t = *wizard.viewTitles;
    ORAdvancedExportReportInfo info;
    info.projectName = wizard.textFieldProjectTitle()->text();
    info.companyName = t.textFieldCompany->text();
    info.surveyorName = t.textFieldSurveyor->text();
    info.dateString = t.textFieldDate->text();
    info.logoImage = t.logoImage();
    info.customerName = t.textFieldCustomer->text();
    info.locationName = t.textFieldLocation->text();
    info.projectDescription = t.textFieldDesription->text();
    return info;
}

bool ORAdvancedExportAction::start(std::shared_ptr<BriskenSurveyProjectData> project, const ORAdvancedExportSetupWindow& wizard,
                                   const QString& folderPath, bool open, bool clip, BriskenError* error)
{
    if (builder_) {
        BriskenError::set(error, kBriskenErrorDomain, 30, localized("EXPORT_ALREADY_RUNNING", "A report is already being exported."));
        return false;
    }
    // The builder never replaces what the user keeps; ask before showing any progress.
    if (!ORAdvancedExportReportFolder::canReplaceDestination(folderPath, error))
        return false;

    // Kept local until the export has started, so each failure below leaves builder_ empty and
    // start can be called again.
    auto builder = std::make_unique<ORAdvancedExportBuilder>(documentSettings(wizard, mapView_, open, clip), reportInfo(wizard));
    builder->setExportProject(std::move(project));
    builder->setExportedSnapshots(wizard.selectedSnapshots());
    builder->setExportedVisualizations(wizard.selectedVisualizations());
    builder->setExportFolderPath(folderPath);
    builder->setLegendGradientType(mapView_.legendGradientType);
    builder->setFrequencyBandColors(mapView_.frequencyBandColors);
    if (translator_)
        builder->setVendorTanslator(translator_);
    if (dataScale_)
        builder->setDataScale(dataScale_);
    // Each run gets its own bridge; cutting off the old one keeps late callbacks of an earlier
    // export out of this one.
    if (bridge_)
        bridge_->detach();
    bridge_ = std::make_shared<Bridge>(this);
    builder->setProgressDelegate(bridge_);

    // The window is reused between runs and connected once, when created. It is made anew if
    // something deleted it meanwhile.
    if (!progress_) {
        progress_ = new ExportProgressWindow(window_);
        progress_->setWindowModality(Qt::WindowModal);
        connect(progress_, &QDialog::rejected, this, &ORAdvancedExportAction::cancel);
    }
    progress_->reset();
    // On failure the bridge is detached and the local builder is destroyed on return; the progress
    // window has not been opened yet.
    if (!builder->startExport(error)) {
        bridge_->detach();
        return false;
    }
    // Callbacks are queued, so even an export that ends at once cannot reach onFinished before
    // builder_ is set and the window is open.
    builder_ = std::move(builder);
    // Returns at once, unlike exec, so the event loop keeps delivering progress.
    progress_->open();
    emit reportStarted(QStringLiteral("Advanced"));
    return true;
}

void ORAdvancedExportAction::cancel()
{
    if (builder_)
        builder_->cancelExport();
}

void ORAdvancedExportAction::onProgress(double total, double step, const QString& description)
{
    // The window may be gone; listeners of the signal are still told.
    if (progress_)
        progress_->setProgress(total, step, description);
    emit progressChanged(total, step, description);
}

void ORAdvancedExportAction::onFinished(const ORAdvancedExportResult& result)
{
    // Accepted rather than rejected, since rejecting would call cancel. After the user's own
    // Cancel the window is already hidden and is left as it is.
    if (progress_ && progress_->isVisible())
        progress_->done(QDialog::Accepted);
    // The export thread has sent its last word; joining it here is short.
    builder_.reset();
    // The builder is released before this and the signal below, so a listener may start the next
    // export right away. The result stays valid because the queued call holds its own copy.
    if (!result.pdfPathToOpen.isEmpty() && opener_)
        opener_(result.pdfPathToOpen);
    emit exportFinished(result);
}
