#pragma once

#include "BriskenMapImage.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyProjectData.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORAdvancedExportBuilder.h"
#include "ORAdvancedExportTextMeasurer.h"
#include "ORBriskenAdvancedExportPage.h"
#include "ORBriskenHeatMapMaker.h"
#include "WSNetwork.h"
#include "WSPointWithValue.h"
#include "WSWlanScanResult.h"

#include "../common/TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace report_test {

// Addresses lie 16 apart, so bssid(1) is 00:A0:B0:00:00:10 and bssid(2) ends in 20. The cast comes
// before the multiplication so that it is done in 64 bits.
inline QString bssid(int i)
{
    return WSNetwork::bssidStringFromNumber(0x00A0B0000000ULL + quint64(i) * 16);
}

// One network as heard at a point. The band also decides the channel that point() sets: 6 for band
// 0, 36 for any other.
struct Heard {
    QString bssid;
    QString ssid;
    double rssi;
    quint64 band = 0;
};

inline WSPointWithValuePtr point(double x, double y, const std::vector<Heard>& heard)
{
    // New network objects are made on each call, so points built from the same list do not share
    // them.
    std::vector<WSNetworkPtr> networks;
    for (const Heard& h : heard) {
        auto network = std::make_shared<WSNetwork>();
        network->setBssid(h.bssid);
        network->setSsid(h.ssid);
        network->setRssi(h.rssi);
        network->setNoise(-92);
        network->setChannel(h.band == 0 ? 6 : 36);
        network->setWifiBand(h.band);
        network->setFrequencyWidth(20);
        network->setSecurityModes(WSCodeList{4});
        network->setPhyModes(WSCodeList{4});
        networks.push_back(network);
    }
    auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
    // A fixed time keeps the scans the same from run to run.
    scan->setScanDate(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    return WSPointWithValue::pointWithXYValue(x, y, scan);
}

// A snapshot of four points hearing the networks, all of them selected.
inline BriskenSurveyZoneSnapshotPtr addSnapshot(const BriskenSurveyZonePtr& zone, const QString& name,
                                                const std::vector<Heard>& heard)
{
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(name);
    zone->addSnapshot(snapshot);
    // The corners of a rectangle, in order around its edge. Each gets a scan of its own with the
    // same networks and levels, so the signal does not vary across the snapshot.
    const double corners[4][2] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    for (const auto& c : corners)
        snapshot->addScanPointToPathWithNum(point(c[0], c[1], heard), 0, false);
    // With nothing heard, the four points are still added but the selection is empty. That is
    // enough for tests that look only at names and paths.
    QStringList selected;
    for (const Heard& h : heard)
        selected.append(h.bssid);
    snapshot->setSelectedNetworksBSSIDs(selected);
    return snapshot;
}

inline BriskenSurveyZonePtr makeZone(const QString& name)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    QImage map(400, 300, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels, so it has to be filled. FakeMaker's
    // raster has the same 400 x 300 size.
    map.fill(QColor(235, 235, 235));
    zone->setMapImage(BriskenMapImage::imageWithBitmap(map));
    zone->setScale(0.4);
    return zone;
}

// The project of the numbering example: Lobby (free zone), building A with F1, F2, F3 (bottom
// first) and building B with G1; snapshots in Lobby, F1, F3 and G1.
struct Fixture {
    std::shared_ptr<BriskenSurveyProjectData> project;
    // Without buildings, only freeZones and lobby are set; a, b and the levels must not be used
    // then.
    BriskenSurveyBuildingPtr freeZones, a, b;
    BriskenSurveyZonePtr lobby, f1, f2, f3, g1;
    QList<BriskenSurveyZoneSnapshotPtr> snapshots; // Lobby, F1, F3, G1
};

inline Fixture makeFixture(bool withBuildings = true, std::shared_ptr<BriskenSurveyProjectData> project = nullptr)
{
    Fixture f;
    f.project = project ? project : BriskenSurveyProjectData::create();
    // A project passed in may have no building yet. It then gets one for the free zones; otherwise
    // its first building takes that part.
    if (f.project->buildings().isEmpty()) {
        auto freeZones = BriskenSurveyBuilding::create();
        freeZones->setParentProject(f.project);
        f.project->setBuildings({freeZones});
    }
    f.project->setProjectName(QStringLiteral("Harbour Office"));
    f.freeZones = f.project->buildings().first();
    // setBuildings receives the whole list, so the free zones building has to be in it, and it
    // stays first.
    QList<BriskenSurveyBuildingPtr> buildings{f.freeZones};
    f.lobby = makeZone(QStringLiteral("Lobby"));
    f.freeZones->addZone(f.lobby);
    const std::vector<Heard> heard{{bssid(1), QStringLiteral("Office"), -48, 0},
                                   {bssid(2), QStringLiteral("Office"), -61, 1},
                                   {bssid(3), QStringLiteral("Guest"), -70, 0}};
    if (withBuildings) {
        f.a = BriskenSurveyBuilding::create();
        f.a->setName(QStringLiteral("A"));
        f.b = BriskenSurveyBuilding::create();
        f.b->setName(QStringLiteral("B"));
        // The loop runs over copies of the two pointers, which still point to the fixture's
        // buildings.
        for (auto& building : {f.a, f.b})
            building->setParentProject(f.project);
        buildings.append({f.a, f.b});
        f.project->setBuildings(buildings);
        f.f1 = makeZone(QStringLiteral("F1"));
        f.f2 = makeZone(QStringLiteral("F2"));
        f.f3 = makeZone(QStringLiteral("F3"));
        f.g1 = makeZone(QStringLiteral("G1"));
        // The order of adding is the order of the levels from the bottom, and the section numbers
        // follow it: F1 is 1.1 and F3 is 1.3.
        f.a->addZone(f.f1);
        f.a->addZone(f.f2);
        f.a->addZone(f.f3);
        f.b->addZone(f.g1);
        // Tests pick snapshots by index, so this order must stay. F2 gets no snapshot and
        // therefore does not take part in an export.
        f.snapshots.append(addSnapshot(f.lobby, QStringLiteral("Morning"), heard));
        f.snapshots.append(addSnapshot(f.f1, QStringLiteral("S"), heard));
        f.snapshots.append(addSnapshot(f.f3, QStringLiteral("S"), heard));
        f.snapshots.append(addSnapshot(f.g1, QStringLiteral("S"), heard));
    } else {
        auto second = makeZone(QStringLiteral("Yard"));
        f.freeZones->addZone(second);
        f.snapshots.append(addSnapshot(f.lobby, QStringLiteral("Morning"), heard));
        f.snapshots.append(addSnapshot(second, QStringLiteral("Evening"), heard));
    }
    return f;
}

inline QList<QVariantMap> visualizations(std::initializer_list<int> kinds, bool perAPs = false, bool perBand = false)
{
    // The index in the list is the visualization kind, so all 23 entries must exist before any is
    // switched on. Kinds must lie between 0 and 22; a larger one would index past the end.
    QList<QVariantMap> list;
    for (int k = 0; k < 23; ++k)
        list.append(QVariantMap{{QStringLiteral("export"), false}});
    // The entry is replaced as a whole. Entries not chosen keep just the "export" key, without the
    // two flags.
    for (int k : kinds)
        list[k] = QVariantMap{{QStringLiteral("export"), true}, {QStringLiteral("perAPs"), perAPs},
                              {QStringLiteral("perFreqBand"), perBand}};
    return list;
}

// Heat-map makers that stand in for the real one.
enum class Answer { InsideStart, FromOwnThread, Never };

// Depending on the answer, the delegate is told before startBuildingHeatmap returns, from a
// separate thread, or not at all. This lets a test run the caller through a reentrant, a
// concurrent and a missing reply.
class FakeMaker : public ORBriskenHeatMapMaker {
public:
    // A maker that draws no raster leaves the export image plain, so no image is scaled.
    explicit FakeMaker(Answer answer, bool drawsRaster = true) : answer_(answer), drawsRaster_(drawsRaster) { }
    // The threads use this object, and destroying a std::thread that is still joinable ends the
    // program, so they are joined before the members go.
    ~FakeMaker() override { joinAll(); }

    void startBuildingHeatmap() override
    {
        // Counted before any answer, so whoever is told that the map is done already sees this
        // start in the count.
        starts.fetch_add(1);
        if (answer_ == Answer::Never)
            return;
        if (answer_ == Answer::InsideStart) {
            answer();
            return;
        }
        std::lock_guard lock(threadsMutex_);
        threads_.emplace_back([this] {
            // The short wait makes it likely, but not certain, that the start has returned before
            // the answer comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            answer();
        });
    }
    // Cancelling is counted and nothing more: a thread already started still answers, so a result
    // may arrive after the cancel.
    void cancelBuildingHeatmap() override { cancels.fetch_add(1); }

    std::atomic<int> starts{0};
    std::atomic<int> cancels{0};

private:
    void answer()
    {
        // The raster is set before the delegate hears of the end, so the image is in place when
        // heatMapDone is called.
        if (drawsRaster_) {
            QImage raster(400, 300, QImage::Format_ARGB32_Premultiplied);
            raster.fill(QColor(30, 160, 60));
            setHeatmapImage(raster);
        }
        if (auto d = delagate()) {
            // The values include one below the range and both of its ends; heatMapDone comes last.
            d->progressChangedToValue(-1);
            d->progressChangedToValue(0);
            d->progressChangedToValue(100);
            d->heatMapDone();
        }
    }
    void joinAll()
    {
        // The threads are taken out under the lock but joined outside it, so the lock is not held
        // during the wait. A second call finds an empty list and does nothing.
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(threadsMutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads)
            t.join();
    }

    Answer answer_;
    bool drawsRaster_;
    // Guards threads_ alone; the counters are atomic and need no lock.
    std::mutex threadsMutex_;
    std::vector<std::thread> threads_;
};

// Records what the builder tells; finishing can be waited for.
class RecordingDelegate : public ORAdvancedExportBuilderDelegate {
public:
    void progressTotal(double total, double current, const QString& description) override
    {
        std::lock_guard lock(mutex_);
        progress.push_back({total, current, description});
    }
    void exportFinished(const ORAdvancedExportResult& r) override
    {
        std::lock_guard lock(mutex_);
        // Counts instead of setting a flag, so a test can tell a second finish from the first.
        ++finishCount;
        result = r;
        condition_.notify_all();
    }
    bool waitForFinish(std::chrono::milliseconds timeout = brisken_test::kEventCeiling)
    {
        // The condition is checked before waiting, so a finish that came earlier returns at once,
        // and a spurious wake-up does not end the wait. The result is false when the time runs out
        // first.
        std::unique_lock lock(mutex_);
        return condition_.wait_for(lock, timeout, [this] { return finishCount > 0; });
    }
    struct Progress {
        double total;
        double current;
        QString description;
    };
    // The callbacks write these under the lock, but tests read them directly, so read them after
    // waitForFinish has returned true.
    std::vector<Progress> progress;
    int finishCount = 0;
    ORAdvancedExportResult result;

private:
    std::mutex mutex_;
    std::condition_variable condition_;
};

// Every character the same width; lines of a fixed height.
class FixedWidthMeasurer : public ORAdvancedExportTextMeasurer {
public:
    explicit FixedWidthMeasurer(double characterWidth = 6, double lineHeight = 12)
        : characterWidth_(characterWidth), lineHeight_(lineHeight)
    {
    }
    double widthOfText(const QString& text, const ORAdvancedExportTextStyle&) const override
    {
        // The style is ignored: at the default width, five characters measure 30 in any font.
        return characterWidth_ * static_cast<double>(text.size());
    }
    double wrappedHeightOfText(const QString& text, const ORAdvancedExportTextStyle&, double width) const override
    {
        // Written as a negation so that a NaN width gives 0 as well.
        if (text.isEmpty() || !(width > 0))
            return 0;
        // At least one character fits on a line, which also avoids a division by zero in narrow
        // columns. With the defaults, 20 characters in a width of 50 give 8 per line, so 3 lines
        // and a height of 36. Word limits and line breaks in the text do not count.
        const double perLine = std::max(1.0, std::floor(width / characterWidth_));
        return std::ceil(static_cast<double>(text.size()) / perLine) * lineHeight_;
    }
    double lineHeight(const ORAdvancedExportTextStyle&) const override { return lineHeight_; }
    // Three quarters of the line height, which is 9 with the defaults.
    double ascent(const ORAdvancedExportTextStyle&) const override { return lineHeight_ * 0.75; }

private:
    double characterWidth_;
    double lineHeight_;
};

// Output of a poppler tool; empty when it cannot be run.
inline QString runTool(const QString& tool, const QStringList& arguments)
{
    // A tool that does not start, runs out of time or exits with an error gives an empty string.
    // So does one that prints nothing, such as pdftoppm writing to a file, and its caller has to
    // check the file instead.
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(brisken_test::eventCeilingMs()) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool hasTool(const QString& tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

// A PDF as poppler's pdftohtml reads it: pages, texts, links and outline as XML.
inline QString pdfToXml(const QString& pdf)
{
    // -i leaves out the images and -q the messages, so that the output holds just the XML.
    return runTool(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-stdout"), QStringLiteral("-i"),
                                                 QStringLiteral("-q"), pdf});
}

// A project that answers as a planning project.
class PlanningProject : public BriskenSurveyProjectData {
public:
    bool isPredictiveProject() const override { return true; }
};

// A report page with its chrome alone: the running header, whose items link to the pages that
// open them.
class PlainPage : public ORBriskenAdvancedExportPage {
public:
    ORAdvancedExportPageKind pageKind() const override { return ORAdvancedExportPageKind::ZoneTable; }
};

// count pages under "Harbour Office": the first opens it, page i (i > 0) adds "Part i" to its
// header. The first page is entered in map, the others too when eachOpensItsPart.
inline QList<std::shared_ptr<PlainPage>> headerPages(int count, const std::shared_ptr<ORAdvancedExportPageMap>& map,
                                                     bool eachOpensItsPart = true)
{
    // Page 0 has the header "Harbour Office", page 2 has "Harbour Office" and "Part 2". The pages
    // share one map, so an earlier page can also link to one entered later.
    QList<std::shared_ptr<PlainPage>> pages;
    for (int i = 0; i < count; ++i) {
        auto page = std::make_shared<PlainPage>();
        page->colontitleItems = i == 0 ? QStringList{"Harbour Office"} : QStringList{"Harbour Office", QStringLiteral("Part %1").arg(i)};
        page->pagesByPagePathItems = map;
        // The map gets a plain pointer that does not keep the page alive, so the returned list
        // must be held as long as the map is in use. With eachOpensItsPart false, the "Part" items
        // have no page to link to.
        if (i == 0 || eachOpensItsPart)
            map->insert(page->colontitleItems, page.get());
        pages.append(page);
    }
    return pages;
}

}
