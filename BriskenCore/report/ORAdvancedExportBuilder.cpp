/*
 * Runs one report export on its own thread: it renders heat maps per snapshot, lays out the pages
 * around them, writes the PDF into a staging folder and commits that folder. startExport checks
 * and prepares under locks, then threadBody copies the configuration into a Run and hands it to
 * runExport, which calls render for each map. The map maker answers through heatMapDone and
 * progressChangedToValue, and buildAndWait turns that into a blocking call. Configuration,
 * progress, delegate, build state and thread each have their own mutex, and the delegate is called
 * with none of them held. Cancelling is cooperative: loops test isCancelled() and unwind.
 */
#include "ORAdvancedExportBuilder.h"

#include "ORAdvancedExportText.h"
#include "BriskenFormatting.h"
#include "BriskenLocalization.h"
#include "BriskenMapImage.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenVisualization.h"
#include "ORAdvancedExportCalculationState.h"
#include "ORAdvancedExportContents.h"
#include "ORAdvancedExportDocument.h"
#include "ORAdvancedExportDocumentStructure.h"
#include "ORAdvancedExportHeatMapMakerAdapter.h"
#include "ORAdvancedExportMapPageSeries.h"
#include "ORAdvancedExportMapSettings.h"
#include "ORAdvancedExportPageFactory.h"
#include "ORAdvancedExportPathBuilder.h"
#include "ORAdvancedExportReportFolder.h"
#include "ORAdvancedExportScale.h"
#include "ORBriskenAdvancedExportBuildingInfoPage.h"
#include "ORBriskenAdvancedExportBuildingTablePagePage.h"
#include "ORBriskenAdvancedExportBuildingsProjectInfoPage.h"
#include "ORBriskenAdvancedExportContentsPage.h"
#include "ORBriskenAdvancedExportOtherAreasInfoPage.h"
#include "ORBriskenAdvancedExportProjectInfoPage.h"
#include "ORBriskenAdvancedExportProjectTablePagePage.h"
#include "ORBriskenAdvancedExportSnapshotInfoPage.h"
#include "ORBriskenAdvancedExportTitlePage.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"
#include "ORBriskenAdvancedExportZoneInfoPage.h"
#include "ORBriskenAdvancedExportZoneTablePagePage.h"
#include "ORBriskenHeatMapMaker.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QLocale>
#include <QTemporaryFile>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using Kind = ORAdvancedExportPageKind;
using ZonePtr = std::shared_ptr<BriskenSurveyZone>;
using BuildingPtr = std::shared_ptr<BriskenSurveyBuilding>;


// Writes to stderr. The text that qPrintable converts lives in a temporary until the end of the
// full expression, so it has to be used inside the call and not stored in a pointer first.
void logLine(const char* function, const QString& text)
{
    std::fprintf(stderr, "%s %s\n", function, qPrintable(text));
}

// A key the entry lacks gives an invalid QVariant, whose toBool() is false, so an option that is
// not mentioned counts as switched off.
bool flag(const QVariantMap& entry, const char* key)
{
    return entry.value(QString::fromLatin1(key)).toBool();
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Compares addresses, not contents: two snapshots with equal data are still different entries.
// Takes a raw pointer so a caller needs no shared_ptr of its own.
template <class T>
bool containsPointer(const QList<std::shared_ptr<T>>& list, const T* item)
{
    for (const auto& entry : list) {
        if (entry.get() == item)
            return true;
    }
    return false;
}

}

// The state of one run of the export thread.
struct ORAdvancedExportBuilder::Run {
    // The fields down to the measurer are copied from the builder under configMutex_ when the
    // thread starts. The setters replace the builder's members, so calling one later does not
    // change these copies during a run.
    std::shared_ptr<BriskenSurveyProjectData> project;
    QList<SnapshotPtr> exportedSnapshots;
    QList<QVariantMap> visualizations;
    ORAdvancedExportDocumentSettings settings;
    ORAdvancedExportReportInfo info;
    quint64 frequencyBandColors = 0;
    std::shared_ptr<const DeviceMacToVendorsTranslator> vendorTanslator;
    ORAdvancedExportMapMakerPtr maker;
    ORAdvancedExportDataScalePtr dataScale;
    std::shared_ptr<ORAdvancedExportPageFactory> factory;
    ORAdvancedExportTextMeasurerPtr measurer;
    QString folder; // the staging folder the report is written into

    // Holds the laid-out pages by shared pointer. The page maps below keep bare pointers to the
    // same pages, so a page has to go into the document to stay alive for as long as they are
    // used.
    ORAdvancedExportDocument document;
    // Shared because the map series report and the pages themselves refer to the same map while it
    // is still being filled; a page registered later is found through every copy of this pointer.
    std::shared_ptr<ORAdvancedExportPageMap> pageMap = std::make_shared<ORAdvancedExportPageMap>();
    ORAdvancedExportNamedPages zonePagesByName;
    // Keyed by the address of the zone. The building and Other Areas steps use it to find the info
    // page of a group's first zone, and with it the place where the group's own page goes.
    QHash<const void*, ORBriskenAdvancedExportPage*> zonePages;
    std::shared_ptr<ORAdvancedExportDocumentStructure> structure;
    ORAdvancedExportPathBuilder pathBuilder;
    // Gathered zone by zone in the order of the zone loop, which is the order the general
    // information page receives them in.
    QList<SnapshotPtr> allExportedSnapshots;
    // What the snapshots' map pages share, their records among it.
    std::shared_ptr<ORAdvancedExportMapPageSeries::Report> mapReport;
    // Set when the export cannot go on (its reason in result.errorMessage).
    bool failed = false;
    // Keyed by the zone's address and filled at the end of each zone's turn, so snapshotsOfZones
    // gives full answers only after the zone loop.
    QHash<const void*, QList<SnapshotPtr>> exportedSnapshotsOfZone;
    ORAdvancedExportResult result;

    // Files the page under its path items, so colontitleItems must be set before this is called;
    // otherwise the page lands under an empty key.
    void registerPage(ORBriskenAdvancedExportPage* page) { pageMap->insert(page->colontitleItems, page); }
    QList<SnapshotPtr> snapshotsOfZones(const QList<ZonePtr>& zones) const
    {
        // Joins the lists in the order of the zones given. A zone with no entry adds nothing,
        // because QHash::value returns an empty list for an unknown key.
        QList<SnapshotPtr> snapshots;
        for (const auto& zone : zones)
            snapshots.append(exportedSnapshotsOfZone.value(zone.get()));
        return snapshots;
    }
};

// The data scale, page factory and text measurer get defaults here, and their setters ignore null,
// so a run can use all three without testing them. The map maker has no default yet; startExport
// creates one if none was set.
ORAdvancedExportBuilder::ORAdvancedExportBuilder(const ORAdvancedExportDocumentSettings& documentSettings,
                                                 const ORAdvancedExportReportInfo& reportInfo)
    : documentSettings_(documentSettings)
    , reportInfo_(reportInfo)
    , dataScale_(std::make_shared<ORAdvancedExportDataScale>())
    , pageFactory_(std::make_shared<ORAdvancedExportPageFactory>())
    , measurer_(ORAdvancedExportTextMeasurer::standardMeasurer())
{
}

// The order matters. The cancel lets the thread leave its loops, the wait joins it, and only then
// is the maker told to forget its delegate. The maker holds a plain pointer to this object and may
// outlive it through another owner, so a callback after destruction would reach freed memory.
ORAdvancedExportBuilder::~ORAdvancedExportBuilder()
{
    cancelExport();
    waitUntilFinished();
    ORAdvancedExportMapMakerPtr maker;
    {
        std::lock_guard lock(configMutex_);
        maker = maker_;
    }
    if (maker) {
        maker->setDelegate(nullptr);
        maker->cancelBuildingHeatmap();
    }
}

// ---- configuration

void ORAdvancedExportBuilder::setExportProject(std::shared_ptr<BriskenSurveyProjectData> project)
{
    std::lock_guard lock(configMutex_);
    exportProject_ = std::move(project);
}

void ORAdvancedExportBuilder::setExportedSnapshots(const QList<SnapshotPtr>& snapshots)
{
    std::lock_guard lock(configMutex_);
    exportedSnapshots_ = snapshots;
}

void ORAdvancedExportBuilder::setExportedVisualizations(const QList<QVariantMap>& visualizations)
{
    std::lock_guard lock(configMutex_);
    exportedVisualizations_ = visualizations;
}

// Read once, in startExport, when the report folder is prepared. A path set while an export runs
// is used by the next one.
void ORAdvancedExportBuilder::setExportFolderPath(const QString& path)
{
    std::lock_guard lock(configMutex_);
    exportFolderPath_ = path;
}

// reportProgress looks the delegate up at every call, while threadBody takes its copy at the start
// for exportFinished. A delegate replaced in mid-run therefore hands over the progress calls, but
// the final result still goes to the one set when the thread began.
void ORAdvancedExportBuilder::setProgressDelegate(std::shared_ptr<ORAdvancedExportBuilderDelegate> delegate)
{
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

void ORAdvancedExportBuilder::setFrequencyBandColors(quint64 scheme)
{
    std::lock_guard lock(configMutex_);
    frequencyBandColors_ = scheme;
}

void ORAdvancedExportBuilder::setVendorTanslator(std::shared_ptr<const DeviceMacToVendorsTranslator> translator)
{
    std::lock_guard lock(configMutex_);
    vendorTanslator_ = std::move(translator);
}

void ORAdvancedExportBuilder::setMapMaker(ORAdvancedExportMapMakerPtr maker)
{
    std::lock_guard lock(configMutex_);
    maker_ = std::move(maker);
}

// Null is ignored and the present scale stays, because renderMap uses the scale without a test.
// setPageFactory and setTextMeasurer keep the same rule.
void ORAdvancedExportBuilder::setDataScale(ORAdvancedExportDataScalePtr dataScale)
{
    std::lock_guard lock(configMutex_);
    if (dataScale)
        dataScale_ = std::move(dataScale);
}

void ORAdvancedExportBuilder::setPageFactory(std::shared_ptr<ORAdvancedExportPageFactory> factory)
{
    std::lock_guard lock(configMutex_);
    if (factory)
        pageFactory_ = std::move(factory);
}

void ORAdvancedExportBuilder::setTextMeasurer(ORAdvancedExportTextMeasurerPtr measurer)
{
    std::lock_guard lock(configMutex_);
    if (measurer)
        measurer_ = std::move(measurer);
}

quint64 ORAdvancedExportBuilder::legendGradientType() const
{
    std::lock_guard lock(configMutex_);
    return visualizationSettings_.legendGradientType();
}

void ORAdvancedExportBuilder::setLegendGradientType(quint64 type)
{
    std::lock_guard lock(configMutex_);
    visualizationSettings_.setLegendGradientType(type);
}

// Each output pointer may be null, and that colour is then skipped, so a caller can ask for a
// single band.
void ORAdvancedExportBuilder::colorsForFrequencyBandScheme(quint64, QColor* color24, QColor* color5, QColor* color6)
{
    // Every scheme gives the same three colours.
    if (color24)
        *color24 = QColor(255, 59, 48);
    if (color5)
        *color5 = QColor(21, 216, 28);
    if (color6)
        *color6 = QColor(30, 52, 255);
}

// Estimates the renders ahead, for the progress display. An exported kind costs one step per
// snapshot, three more for bands and one more per selected access point: two snapshots with five
// BSSIDs each and both options on give 2 * (1 + 3 + 5) = 18. It is an upper figure, since bands
// without networks and kinds a snapshot has no data for are counted here but not rendered.
quint64 ORAdvancedExportBuilder::totalStepsCount(const QList<SnapshotPtr>& snapshots, const QList<QVariantMap>& visualizations)
{
    quint64 total = 0;
    // The position in the list is the visualization type itself, so the list must keep its order.
    // Both bounds are needed: a short list ends the count early, and entries past the known types
    // are ignored.
    for (int kind = 0; kind < kORVisualizationTypeCount && kind < visualizations.size(); ++kind) {
        const QVariantMap& entry = visualizations.at(kind);
        if (!flag(entry, "export"))
            continue;
        for (const SnapshotPtr& snapshot : snapshots) {
            total += 1;
            if (flag(entry, "perFreqBand"))
                total += 3;
            if (flag(entry, "perAPs") && snapshot)
                total += static_cast<quint64>(snapshot->selectedNetworksBSSIDs().value_or(QStringList()).size());
        }
    }
    return total;
}

// ---- running

bool ORAdvancedExportBuilder::startExport(BriskenError* error)
{
    // Held for the whole start, so two callers cannot both find running_ false and each launch a
    // thread.
    std::lock_guard threadLock(threadMutex_);
    if (running_.load()) {
        // A second thread would work on the same document, maker and folder.
        BriskenError::set(error, kBriskenErrorDomain, 30, localized("EXPORT_ALREADY_RUNNING", "A report is already being exported."));
        return false;
    }
    // A finished run leaves its thread object joinable until someone joins it. Assigning a new
    // std::thread over a joinable one calls std::terminate, so the old one is collected first;
    // running_ is already false, so this wait is short.
    if (exportThread_.joinable())
        exportThread_.join();
    std::unique_lock configLock(configMutex_);
    if (!exportProject_) {
        BriskenError::set(error, kBriskenErrorDomain, 31, localized("EXPORT_NO_PROJECT", "There is no project to report."));
        return false;
    }
    // Prepared before the thread exists, so a folder that cannot be used is reported to the caller
    // directly through `error`. folder_ is replaced only after prepare succeeds, and not during a
    // run, which lets the export thread use it without a lock.
    auto folder = std::make_unique<ORAdvancedExportReportFolder>(exportFolderPath_);
    if (!folder->prepare(error))
        return false;
    folder_ = std::move(folder);
    if (exportProject_->isPredictiveProject())
        reportStyle_.store(1);
    // A maker created here is kept in maker_ and serves later exports as well.
    if (!maker_)
        maker_ = std::make_shared<ORAdvancedExportHeatMapMakerAdapter>(ORBriskenHeatMapMaker::create());
    ORAdvancedExportMapMakerPtr maker = maker_;
    configLock.unlock();
    // Outside the configuration lock: the maker's own lock is held while it calls back.
    maker->setDelegate(this);
    // The old cancel mark is cleared before the run becomes visible, and running_ is set before
    // the thread is created. In the other order a very short run could clear running_ first and
    // leave it stuck at true.
    cancelled_.store(false);
    running_.store(true);
    exportThread_ = std::thread([this] { threadBody(); });
    return true;
}

// Returns at once when nothing runs, so a stray call leaves no mark behind. Otherwise it sets the
// mark first, then stops the maker, then wakes buildAndWait. The mark has to come first: a waiter
// that wakes up tells a cancel from a finished build by looking at it.
void ORAdvancedExportBuilder::cancelExport()
{
    std::lock_guard threadLock(threadMutex_);
    if (!running_.load())
        return;
    cancelled_.store(true);
    // The pointer is copied out so the maker is called without configMutex_. The maker can hold
    // its own lock while calling back, and two locks taken in opposite orders by two threads could
    // block both.
    ORAdvancedExportMapMakerPtr maker;
    {
        std::lock_guard lock(configMutex_);
        maker = maker_;
    }
    if (maker)
        maker->cancelBuildingHeatmap();
    // heatmapBuildCompleted_ is set here without any map being ready; it only ends the wait.
    // buildAndWait then sees the cancel mark and returns false.
    std::lock_guard lock(buildMutex_);
    heatmapBuildCompleted_ = true;
    buildCondition_.notify_all();
}

bool ORAdvancedExportBuilder::isExporting() const
{
    return running_.load();
}

// threadMutex_ stays locked during the join, so startExport and cancelExport called from other
// threads block until the run is over. To stop an export early, cancel first and then wait, as the
// destructor does. The thread id test keeps the export thread, for instance inside exportFinished,
// from joining itself.
void ORAdvancedExportBuilder::waitUntilFinished()
{
    std::lock_guard threadLock(threadMutex_);
    if (exportThread_.joinable() && exportThread_.get_id() != std::this_thread::get_id())
        exportThread_.join();
}

// The maker's answer that a build is over. The flag is set under buildMutex_, so the waiting
// thread cannot miss the change between testing the flag and going to sleep.
void ORAdvancedExportBuilder::heatMapDone()
{
    std::lock_guard lock(buildMutex_);
    heatmapBuildCompleted_ = true;
    buildCondition_.notify_all();
}

// Makes the maker's asynchronous build look like one blocking call on the export thread. Returns
// true when the maker has answered and no cancel came, false only for a cancel. The maker must
// have been configured before.
bool ORAdvancedExportBuilder::buildAndWait()
{
    ORAdvancedExportMapMakerPtr maker;
    {
        std::lock_guard lock(configMutex_);
        maker = maker_;
    }
    {
        // Cleared before the build starts, so an answer given inside start is never lost.
        std::lock_guard lock(buildMutex_);
        heatmapBuildCompleted_ = false;
    }
    // Tested after the flag is cleared. A cancel that came earlier may have set the flag just
    // before it was wiped, and this test catches it before a useless build starts.
    if (isCancelled())
        return false;
    // Called with no builder lock held: a maker that answers inside this call enters heatMapDone,
    // which takes buildMutex_ itself.
    maker->startBuildingHeatmap();
    {
        // The wait runs in slices of 10 ms and tests both conditions again after each, so a cancel
        // is noticed soon even without a notification, and a spurious wake-up does no harm.
        std::unique_lock lock(buildMutex_);
        while (!heatmapBuildCompleted_ && !isCancelled())
            buildCondition_.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (isCancelled()) {
        maker->cancelBuildingHeatmap();
        return false;
    }
    return true;
}

// Copies the delegate under the lock and calls it outside, so a delegate may replace itself from
// within the callback. The local shared_ptr keeps the old one alive until the call returns.
void ORAdvancedExportBuilder::reportProgress(double total, double current, const QString& description)
{
    std::shared_ptr<ORAdvancedExportBuilderDelegate> delegate;
    {
        std::lock_guard lock(delegateMutex_);
        delegate = delegate_;
    }
    if (delegate)
        delegate->progressTotal(total, current, description);
}

// Turns the progress x of one map, 0 to 100, into progress of the whole export: finished steps
// count in full and the current one by its share. With 4 steps, 1 done and x = 50 the result is 25
// + 12.5 = 37.5.
void ORAdvancedExportBuilder::progressChangedToValue(double x)
{
    double overall = 0;
    QString text;
    {
        std::lock_guard lock(progressMutex_);
        // At least 1, so an export with no counted steps does not divide by zero.
        const double total = static_cast<double>(std::max<quint64>(1, totalStepsCount_));
        overall = static_cast<double>(currentStep_) / total * 100.0 + x / total;
        text = currentProgressDescription_;
        // The average is zero until a first step has finished, and until then no remaining time is
        // shown.
        if (stepAverageTime_ > 0) {
            const double remaining =
                stepAverageTime_ * (static_cast<double>(totalStepsCount_) + (100.0 - x) / 100.0 - static_cast<double>(currentStep_));
            const QString time = timeStringFromTimeInterval(remaining);
            if (!time.isEmpty())
                text = QStringLiteral("%1%2%3 %4").arg(text, localized("MODES_SEPARATOR_SYMBOLS", " • "), time,
                                                       localized("EXPORT_REMAINING_STR", "remaining"));
        }
    }
    // Called after progressMutex_ is released, so a slow delegate does not hold up the export
    // thread when it next needs the step counters.
    reportProgress(overall, x, text);
}

void ORAdvancedExportBuilder::finishStep()
{
    std::lock_guard lock(progressMutex_);
    const double n = static_cast<double>(currentStep_);
    const qint64 now = nowMs();
    // Seconds since the previous finished step, or since the start of the export for the first. It
    // covers everything done in between, saving the image included, and not the rendering alone.
    const double d = static_cast<double>(now - lastStepTimeMs_) / 1000.0;
    stepAverageTime_ = (n * stepAverageTime_ + d) / (n + 1);
    lastStepTimeMs_ = now;
}

// The body of the export thread. It takes a private copy of the configuration, runs the export,
// settles the result and reports it. Every way out of runExport is a plain return with the outcome
// in run.result, so the steps after it are reached on success, failure and cancel alike.
void ORAdvancedExportBuilder::threadBody()
{
    Run run;
    std::shared_ptr<ORAdvancedExportBuilderDelegate> delegate;
    {
        std::lock_guard lock(configMutex_);
        run.project = exportProject_;
        run.exportedSnapshots = exportedSnapshots_;
        run.visualizations = exportedVisualizations_;
        run.settings = documentSettings_;
        run.info = reportInfo_;
        run.frequencyBandColors = frequencyBandColors_;
        run.vendorTanslator = vendorTanslator_;
        run.maker = maker_;
        run.dataScale = dataScale_;
        run.factory = pageFactory_;
        run.measurer = measurer_;
    }
    {
        std::lock_guard lock(delegateMutex_);
        delegate = delegate_;
    }
    run.folder = folder_->stagingPath();
    run.document.setTextMeasurer(run.measurer);
    // Nothing reads the links back after the write; a long report need not hold them.
    run.document.setKeepsWrittenLinks(false);

    // Taken before any map is calculated and put back once runExport returns, before the delegate
    // hears of the result. It may be null, and then there is nothing to restore.
    const auto state = ORAdvancedExportCalculationState::preservedPredictiveCalculationState(run.project, run.exportedSnapshots);
    QElapsedTimer total;
    total.start();
    runExport(run);
    run.result.timings.total = static_cast<double>(total.nsecsElapsed()) / 1e9;
    if (state)
        state->restore();

    // A cancel that comes once the report is in its folder is too late to undo it: the report is
    // there, so the export succeeded (and says so, rather than "cancelled" beside a finished report).
    if (isCancelled() && !run.result.succeeded)
        run.result.cancelled = true;
    // runExport sets succeeded only after the folder was committed, so a failed or cancelled run
    // drops the staging folder with whatever maps it already holds.
    if (!run.result.succeeded)
        folder_->discard();
    if (delegate)
        delegate->exportFinished(run.result);
    // Cleared last. While exportFinished runs, isExporting() still answers true and startExport
    // refuses, so a delegate cannot begin the next export from inside that callback.
    running_.store(false);
}

namespace {

// Places the continuation pages of a table after `first`, which sits at `index`: each new page
// starts where the rows placed so far end. A page that can take no row ends the series, so a
// table can never make pages without end.
template <class MakePage>
void placeContinuationPages(ORAdvancedExportDocument& document, qsizetype index, quint64 placed, quint64 rows, MakePage makePage)
{
    // Example: a table of 25 rows whose first page took 10. makePage(10) takes 12, makePage(22)
    // takes the last 3, and the loop ends at 25. `next` moves on with each page, so the pages stay
    // in row order directly behind the first one.
    qsizetype next = index + 1;
    while (placed < rows) {
        auto page = makePage(placed);
        const quint64 taken = page->numberOfRowfcanDraw();
        if (taken == 0)
            break;
        document.insertPage(page, next++);
        placed += taken;
    }
}

}

// Pages are made from the inside out: maps, then the snapshot's info page, the zone's, the general
// information, the buildings and finally the contents. An outer page shows or links what lies
// inside it, so it is made later and inserted at an index in front. The early returns leave
// run.result.succeeded false, which threadBody reads as a run to discard.
void ORAdvancedExportBuilder::runExport(Run& run)
{
    {
        std::lock_guard lock(configMutex_);
        // Every export starts from what the user saved.
        visualizationSettings_.resetSettings();
        visualizationSettings_.applySettings();
        troubleSettings_.resetSettings();
        troubleSettings_.applySettings();
    }
    {
        // All progress values start again together under the lock, since the maker's progress
        // calls read them as a group.
        std::lock_guard lock(progressMutex_);
        lastStepTimeMs_ = nowMs();
        stepAverageTime_ = 0;
        totalStepsCount_ = totalStepsCount(run.exportedSnapshots, run.visualizations);
        currentStep_ = 0;
    }
    const quint64 style = reportStyle_.load();
    // One legend for every map page, shared by them rather than made for each.
    const QGradientStops legendStops =
        legendGradientForType(static_cast<int>(visualizationSettings_.legendGradientType()), 1).value_or(QGradientStops());
    {
        // The map pages are not kept as objects but as records in a temporary file, which keeps
        // memory low in a long report. QTemporaryFile fills in the XXXXXX and removes the file
        // when the last owner lets go; the report object shares ownership for as long as the
        // series need it.
        auto records = std::make_shared<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("brisken-report-maps-XXXXXX")));
        if (!records->open()) {
            run.result.errorMessage = localized("EXPORT_MAP_RECORDS_NOT_WRITTEN_TEMPLATE", "The report's maps could not be kept for writing: %1").arg(records->errorString());
            logLine(__func__, run.result.errorMessage);
            return;
        }
        auto report = std::make_shared<ORAdvancedExportMapPageSeries::Report>();
        report->records = records;
        report->factory = run.factory;
        report->pageMap = run.pageMap;
        report->legendStops = legendStops;
        colorsForFrequencyBandScheme(run.frequencyBandColors, &report->color2GHZ, &report->color5GHZ, &report->color6GHZ);
        report->reportStyle = style;
        report->listsCurrentLevel = run.settings.isAPList;
        report->listsOtherLevels = run.settings.isAPListOtherLevels;
        report->project = run.project;
        report->vendorTranslator = run.vendorTanslator;
        report->measurer = run.measurer;
        run.mapReport = report;
    }
    const QList<ZonePtr> exportedZones = ORAdvancedExportDocumentStructure::exportedZonesForSnapshots(run.exportedSnapshots);
    const QList<BuildingPtr> buildings = ORAdvancedExportDocumentStructure::buildingsForZones(exportedZones);
    const QString projectName = run.info.projectName.isNull() ? QStringLiteral("") : run.info.projectName;
    run.structure = std::make_shared<ORAdvancedExportDocumentStructure>(projectName, run.project->zonesNames(), exportedZones,
                                                                        buildings, run.exportedSnapshots);
    ORAdvancedExportDocumentStructure& structure = *run.structure;
    // Set only now because the structure is made after the report object. Each series receives
    // this same report, so it has to be complete before the zone loop creates the first one.
    run.mapReport->structure = run.structure;
    const QList<BuildingPtr> orderedBuildings = structure.orderedBuildings();
    const QList<ZonePtr> otherZones = structure.orderedOtherZones();

    if (run.settings.isTitlePage) {
        auto title = run.factory->make<ORBriskenAdvancedExportTitlePage>(Kind::Title);
        title->projectName = QLocale().toUpper(projectName);
        title->companyName = run.info.companyName;
        title->surveyorName = run.info.surveyorName;
        title->dateString = run.info.dateString;
        title->logoImage = run.info.logoImage;
        title->reportStyle = style;
        run.document.insertPage(title, 0);
    }
    // 1 behind a title page, otherwise 0. Remembered now because the general information page is
    // made after the zones but stands in front of them.
    const qsizetype generalInfoIndex = run.document.pageCount();

    // ---- zones
    for (const ZonePtr& zone : structure.orderedExportedZones()) {
        const BuildingPtr building = zone->parentBuilding();
        // A zone without a building, or in the one that isFreeZones() marks, is not a level. It is
        // counted among the other areas, both in the progress text and in the image titles.
        const bool isLevel = building && !building->isFreeZones();
        QString progressLine;
        if (isLevel) {
            const auto levels = structure.orderedZonesForBuilding(building);
            qsizetype levelIndex = levels.indexOf(zone);
            if (levelIndex < 0) {
                logLine(__func__, QStringLiteral("Not found zone in building"));
                levelIndex = 0;
            }
            progressLine = localized("EXPORT_PROGRESS_LEVELS_TEMPLATE", "Levels %ld of %ld");
            // The first replacement removes the first %ld, so the same search then finds the
            // second. For the second of three levels the text becomes "Levels 2 of 3".
            progressLine.replace(progressLine.indexOf(QStringLiteral("%ld")), 3, QString::number(levelIndex + 1));
            progressLine.replace(progressLine.indexOf(QStringLiteral("%ld")), 3, QString::number(levels.size()));
            if (orderedBuildings.size() > 1) {
                qsizetype buildingIndex = orderedBuildings.indexOf(building);
                if (buildingIndex < 0) {
                    logLine(__func__, QStringLiteral("Not found building"));
                    buildingIndex = 0;
                }
                QString buildingsLine = localized("EXPORT_PROGRESS_BUILDINGS_TEMPLATE", "Buildings %ld of %ld");
                buildingsLine.replace(buildingsLine.indexOf(QStringLiteral("%ld")), 3, QString::number(buildingIndex + 1));
                buildingsLine.replace(buildingsLine.indexOf(QStringLiteral("%ld")), 3, QString::number(orderedBuildings.size()));
                progressLine += localized("MODES_SEPARATOR_SYMBOLS", " • ") + buildingsLine;
            }
        } else {
            qsizetype zoneIndex = otherZones.indexOf(zone);
            progressLine = localized("EXPORT_PROGRESS_ZONES_TEMPLATE", "Zone %ld of %ld");
            progressLine.replace(progressLine.indexOf(QStringLiteral("%ld")), 3, QString::number(std::max<qsizetype>(0, zoneIndex) + 1));
            progressLine.replace(progressLine.indexOf(QStringLiteral("%ld")), 3, QString::number(otherZones.size()));
        }
        const QString zoneTitle = QStringLiteral("%1/%2").arg(isLevel ? building->name() : ORAdvancedExportDocumentStructure::otherAreasTitle(),
                                                              zone->name());
        const QString zoneNumber = structure.numberStringForZone(zone);
        const QStringList zoneItems = structure.pagePathItemsForZone(zone);
        // The place of the zone's info page, taken before its snapshots add theirs. The page is
        // made after them because it needs their finished list and pages.
        const qsizetype zoneIndex = run.document.pageCount();
        QList<SnapshotPtr> zoneSnapshots;
        ORAdvancedExportNamedPages snapshotPages;

        for (const SnapshotPtr& snapshot : zone->snapshots()) {
            // Walks the zone's own list and keeps the chosen snapshots, so the report follows the
            // zone's order and not the order of selection.
            if (!containsPointer(run.exportedSnapshots, snapshot.get()))
                continue;
            // Leaves the snapshot loop only. After a cancel the layout code below still runs with
            // what it has, and the check before writing drops the document.
            if (isCancelled() || run.failed)
                break;
            if (building)
                building->resetCalculatedData();
            zoneSnapshots.append(snapshot);

            // ---- snapshot step
            const qsizetype snapshotIndex = run.document.pageCount();
            quint64 visualizationNumber = 0;
            const QStringList snapshotItems = structure.pagePathItemsForSnapshot(snapshot);
            const QString snapshotNumber = structure.numberStringForSnapshot(snapshot);
            const std::optional<QStringList> selected = snapshot->selectedNetworksBSSIDs();
            const bool otherLevels = style == 1 && building && !building->isFreeZones() && run.settings.isAPListOtherLevels;
            // Collects this snapshot's maps. It goes into the document as one entry that later
            // draws several pages, and all series share the report object made above.
            auto series = std::make_shared<ORAdvancedExportMapPageSeries>(run.mapReport, snapshot, otherLevels);
            for (int kind = 0; kind < kORVisualizationTypeCount; ++kind) {
                if (isCancelled() || run.failed)
                    break;
                if (kind >= run.visualizations.size())
                    continue;
                const QVariantMap& entry = run.visualizations.at(kind);
                // A kind is rendered when it passes every test here: it is in the list, suits a
                // predictive snapshot, is marked for export and has data. A kind that fails one is
                // skipped before it uses up a number.
                if (snapshot->isPredictive() && !visualizationEnabledInPredictive(static_cast<quint64>(kind)))
                    continue;
                if (!flag(entry, "export") || !snapshot->hasDataForVisualization(kind))
                    continue;

                const QString name = ORAdvancedExportScale::currentReportNameForVisualization(kind);
                const QString folder = run.pathBuilder.visualizationPathForSnapshot(snapshot, name, run.folder);
                BriskenError folderError;
                // A folder that cannot be made costs this kind alone: the reason goes to the
                // warnings and the export goes on with the next kind.
                if (!ORAdvancedExportPathBuilder::createDirectoryAtPath(folder, &folderError)) {
                    logLine(__func__, folderError.message);
                    run.result.warnings.append(folderError.message);
                    continue;
                }
                const QString fileName = ORAdvancedExportPathBuilder::pngFileNameForVisualizationName(name);
                // Counts the maps that get a page, the band maps further down included. The maps
                // per access point are saved as files only and do not raise it. The final count
                // goes to the snapshot's info page.
                visualizationNumber += 1;
                // Locked because progressChangedToValue reads the description under the same mutex
                // and may be called while a map is being built.
                auto setStep = [&](const QString& text) {
                    std::lock_guard lock(progressMutex_);
                    currentProgressDescription_ = QStringLiteral("%1\n%2").arg(text, progressLine);
                };
                setStep(QStringLiteral("%1/%2/%3").arg(zoneTitle, snapshot->name(), name));
                if (isCancelled())
                    break;

                // Saves a rendered map; a file that cannot be written leaves the image with its page.
                auto saveMap = [&](ORAdvancedExportVisualizationRenderResult& rendered, const QString& file,
                                   ORAdvancedExportMapPageSeries::Map* map, QImage* keptImage) {
                    if (isCancelled())
                        return;
                    const QString path = run.pathBuilder.visualizationImagePathForFileName(file, folder);
                    BriskenError error;
                    QElapsedTimer timer;
                    timer.start();
                    const bool saved = ORAdvancedExportPathBuilder::saveImageToPath(rendered.image, path, &error);
                    run.result.timings.png += static_cast<double>(timer.nsecsElapsed()) / 1e9;
                    if (saved) {
                        // The path is noted only when the file was really written; a map record
                        // without a path relies on the kept image instead.
                        if (map)
                            map->imagePath = path;
                    } else {
                        logLine(__func__, error.message);
                        run.result.warnings.append(error.message);
                        // QImage shares its pixels between copies, so this costs no second bitmap,
                        // and the image survives the release below. Maps per access point pass
                        // null here, so a failed write leaves them with a warning only.
                        if (keptImage)
                            *keptImage = rendered.image;
                    }
                    // Frees the pixels as soon as they are on disk. An export can make hundreds of
                    // full-size maps, and holding them until the PDF is written would use memory
                    // for all of them at once.
                    rendered.image = QImage();
                };
                const QString perAPsFolder = flag(entry, "perAPs")
                    ? ORAdvancedExportPathBuilder::relativePathForPath(folder, run.folder)
                    : QString();
                // The map's page and its access-point tables are made when the report is drawn;
                // until then the series keeps a record of them.
                auto addMapPage = [&](ORAdvancedExportVisualizationRenderResult& rendered, const QString& caption,
                                      const QString& file, const std::optional<QStringList>& bssids) {
                    // visualizationNumber is captured by reference and read here, so it must be
                    // raised before addMapPage is called, as both callers do.
                    ORAdvancedExportMapPageSeries::Map map;
                    map.caption = caption;
                    map.number = visualizationNumber;
                    map.visualizationType = static_cast<quint64>(kind);
                    map.perAPsFolder = perAPsFolder;
                    map.minValue = ORAdvancedExportScale::roundHalfAwayFromZero(rendered.minValue);
                    map.maxValue = ORAdvancedExportScale::roundHalfAwayFromZero(rendered.maxValue);
                    map.minVisValue = ORAdvancedExportScale::roundHalfAwayFromZero(rendered.minLimitValue);
                    map.maxVisValue = ORAdvancedExportScale::roundHalfAwayFromZero(rendered.maxLimitValue);
                    map.bssids = bssids;
                    QImage keptImage;
                    saveMap(rendered, file, &map, &keptImage);
                    BriskenError error;
                    // Unlike a missing image file, a lost record would leave a gap in the report,
                    // so this ends the whole export: run.failed stops the loops and runExport
                    // returns before anything is written.
                    if (!series->appendMap(map, keptImage, &error)) {
                        logLine(__func__, error.message);
                        run.result.errorMessage = error.message;
                        run.failed = true;
                    }
                };

                // The main map, with all selected networks. The step counter moves on whether or
                // not a map came back; an empty result means the export was cancelled, which is
                // why it leads to a break and not to a warning.
                std::optional<ORAdvancedExportVisualizationRenderResult> rendered = render(run, kind, snapshot, selected);
                {
                    std::lock_guard lock(progressMutex_);
                    currentStep_ += 1;
                }
                if (!rendered)
                    break;
                addMapPage(*rendered, name, fileName, selected);
                finishStep();

                // One more map per selected BSSID, each rendered with a list of that single entry.
                // These become image files beside the main map, and the map's page refers to their
                // folder through perAPsFolder.
                if (flag(entry, "perAPs")) {
                    for (const QString& bssid : selected.value_or(QStringList())) {
                        setStep(QStringLiteral("%1/%2/%3 - %4").arg(zoneTitle, snapshot->name(), name, bssid));
                        if (isCancelled())
                            break;
                        auto single = render(run, kind, snapshot, QStringList{bssid});
                        {
                            std::lock_guard lock(progressMutex_);
                            currentStep_ += 1;
                        }
                        if (!single)
                            break;
                        const QString file = ORAdvancedExportPathBuilder::pngFileNameForVisualizationName(
                            name + QStringLiteral(" - ") + ORAdvancedExportPathBuilder::safePathComponentFromString(bssid));
                        // Null for both the record and the kept image: there is no page that could
                        // use them.
                        saveMap(*single, file, nullptr, nullptr);
                        finishStep();
                    }
                }
                if (flag(entry, "perFreqBand")) {
                    QStringList bands[3];
                    const auto networks = snapshot->allNetsList();
                    for (const QString& bssid : selected.value_or(QStringList())) {
                        const auto network = BriskenSurveyZoneSnapshot::networkWithBSSIDFormNetworksArray(bssid, networks);
                        // A BSSID with no matching network is counted as band 0, and a band number
                        // of 3 or more is left out of the split. Networks of bands 0, 1 and 1 give
                        // a 2.4 GHz map with one BSSID and a 5 GHz map with two, and the empty 6
                        // GHz list is skipped.
                        const quint64 band = network ? network->wifiBand() : 0;
                        if (band < 3)
                            bands[band].append(bssid);
                    }
                    const QString unit = localized("GHZ_DIM_STR", "GHz");
                    for (int band = 0; band < 3; ++band) {
                        if (bands[band].isEmpty())
                            continue;
                        const QString caption = band == 0 ? QStringLiteral("%1 (%2 %3)").arg(name, QStringLiteral("2.4"), unit)
                            : band == 1                   ? QStringLiteral("%1 (%2 %3)").arg(name, QStringLiteral("5"), unit)
                                                          : QStringLiteral("%1 %2 %3").arg(name, QStringLiteral("6"), unit);
                        // Raised before addMapPage so the band map gets its own number, following
                        // the main map of the same kind.
                        visualizationNumber += 1;
                        setStep(QStringLiteral("%1/%2/%3").arg(zoneTitle, snapshot->name(), caption));
                        if (isCancelled())
                            break;
                        auto banded = render(run, kind, snapshot, bands[band]);
                        {
                            std::lock_guard lock(progressMutex_);
                            currentStep_ += 1;
                        }
                        if (!banded)
                            break;
                        addMapPage(*banded, caption, ORAdvancedExportPathBuilder::pngFileNameForVisualizationName(caption),
                                   bands[band]);
                        finishStep();
                    }
                }
            }

            // The series is appended first and the info page is then inserted at snapshotIndex,
            // which pushes the series behind it. A snapshot without maps gets its info page alone.
            if (series->mapCount() > 0)
                run.document.appendPage(series);
            auto snapshotPage = run.factory->make<ORBriskenAdvancedExportSnapshotInfoPage>(Kind::SnapshotInfo);
            snapshotPage->snapshot = snapshot;
            snapshotPage->colontitleItems = snapshotItems;
            snapshotPage->snapshotNumberString = snapshotNumber;
            // Final only after the loop over all kinds, which is the reason the info page is made
            // at this point.
            snapshotPage->visualizationsCount = visualizationNumber;
            snapshotPage->reportStyle = style;
            run.registerPage(snapshotPage.get());
            snapshotPages.insert(snapshot->name(), snapshotPage.get());
            run.document.insertPage(snapshotPage, snapshotIndex);
            if (building)
                building->resetCalculatedData();
        }

        auto zonePage = run.factory->make<ORBriskenAdvancedExportZoneInfoPage>(Kind::ZoneInfo);
        zonePage->zone = zone;
        zonePage->colontitleItems = zoneItems;
        zonePage->zoneNumberString = zoneNumber;
        zonePage->snapshots = zoneSnapshots;
        zonePage->snapshotPages = snapshotPages;
        zonePage->buildings = buildings;
        zonePage->reportStyle = style;
        zonePage->isMetrics = run.settings.isMetrics;
        run.registerPage(zonePage.get());
        run.zonePagesByName.insert(zone->name(), zonePage.get());
        run.zonePages.insert(zone.get(), zonePage.get());
        run.document.insertPage(zonePage, zoneIndex);
        // The info page holds the first rows of the table itself; numberOfRowfcanDraw tells how
        // many, and the continuation pages take over from that row. Its snapshots and other fields
        // are set before, since the row counts are asked for here.
        placeContinuationPages(run.document, zoneIndex, zonePage->numberOfRowfcanDraw(), zonePage->tableRowsCount(),
                               [&](quint64 first) {
                                   auto page = run.factory->make<ORBriskenAdvancedExportZoneTablePagePage>(Kind::ZoneTable);
                                   page->colontitleItems = zoneItems;
                                   page->snapshots = zoneSnapshots;
                                   page->snapshotPages = snapshotPages;
                                   page->reportStyle = style;
                                   page->firstRowNumber = first;
                                   return page;
                               });
        // Stored for the building and Other Areas pages, which put together the snapshots of
        // several zones from here.
        run.exportedSnapshotsOfZone.insert(zone.get(), zoneSnapshots);
        run.allExportedSnapshots.append(zoneSnapshots);
    }

    // The reason is already in errorMessage. Returning leaves succeeded false, so the staging
    // folder is discarded.
    if (run.failed)
        return;

    // ---- general information
    if (run.settings.isGeneralInfoPage && !isCancelled()) {
        // Held by the common base type, so the fields both variants share are filled once below.
        // With at least one building the page is built around the document structure, otherwise
        // around a plain list of zones.
        std::shared_ptr<ORBriskenAdvancedExportProjectInfoPage> page;
        if (!orderedBuildings.isEmpty()) {
            auto withBuildings = run.factory->make<ORBriskenAdvancedExportBuildingsProjectInfoPage>(Kind::BuildingsProjectInfo);
            withBuildings->documentStructure = run.structure;
            withBuildings->pagesByPagePathItems = run.pageMap;
            page = withBuildings;
        } else {
            page = run.factory->make<ORBriskenAdvancedExportProjectInfoPage>(Kind::ProjectInfo);
        }
        page->colontitleItems = QStringList{projectName};
        page->projectName = projectName;
        page->projectDescription = run.info.projectDescription;
        page->surveyorName = run.info.surveyorName;
        page->companyName = run.info.companyName;
        page->customerName = run.info.customerName;
        page->locationName = run.info.locationName;
        page->reportStyle = style;
        page->buildings = buildings;
        page->zones = structure.orderedExportedZones();
        page->snapshots = run.allExportedSnapshots;
        page->zonesPages = run.zonePagesByName;
        page->startDate = run.project->timeCreated();
        page->finishDate = run.project->timeModified();
        run.registerPage(page.get());
        // Inserted where the zones began, so every page after it moves back by one. Indexes taken
        // earlier are no longer right from here on, and the building step below looks its
        // positions up again.
        run.document.insertPage(page, generalInfoIndex);
        const auto& sharedStructure = run.structure;
        // The continuation pages must match the variant chosen above, and so must the row count:
        // the table with buildings gives its own count, the plain one has a row per zone.
        if (!orderedBuildings.isEmpty()) {
            placeContinuationPages(run.document, generalInfoIndex, page->numberOfRowfcanDraw(), page->tableRowsCount(),
                                   [&](quint64 first) {
                                       auto next = run.factory->make<ORBriskenAdvancedExportBuildingTablePagePage>(Kind::BuildingTable);
                                       next->colontitleItems = page->colontitleItems;
                                       next->reportStyle = style;
                                       next->buildings = buildings;
                                       next->firstRowNumber = first;
                                       next->documentStructure = sharedStructure;
                                       next->pagesByPagePathItems = run.pageMap;
                                       return next;
                                   });
        } else {
            placeContinuationPages(run.document, generalInfoIndex, page->numberOfRowfcanDraw(),
                                   static_cast<quint64>(page->zones.size()), [&](quint64 first) {
                                       auto next = run.factory->make<ORBriskenAdvancedExportProjectTablePagePage>(Kind::ProjectTable);
                                       next->colontitleItems = page->colontitleItems;
                                       next->reportStyle = style;
                                       next->zones = page->zones;
                                       next->snapshots = page->snapshots;
                                       next->zonesPages = run.zonePagesByName;
                                       next->firstRowNumber = first;
                                       return next;
                                   });
        }
    }

    // ---- building pages and the Other Areas page
    if (run.settings.isGeneralInfoPage && !isCancelled()) {
        for (const BuildingPtr& building : orderedBuildings) {
            const QList<ZonePtr> levels = structure.orderedZonesForBuilding(building);
            if (levels.isEmpty())
                continue;
            // A building's page goes directly in front of its first level. The position is looked
            // up afresh for each building because the pages inserted before have moved the levels.
            // A building whose first level has no page is passed over.
            ORBriskenAdvancedExportPage* firstLevelPage = run.zonePages.value(levels.first().get());
            const qsizetype index = firstLevelPage ? run.document.indexForPage(firstLevelPage) : -1;
            if (index < 0)
                continue;
            const QList<SnapshotPtr> snapshots = run.snapshotsOfZones(levels);
            // Makes the first page and the continuations alike; they differ only in the row they
            // start from. Each receives the full list of levels, so firstRowNumber is an index
            // into the whole table.
            auto makePage = [&](quint64 first) {
                auto page = run.factory->make<ORBriskenAdvancedExportBuildingInfoPage>(Kind::BuildingInfo);
                page->colontitleItems = structure.pagePathItemsForBuilding(building);
                page->reportStyle = style;
                page->building = building;
                page->buildingNumberString = structure.numberStringForBuilding(building);
                page->zones = levels;
                page->snapshots = snapshots;
                page->zonesPages = run.zonePagesByName;
                page->firstRowNumber = first;
                return page;
            };
            auto page = makePage(0);
            run.registerPage(page.get());
            run.document.insertPage(page, index);
            placeContinuationPages(run.document, index, page->numberOfRowfcanDraw(), static_cast<quint64>(levels.size()), makePage);
        }
        // Needed only beside buildings. Without any, the general information page already lists
        // these same zones, and a second table would repeat it.
        if (!orderedBuildings.isEmpty() && !otherZones.isEmpty()) {
            ORBriskenAdvancedExportPage* firstZonePage = run.zonePages.value(otherZones.first().get());
            const qsizetype index = firstZonePage ? run.document.indexForPage(firstZonePage) : -1;
            if (index >= 0) {
                const QList<SnapshotPtr> snapshots = run.snapshotsOfZones(otherZones);
                auto page = run.factory->make<ORBriskenAdvancedExportOtherAreasInfoPage>(Kind::OtherAreasInfo);
                page->colontitleItems = structure.pagePathItemsForOtherAreas();
                page->reportStyle = style;
                page->zones = otherZones;
                page->snapshots = snapshots;
                page->zonesPages = run.zonePagesByName;
                page->startDate = run.project->timeCreated();
                page->finishDate = run.project->timeModified();
                run.registerPage(page.get());
                run.document.insertPage(page, index);
                placeContinuationPages(run.document, index, page->numberOfRowfcanDraw(),
                                       static_cast<quint64>(otherZones.size()), [&](quint64 first) {
                                           // The continuation uses the plain zone table, with the
                                           // Other Areas path items so it carries the same heading
                                           // as its first page.
                                           auto next = run.factory->make<ORBriskenAdvancedExportProjectTablePagePage>(Kind::ProjectTable);
                                           next->colontitleItems = page->colontitleItems;
                                           next->reportStyle = style;
                                           next->zones = otherZones;
                                           next->snapshots = snapshots;
                                           next->zonesPages = run.zonePagesByName;
                                           next->firstRowNumber = first;
                                           return next;
                                       });
            }
        }
    }

    // ---- contents and outline
    if (run.settings.isContentsPage && !isCancelled()) {
        // Gathered after all other pages are placed and before the contents pages go in, so the
        // contents do not list themselves.
        const auto items = ORAdvancedExportContents::contentsItemsForDocument(run.document, false);
        const QString reportTitle = style == 1
            ? localized("EXPORT_TITLE_PAGE_COLONTITLE_PREDICTIVE_STRING", "Wireless Planning & Prediction Report")
            : localized("EXPORT_TITLE_PAGE_COLONTITLE_STRING", "Wireless Site Survey Report");
        auto makePage = [&](quint64 first) {
            auto page = run.factory->make<ORBriskenAdvancedExportContentsPage>(Kind::Contents);
            page->colontitleItems = QStringList{reportTitle};
            page->reportStyle = style;
            page->title = localized("ADVANCED_EXPORT_CONTENTS_TITLE", "Contents");
            page->contentsItems = items;
            page->firstRowNumber = first;
            return page;
        };
        // Behind the title page when there is one, otherwise at the very front.
        const qsizetype index = run.settings.isTitlePage ? 1 : 0;
        auto page = makePage(0);
        run.document.insertPage(page, index);
        placeContinuationPages(run.document, index, page->numberOfRowfcanDraw(), static_cast<quint64>(items.size()), makePage);
        // Collected again instead of reusing `items`: the outline needs the other variant of the
        // list, and by now the contents pages are in the document.
        run.document.setOutlineRoot(ORAdvancedExportContents::outlineForDocument(
            run.document, ORAdvancedExportContents::contentsItemsForDocument(run.document, true)));
    }

    // ---- writing
    if (isCancelled() || run.document.pageCount() == 0) {
        if (!isCancelled())
            run.result.errorMessage = localized("EXPORT_NO_PAGES", "The report has no pages: nothing was exported.");
        return;
    }
    // Gives each report page the shared map from path items to pages. This comes last so that the
    // contents pages and all continuation pages are reached too.
    for (const auto& page : run.document.pages()) {
        if (auto* reportPage = dynamic_cast<ORBriskenAdvancedExportPage*>(page.get()))
            reportPage->pagesByPagePathItems = run.pageMap;
    }
    // Both numbers are -1 here, outside the range the map steps report, so a delegate must be
    // ready for negative values while the PDF is drawn.
    reportProgress(-1, -1, localized("RENDERING_PDF_FILE", "Rendering pdf file..."));
    const QString pdfName = ORAdvancedExportPathBuilder::pdfFileNameForProjectName(projectName);
    // Readers list the file by its title: the report's project name as the pages show it, else the
    // project's own name.
    run.document.setTitle(projectName.trimmed().isEmpty() ? run.project->projectName() : projectName);
    BriskenError error;
    QElapsedTimer pdfTimer;
    pdfTimer.start();
    // The file goes into the staging folder next to the images. Nothing reaches the destination
    // before the commit below, so a failed write leaves no half-finished report there.
    const bool written = run.document.writeToFile(QDir(run.folder).filePath(pdfName), &error);
    run.result.timings.pdf = static_cast<double>(pdfTimer.nsecsElapsed()) / 1e9;
    if (!written) {
        logLine(__func__, error.message);
        run.result.errorMessage = error.message;
        return;
    }
    if (!folder_->commit(&error)) {
        logLine(__func__, error.message);
        run.result.errorMessage = error.message;
        return;
    }
    // Set right after the commit and nowhere else. From here on threadBody keeps the folder and
    // ignores a late cancel.
    run.result.succeeded = true;
    // The pages in order: those laid out before drawing with the page itself, a series' pages
    // (made while drawn and let go) by their kind alone.
    const auto& kinds = run.document.writtenPageKinds();
    run.result.pages.reserve(static_cast<qsizetype>(kinds.size()));
    for (const auto& entry : run.document.pages()) {
        if (auto* series = dynamic_cast<const ORAdvancedExportPageSeries*>(entry.get())) {
            // Page numbers start at 1 and the list of kinds at 0. A series that starts on page 5
            // and has 3 pages reads kinds 4, 5 and 6; the second bound stops the loop if fewer
            // kinds were recorded.
            const size_t first = entry->pageNumber() - 1;
            for (size_t i = first; i < first + static_cast<size_t>(series->seriesPageCount()) && i < kinds.size(); ++i)
                run.result.pages.append({kinds[i], nullptr});
        } else {
            run.result.pages.append({entry->pageKind(), entry});
        }
    }
    // Built from the destination and not from run.folder, which names the staging folder used
    // while writing.
    run.result.pdfPath = QDir(folder_->destinationPath()).filePath(pdfName);
    if (run.settings.isOpenResult)
        run.result.pdfPathToOpen = run.result.pdfPath;
}

// Adds the time of each map to the timings, cancelled ones included. It covers the whole of
// renderMap: configuring, waiting for the build and drawing the image.
std::optional<ORAdvancedExportVisualizationRenderResult>
ORAdvancedExportBuilder::render(Run& run, int kind, const SnapshotPtr& snapshot, const std::optional<QStringList>& bssids)
{
    QElapsedTimer timer;
    timer.start();
    auto result = renderMap(run, kind, snapshot, bssids);
    run.result.timings.maps += static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return result;
}

// Renders one map of one kind for the given BSSIDs and works out the numbers for its legend.
// Settings go into a configuration, the maker builds from it, and the image and limits are read
// back from the maker. Returns nothing only when a build was cancelled.
std::optional<ORAdvancedExportVisualizationRenderResult>
ORAdvancedExportBuilder::renderMap(Run& run, int kind, const SnapshotPtr& snapshot, const std::optional<QStringList>& bssids)
{
    ORAdvancedExportMapConfiguration c;
    {
        std::lock_guard lock(configMutex_);
        ORAdvancedExportConfigureFromSettings(c, visualizationSettings_, troubleSettings_, kind);
    }
    // Kinds with a single threshold keep the limits that came from the settings. The data scale is
    // still asked, and its answer counts as applied, but its range is not copied into the
    // configuration.
    const bool coverage = ORAdvancedExportScale::isSingleThresholdVisualizationType(kind);
    auto applyDataScale = [&]() {
        const auto values = run.dataScale->valuesForSnapshot(snapshot, kind, bssids, run.project);
        if (!values)
            return false;
        if (!coverage) {
            c.minValue = values->first;
            c.maxValue = values->second;
        }
        return true;
    };
    const bool applied = applyDataScale();
    c.selectedBSSIDsOverride = bssids;
    c.surveySnapshot = snapshot;
    c.visualizationType = kind;
    c.aliasDictionary = run.project->aliasDictionary();
    c.showAPmarkersCurrentFloor = run.settings.isDrawAPMarkers;
    c.showAPmarkersOtherFloors = run.settings.isDrawAPMarkersOtherLevels;
    // Passed on for predictive projects only; for a survey the field keeps its default.
    if (run.project->isPredictiveProject())
        c.project = run.project;
    colorsForFrequencyBandScheme(run.frequencyBandColors, &c.colorCoverage24GHz, &c.colorCoverage5GHz, &c.colorCoverage6GHz);
    c.isShowPath = run.settings.isDrawSurveyPath;
    c.isGrayUnmesured = true;
    c.apMarkerType = run.settings.apMarkersType;
    c.isShowAPTitles = run.settings.isDrawAPTitles;
    c.isShowAPName = run.settings.isDrawAPName;
    c.groupsAPMarkers = run.settings.groupsAPMarkers;
    c.isShowDataBeetweenSamples = run.settings.isShowDataBeetweenSamples;
    c.scanMarkerType = run.settings.sampingPointsType;
    c.isShowMap = run.settings.isShowMap;
    c.isShowWalls = run.settings.isShowMapWalls;
    // Comes after the user's settings are copied in, since it has to override them; moved further
    // up, its values would be overwritten.
    if (reportStyle_.load() != 0) {
        // A planning report has neither survey paths nor measurement points to show.
        c.isShowPath = false;
        c.scanMarkerType = 0;
    }
    run.maker->configure(c);
    if (!buildAndWait())
        return std::nullopt;
    // Before the first build the data scale may have no values to give. For a kind whose selection
    // is 1 it is asked once more now that a build has run. If it answers this time, the range is
    // in the configuration and the map is built a second time with it; if not, the first build
    // stands.
    if (!applied && run.dataScale->selectionForVisualizationType(kind) == 1 && applyDataScale()) {
        run.maker->configure(c);
        if (!buildAndWait())
            return std::nullopt;
    }

    // Twice the resolution of the page's map area.
    double scale = 1;
    const auto zone = snapshot->parentZone();
    if (run.settings.isClipSurveyed) {
        const QRectF surveyed = snapshot->boundingDataRect();
        const double w = ORBriskenAdvancedExportVisMapPage::mapRectForImageSize(surveyed.size()).width();
        if (surveyed.width() > 0)
            scale = 2 * w / surveyed.width();
    } else {
        const auto map = zone ? zone->mapImage() : nullptr;
        const QSizeF size = map ? map->size() : QSizeF();
        const double w = ORBriskenAdvancedExportVisMapPage::mapRectForImageSize(size).width();
        if (size.width() > 0)
            scale = 2 * w / size.width();
    }
    ORAdvancedExportVisualizationRenderResult result;
    result.image = run.maker->exportImage(scale, run.settings.isClipSurveyed);
    if (coverage) {
        // The settings can be changed by setters on other threads, so the thresholds are read
        // under the configuration lock, as at the start of this method.
        std::lock_guard lock(configMutex_);
        result.minValue = kind == 4 ? visualizationSettings_.rssiForAPCountCoverage()
            : kind == 6             ? visualizationSettings_.rssiForFreqCoverage()
                                    : visualizationSettings_.rssiForModeCoverage();
        result.maxValue = 0;
    } else if (kind >= 16 && kind <= 22) {
        // Kinds 21 and 22 show their limits divided by a million, so a critical value of 5000000
        // appears as 5. The other kinds in this range are shown as they are.
        const double divisor = (kind == 21 || kind == 22) ? 1000000.0 : 1.0;
        result.minValue = c.troubleCriticalValue / divisor;
        result.maxValue = c.troubleAcceptableValue / divisor;
    } else {
        // The maker's range belongs to its last build, so it has to be read before the next
        // configure. Raw values are converted to the scale the report displays.
        result.minValue = ORAdvancedExportScale::reportDisplayScaleValueForRawValue(run.maker->minValue(), kind);
        result.maxValue = ORAdvancedExportScale::reportDisplayScaleValueForRawValue(run.maker->maxValue(), kind);
    }
    // The outer limits of the kind, converted the same way as the measured ones so that the two
    // pairs can be compared. A kind without metadata keeps the defaults of the result.
    if (const auto meta = ORAdvancedExportScale::metadataForVisualizationType(kind)) {
        result.minLimitValue = ORAdvancedExportScale::reportDisplayScaleValueForRawValue(meta->lowerBound, kind);
        result.maxLimitValue = ORAdvancedExportScale::reportDisplayScaleValueForRawValue(meta->upperBound, kind);
    }
    return result;
}
