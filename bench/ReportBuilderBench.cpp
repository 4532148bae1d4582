// A full report through the export thread: 2 buildings x 4 levels + 3 free zones, 2 snapshots
// each, 5 kinds, per-band maps, 50 selected networks, access-point tables, with a maker that
// hands back a ready image at once. The time is split into maps (the maker), PNG encoding, PDF
// writing and the report's own layout (the rest). Peak memory is measured at 1x, 4x and 10x the
// number of maps (the snapshots as many times): a map waits as a record in a file until its pages
// are drawn, they refer to their PNG files, and the PDF's links and outline are added page batch
// by page batch, so it must not grow with the maps. Its floor is
// the memory the process holds before the export starts (the project, Qt, the fonts), printed
// beside it as input_MB; report_MB is the export's own part of the peak and growth_over_1x its
// ratio to the 1x run's (flat: about 1), report_KB_per_page the same per page of the report;
// pdf_MB is the part the PDF step adds to the layout's peak. A first, small report is written unmeasured, so that what the process loads once does
// not count as the 1x report's.
#include "../tests/report/ReportTestSupport.h"

#include "ORAdvancedExportDocumentPage.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <malloc.h>

#include <map>

namespace {

using namespace report_test;

// The image a real maker would give for a page map: about 956 x 717, a smooth field.
QImage benchImage()
{
    QImage image(956, 717, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 956, 717);
    gradient.setColorAt(0, QColor(30, 80, 220));
    gradient.setColorAt(0.5, QColor(40, 200, 60));
    gradient.setColorAt(1, QColor(230, 60, 40));
    painter.fillRect(image.rect(), gradient);
    return image;
}

class ReadyMaker : public ORAdvancedExportMapMaker {
public:
    void setDelegate(ORAdvancedExportMapMakerDelegate* d) override { delegate_ = d; }
    void configure(const ORAdvancedExportMapConfiguration&) override { }
    void startBuildingHeatmap() override
    {
        if (delegate_) {
            delegate_->progressChangedToValue(-1);
            delegate_->progressChangedToValue(100);
            delegate_->heatMapDone();
        }
    }
    void cancelBuildingHeatmap() override { }
    double minValue() const override { return -90; }
    double maxValue() const override { return -30; }
    QImage exportImage(double, bool) override { return image_; }
    void setImage(const QImage& image) { image_ = image; }

private:
    ORAdvancedExportMapMakerDelegate* delegate_ = nullptr;
    QImage image_ = benchImage();
};

std::vector<Heard> fiftyNetworks()
{
    std::vector<Heard> heard;
    for (int i = 0; i < 50; ++i)
        heard.push_back({bssid(i + 1), QStringLiteral("Net %1").arg(i % 7), -40.0 - i, quint64(i % 2)});
    return heard;
}

Fixture benchFixture(int snapshotsPerZone)
{
    Fixture f;
    f.project = BriskenSurveyProjectData::create();
    f.project->setProjectName(QStringLiteral("Bench"));
    QList<BriskenSurveyBuildingPtr> buildings{f.project->buildings().first()};
    const auto heard = fiftyNetworks();
    QList<BriskenSurveyZonePtr> zones;
    for (int b = 0; b < 2; ++b) {
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Building %1").arg(b + 1));
        building->setParentProject(f.project);
        buildings.append(building);
        for (int l = 0; l < 4; ++l) {
            auto zone = makeZone(QStringLiteral("B%1 L%2").arg(b + 1).arg(l + 1));
            building->addZone(zone);
            zones.append(zone);
        }
    }
    f.project->setBuildings(buildings);
    for (int z = 0; z < 3; ++z) {
        auto zone = makeZone(QStringLiteral("Free %1").arg(z + 1));
        buildings.first()->addZone(zone);
        zones.append(zone);
    }
    for (const auto& zone : zones)
        for (int s = 0; s < snapshotsPerZone; ++s)
            f.snapshots.append(addSnapshot(zone, QStringLiteral("S%1").arg(s + 1), heard));
    // The snapshots' merged network lists are the project's, made as the program shows them (the
    // export wizard asks every snapshot which kinds it has data for), so they count as input.
    for (const auto& snapshot : f.snapshots)
        snapshot->allNetsList();
    return f;
}

long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

long currentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Gives the memory freed by an earlier run back first, so that it does not count as this run's.
void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Peak memory just before the PDF is written, taken when the builder announces it.
class PeakDelegate : public RecordingDelegate {
public:
    void progressTotal(double total, double current, const QString& description) override
    {
        if (total == -1 && current == -1 && description.startsWith(QStringLiteral("Rendering")))
            beforePdf = peakKilobytes();
    }
    long beforePdf = -1;
};

void BM_ReportExport(benchmark::State& state)
{
    const int factor = static_cast<int>(state.range(0));
    const bool smallMaps = state.range(1) != 0;
    const Fixture f = benchFixture(2 * factor);
    ORAdvancedExportDocumentSettings settings;
    settings.isTitlePage = true;
    settings.isContentsPage = true;
    settings.isGeneralInfoPage = true;
    settings.isAPList = true;
    ORAdvancedExportReportInfo info;
    info.projectName = QStringLiteral("Bench");
    ORAdvancedExportResult result;
    std::shared_ptr<PeakDelegate> delegate;
    long inputKilobytes = -1;
    auto exportOf = [&](const Fixture& fixture, auto&& beforeStart) {
        QTemporaryDir folder;
        ORAdvancedExportBuilder builder(settings, info);
        auto maker = std::make_shared<ReadyMaker>();
        if (smallMaps)
            maker->setImage(benchImage().scaled(96, 72));
        builder.setMapMaker(maker);
        builder.setExportProject(fixture.project);
        builder.setExportedSnapshots(fixture.snapshots);
        builder.setExportedVisualizations(visualizations({0, 1, 3, 5, 17}, false, true));
        delegate = std::make_shared<PeakDelegate>();
        builder.setProgressDelegate(delegate);
        builder.setExportFolderPath(folder.filePath(QStringLiteral("Report")));
        beforeStart();
        builder.startExport();
        delegate->waitForFinish(std::chrono::hours(1));
        builder.waitUntilFinished();
        return delegate->result;
    };
    // What the first report of the process loads once (fonts, icons, the PDF writer's tables) is
    // the program's, not the report's: a small report is written first, unmeasured.
    static bool warmedUp = false;
    if (!warmedUp) {
        exportOf(benchFixture(1), [] { });
        warmedUp = true;
    }
    for (auto _ : state) {
        state.PauseTiming();
        result = exportOf(f, [&] {
            resetPeak();
            inputKilobytes = currentKilobytes();
            state.ResumeTiming();
        });
        if (!result.succeeded)
            state.SkipWithError(qPrintable(result.errorMessage));
    }
    qsizetype maps = 0;
    for (const auto& page : result.pages)
        maps += page.kind == ORAdvancedExportPageKind::VisMap ? 1 : 0;
    state.counters["maps"] = static_cast<double>(maps);
    state.counters["pages"] = static_cast<double>(result.pages.size());
    state.counters["maps_s"] = result.timings.maps;
    state.counters["png_s"] = result.timings.png;
    state.counters["pdf_s"] = result.timings.pdf;
    state.counters["layout_s"] = result.timings.total - result.timings.maps - result.timings.png - result.timings.pdf;
    state.counters["peak_MB"] = static_cast<double>(peakKilobytes()) / 1024.0;
    state.counters["input_MB"] = static_cast<double>(inputKilobytes) / 1024.0;
    const double reportMegabytes = static_cast<double>(peakKilobytes() - inputKilobytes) / 1024.0;
    state.counters["report_MB"] = reportMegabytes;
    // What the export holds per page of the report, fixed costs included.
    if (!result.pages.isEmpty())
        state.counters["report_KB_per_page"] = reportMegabytes * 1024.0 / static_cast<double>(result.pages.size());
    // Flatness: the export's own memory over that of the 1x run of the same variant, which runs
    // first.
    static std::map<bool, double> atOnce;
    if (factor == 1)
        atOnce[smallMaps] = reportMegabytes;
    if (atOnce.count(smallMaps) && atOnce[smallMaps] > 0)
        state.counters["growth_over_1x"] = reportMegabytes / atOnce[smallMaps];
    state.counters["peak_before_pdf_MB"] = static_cast<double>(delegate ? delegate->beforePdf : -1) / 1024.0;
    // What writing the PDF (drawing, links and outline) adds to the peak of the layout before it.
    if (delegate && delegate->beforePdf > 0)
        state.counters["pdf_MB"] = static_cast<double>(peakKilobytes() - delegate->beforePdf) / 1024.0;
}

// The floor: the same number of maps encoded as PNG with QImage alone.
void BM_ReportPngFloor(benchmark::State& state)
{
    const QImage image = benchImage();
    QTemporaryDir folder;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i)
            image.save(folder.filePath(QStringLiteral("%1.png").arg(i)), "PNG");
    }
    state.counters["per_png_s"] = benchmark::Counter(10, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}

// Full-size maps at 1x, 4x and 10x; small maps at the same sizes show quickly where memory goes.
BENCHMARK(BM_ReportExport)->Args({1, 0})->Args({4, 0})->Args({10, 0})->Args({1, 1})->Args({4, 1})->Args({10, 1})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ReportPngFloor)->Unit(benchmark::kMillisecond);
