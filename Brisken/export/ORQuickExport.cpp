/*
 * Turns the state of the map view into a request and renders that request to a PNG or a PDF.
 * requestFor gathers the settings and page texts; the caller adds the path, the clipping and
 * legend options and the vendor translator. run then builds the heat map, blocks until it is done
 * and writes the file. ORQuickExportRunner puts run on the thread pool and posts the result back
 * to the application's thread, sharing a small job record with the task so that its destructor can
 * wait for the end.
 */
#include "ORQuickExport.h"

#include "BriskenLocalization.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenVisualization.h"
#include "ORAdvancedExportBuilder.h"
#include "ORAdvancedExportDocument.h"
#include "ORAdvancedExportHeatMapMakerAdapter.h"
#include "ORAdvancedExportMapSettings.h"
#include "ORAdvancedExportTextMeasurer.h"
#include "ORBriskenAdvancedExportVisMapPage.h"
#include "ORBriskenAdvancedExportVisTablePage.h"
#include "ORBriskenHeatMapMaker.h"
#include "ORExportNames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace {

// Waits for one build of the maker.
class BuildWait : public ORAdvancedExportMapMakerDelegate {
public:
    void progressChangedToValue(double) override { }
    // Sets the flag under the mutex, so a build that ends before wait is reached is not missed.
    void heatMapDone() override
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        condition_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(mutex_);
        // The predicate covers both spurious wakeups and a build already finished. The flag is not
        // reset, so each build needs an object of its own.
        condition_.wait(lock, [this] { return done_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool done_ = false;
};

// QSaveFile writes to a temporary file and replaces the target only in commit, so an open error, a
// short write or a failed commit leaves an earlier file at the path as it was.
bool writeAtomically(const QString& path, const QByteArray& bytes, BriskenError* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        BriskenError::set(error, kBriskenErrorDomain, 2, localized("QUICK_EXPORT_NOT_WRITTEN_ERROR_TEMPLATE", "“%1” could not be written: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

}

ORQuickExport::Request ORQuickExport::requestFor(Kind kind, std::shared_ptr<BriskenSurveyProjectData> project,
                                                 std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot,
                                                 const ORExportMapViewSettings& view,
                                                 const ORAdvancedExportVisualizationSettings& vis,
                                                 const ORAdvancedExportTroubleSettings& trouble)
{
    Request r;
    r.kind = kind;
    r.project = project;
    r.snapshot = snapshot;
    const int type = static_cast<int>(view.visualizationType);
    ORAdvancedExportMapConfiguration& c = r.map;
    // The same start as the report's and the canvas's builds; then what the screen shows.
    ORAdvancedExportConfigureFromSettings(c, vis, trouble, type);
    // The gradient stops the view carries win; without them the preset of the view's gradient type
    // is used, and an unknown type ends in an empty gradient.
    c.legendGradient = !view.legendGradient.isEmpty()
        ? view.legendGradient
        : legendGradientForType(static_cast<int>(view.legendGradientType), 1).value_or(QGradientStops());
    c.surveySnapshot = snapshot;
    c.visualizationType = type;
    c.aliasDictionary = view.aliasDictionary;
    c.showAPmarkersCurrentFloor = view.showAPmarkersCurrentFloor;
    c.showAPmarkersOtherFloors = view.showAPmarkersOtherFloors;
    // Only a planning project is handed to the map configuration; r.project holds the project in
    // both cases.
    if (project && project->isPredictiveProject())
        c.project = project;
    // Fills all three band colours from the scheme first, so that the valid colours below can
    // replace them one by one. A view with only a 5 GHz colour keeps the scheme's 2.4 and 6 GHz
    // colours.
    ORAdvancedExportBuilder::colorsForFrequencyBandScheme(view.frequencyBandColors, &c.colorCoverage24GHz, &c.colorCoverage5GHz,
                                                          &c.colorCoverage6GHz);
    // The band colours the canvas draws with, where it has them.
    if (view.colorCoverage24GHz.isValid())
        c.colorCoverage24GHz = view.colorCoverage24GHz;
    if (view.colorCoverage5GHz.isValid())
        c.colorCoverage5GHz = view.colorCoverage5GHz;
    if (view.colorCoverage6GHz.isValid())
        c.colorCoverage6GHz = view.colorCoverage6GHz;
    c.isShowPath = view.isShowPath;
    c.isGrayUnmesured = view.isGrayUnmesured;
    c.apMarkerType = view.apMarkerType;
    c.isShowAPTitles = view.isShowAPTitles;
    c.isShowAPName = view.isShowAPName;
    c.isShowDataBeetweenSamples = view.isShowDataBeetweenSamples;
    c.scanMarkerType = view.scanMarkerType;
    c.isShowMap = view.isShowMap;
    c.isShowWalls = view.isShowWalls;

    const auto zone = snapshot ? snapshot->parentZone() : nullptr;
    // Without a plan image zoneMapSize stays an invalid size, which imageScale answers with 1.0.
    if (const auto map = zone ? zone->mapImage() : nullptr)
        r.zoneMapSize = map->size();
    r.reportName = ORExportNames::reportName(view.visualizationType);
    // The items run from the project down to the report name, and the first null string ends the
    // list: without a zone only the project name remains, and the report name is left out too. An
    // empty but non-null name keeps its place.
    for (const QString& item : {project ? project->projectName() : QString(), zone ? zone->name() : QString(),
                                snapshot ? snapshot->name() : QString(), r.reportName}) {
        if (item.isNull())
            break;
        r.headerItems.append(item);
    }
    r.scale = ORExportNames::scaleValues(type, vis, trouble);
    r.reportStyle = snapshot && snapshot->isPredictive() ? 1 : 0;
    const auto building = zone ? zone->parentBuilding() : nullptr;
    // Other levels matter only for a predictive snapshot whose zone is a level of a real building.
    r.otherLevels = r.reportStyle == 1 && building && !building->isFreeZones();
    return r;
}

// With a 4000 wide map, a surveyed part 1000 wide and a width of 500, clipping gives 0.5 and the
// whole map 0.125. The optional clipped result tells the caller which source was used, and the
// image must be exported with that same value or the scale will not fit. A source without width
// gives 1.0.
double ORQuickExport::imageScale(const QSizeF& mapSize, const QRectF& surveyed, bool clip, double width, bool* clipped)
{
    const bool useSurveyed = clip && surveyed.width() > 0 && surveyed.height() > 0;
    if (clipped)
        *clipped = useSurveyed;
    const QSizeF source = useSurveyed ? surveyed.size() : mapSize;
    return source.width() > 0 ? width / source.width() : 1.0;
}

double ORQuickExport::imageOverlayScale(const Request& request)
{
    const QRectF surveyed = request.snapshot ? request.snapshot->boundingDataRect() : QRectF();
    // The same test as in run, so that the overlays are sized for the part that is really drawn.
    const bool clipped = request.clipSurveyed && surveyed.width() > 0 && surveyed.height() > 0;
    return ORBriskenHeatMapMaker::overlayScaleForImageSize(clipped ? surveyed.size() : request.zoneMapSize);
}

QImage ORQuickExport::withLegend(const QImage& map, const QImage& legend)
{
    if (legend.isNull() || map.isNull())
        return map;
    const QSize legendPixels = legend.size();
    // The margin is 20 points in the legend's pixels. A 200 by 100 legend at ratio 2 gets a margin
    // of 40: under an 800 by 600 map the picture becomes 800 by 780, and under a map 200 wide it
    // widens to 280.
    const int margin = int(std::lround(20 * legend.devicePixelRatio()));
    const QSize size(std::max(map.width(), legendPixels.width() + 2 * margin), map.height() + legendPixels.height() + 2 * margin);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // An image that cannot be allocated is returned as null, which run reports as a heat map that
    // could not be drawn.
    if (image.isNull())
        return QImage();
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(0, 0), map);
    painter.drawImage(ORExportNames::legendRect(image.size(), legendPixels, margin), legend);
    return image;
}

// Blocks the calling thread for the whole build, drawing and writing.
bool ORQuickExport::run(const Request& request, BriskenError* error)
{
    if (!request.snapshot) {
        BriskenError::set(error, kBriskenErrorDomain, 31, localized("EXPORT_NO_HEATMAP", "There is no heat map to export."));
        return false;
    }
    // A maker of our own: the screen's keeps drawing the screen.
    const auto heatMapMaker = ORBriskenHeatMapMaker::create();
    auto maker = std::make_shared<ORAdvancedExportHeatMapMakerAdapter>(heatMapMaker);
    BuildWait wait;
    // The delegate must be in place before the build starts, or its end could go unnoticed and the
    // wait below would not return.
    maker->setDelegate(&wait);
    maker->configure(request.map);
    maker->startBuildingHeatmap();
    wait.wait();
    // The wait object is destroyed before the maker, so the maker must not keep a pointer to it.
    maker->setDelegate(nullptr);

    if (request.kind == Kind::HeatmapImage) {
        // The image at the map's own resolution; its surveyed part only when there is one.
        const QRectF surveyed = request.snapshot->boundingDataRect();
        const bool clipped = request.clipSurveyed && surveyed.width() > 0 && surveyed.height() > 0;
        // Has to precede exportImage, as it sets how large the overlays are drawn. Only the PNG
        // uses it; the report page leaves the maker's scale alone.
        heatMapMaker->setOverlayScale(imageOverlayScale(request));
        QImage image = maker->exportImage(1.0, clipped);
        if (request.drawLegend)
            image = withLegend(image, request.legendImage);
        // Encoding into memory first keeps a drawing failure apart from a file error, and the
        // target is not touched until the whole PNG exists.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG")) {
            BriskenError::set(error, kBriskenErrorDomain, 3, localized("EXPORT_HEATMAP_NOT_DRAWN", "The heat map could not be drawn."));
            return false;
        }
        return writeAtomically(request.path, bytes, error);
    }

    auto measurer = ORAdvancedExportTextMeasurer::standardMeasurer();
    ORAdvancedExportDocument document;
    document.setTextMeasurer(measurer);
    document.setTitle(request.reportName);
    auto page = std::make_shared<ORBriskenAdvancedExportVisMapPage>();
    page->reportStyle = request.reportStyle;
    bool clipped = false;
    const QRectF surveyed = request.snapshot->boundingDataRect();
    const QSizeF source = request.clipSurveyed && surveyed.width() > 0 && surveyed.height() > 0 ? surveyed.size() : request.zoneMapSize;
    // The page's map rectangle depends on the shape of the source, so the source is picked before
    // the scale. The image gets two pixels per page unit: a rectangle 500 wide asks for 1000
    // pixels, which is a scale of 0.5 for a source 2000 wide.
    const double pageWidth = ORBriskenAdvancedExportVisMapPage::mapRectForImageSize(source).width();
    const double scale = imageScale(request.zoneMapSize, surveyed, request.clipSurveyed, 2 * pageWidth, &clipped);
    page->colontitleItems = request.headerItems;
    page->visualizationName = request.reportName;
    page->visualizationImage = maker->exportImage(scale, clipped);
    page->legendGradient = request.map.legendGradient;
    page->visualizationType = static_cast<quint64>(request.map.visualizationType);
    page->color2GHZ = request.map.colorCoverage24GHz;
    page->color5GHZ = request.map.colorCoverage5GHz;
    page->color6GHZ = request.map.colorCoverage6GHz;
    page->minValue = request.scale.minValue;
    page->maxValue = request.scale.maxValue;
    page->minVisValue = request.scale.minVisValue;
    page->maxVisValue = request.scale.maxVisValue;
    document.insertPage(page, 0);

    auto table = std::make_shared<ORBriskenAdvancedExportVisTablePage>();
    table->reportStyle = request.reportStyle;
    table->colontitleItems = request.headerItems;
    table->visualizationType = static_cast<quint64>(request.map.visualizationType);
    table->exportProject = request.project;
    table->aliasDictionary = request.project ? request.project->aliasDictionary() : std::nullopt;
    table->vendorTanslator = request.translator;
    table->configureNetworksForSnapshot(request.snapshot, request.snapshot->selectedNetworksBSSIDs(), true, request.otherLevels,
                                        *measurer);
    table->firstRowNumber = 1;
    // The map page already stands at index 0, so the table pages follow it.
    for (const auto& page : ORBriskenAdvancedExportVisTablePage::pagesOfSeries(table))
        document.appendPage(page);
    return document.writeToFile(request.path, error);
}

// The job runs on Qt's shared thread pool rather than on a thread of our own. Qt splits large
// fills, scalings and conversions of a thread outside that pool into pieces for the pool's threads
// and waits for them; the window's thread does the same when it paints. A picture of several
// million pixels composed from outside the pool so filled the pool's queue for a tenth of a second
// at a time, and the window's paints waited behind it. Inside the pool Qt draws the export's
// picture on the job's own thread, and the pool's other threads stay free for the window.
struct ORQuickExportRunner::Job {
    std::mutex mutex;
    std::condition_variable ended;
    // Guarded by the mutex and meant for the destructor's wait. The runner's own running_ is
    // separate and drops later, when the posted result is handled.
    bool running = false;
};

ORQuickExportRunner::ORQuickExportRunner(QObject* parent) : QObject(parent), job_(std::make_shared<Job>()) { }

// Blocks until a running export has ended, so deleting the runner in the middle of one can take as
// long as the rest of the export.
ORQuickExportRunner::~ORQuickExportRunner()
{
    // Waits for the work; the work reports to nobody once this is gone.
    std::unique_lock lock(job_->mutex);
    job_->ended.wait(lock, [this] { return !job_->running; });
}

// Call it only while isRunning is false, since a single flag stands for the job.
void ORQuickExportRunner::start(const ORQuickExport::Request& request)
{
    running_ = true;
    {
        // Marked before the task is queued, so that a destructor called right after start waits
        // even if the task has not begun.
        std::lock_guard lock(job_->mutex);
        job_->running = true;
    }
    QPointer<ORQuickExportRunner> self(this);
    // The task owns a copy of the request, which keeps the project and snapshot alive, and a share
    // of the job, whose mutex it still uses after the destructor may have stopped waiting.
    QThreadPool::globalInstance()->start([self, request, job = job_] {
        BriskenError error;
        const bool written = ORQuickExport::run(request, &error);
        // Posted to the application object because the runner may be gone when the call is
        // delivered; the guarded pointer is then null and the result is dropped.
        QMetaObject::invokeMethod(
            qApp,
            [self, written, path = request.path, message = error.message] {
                if (!self)
                    return;
                // Cleared before the signal, so that a slot connected to finished can start the
                // next export at once.
                self->running_ = false;
                emit self->finished(written, path, message);
            },
            Qt::QueuedConnection);
        // The last step of the task: once running is false a waiting destructor may go on, so
        // nothing after this may use the runner.
        std::lock_guard lock(job->mutex);
        job->running = false;
        job->ended.notify_all();
    });
}
