// What the person at the window feels during the imports, the exports and the live scanner:
// for each operation driven through the real main window, the longest time the GUI thread's
// event loop did not answer, how many stalls were over 50 ms and their total, beside the
// operation's own time (the stall monitor of ResponsivenessSupport.h; the idle loop is the floor).
//
// Targets at the largest size: longest stall at most 100 ms, and no more than one stall over
// 50 ms per second of the operation's work.
//
// Counters: stall_max_ms, stalls_50 (count over 50 ms), stall_50_ms (their total), op_ms.
#include "ResponsivenessSupport.h"

#include "BriskenCoding.h"
#include "BriskenKeyedArchiver.h"
#include "BriskenArchiveValue.h"
#include "export/ORExportVisualizationChoice.h"
#include "export/ORHeatmapImageSavePanel.h"
#include "export/ORSurveyExportActions.h"
#include "controls/ORSegmentedControl.h"
#include "scanner/BriskenDiscoverTableModel.h"
#include "scanner/BriskenScannerModel.h"
#include "shell/BriskenDiscoverScannerHost.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QDirIterator>
#include <QHeaderView>
#include <QListWidget>
#include <QLockFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

#include <optional>
#include <thread>

namespace {

using namespace responsiveness;

// ---------------------------------------------------------------- driving the controls

// A press and release at a point of the widget, as the pointer makes them.
void clickAt(QWidget* widget, const QPoint& at)
{
    const QPointF global = widget->mapToGlobal(QPointF(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), global, Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
}

// Holds once `condition` has held for `ticks` turns of the monitor's timer, so that the paint
// the change asked for is inside the measured time.
std::function<bool()> settledAfter(std::function<bool()> condition, int ticks = 3)
{
    auto seen = std::make_shared<int>(0);
    return [condition = std::move(condition), seen, ticks] {
        if (!condition())
            return false;
        return ++*seen >= ticks;
    };
}

void accumulate(Stalls& total, const Stalls& one)
{
    total.finished = one.finished && (total.opMs == 0 || total.finished);
    total.longestCpuMs = std::max(total.longestCpuMs, one.longestCpuMs);
    total.longestMs = std::max(total.longestMs, one.longestMs);
    total.over50 += one.over50;
    total.over50TotalMs += one.over50TotalMs;
    total.opMs += one.opMs;
}

// ---------------------------------------------------------------- an old document

// An object written under any class name with whatever keys the old program used.
class OldArchived : public BriskenCoding {
public:
    OldArchived(QString className, QStringList chain, std::function<void(BriskenKeyedArchiver&)> encode)
        : className_(std::move(className)), chain_(std::move(chain)), encode_(std::move(encode))
    {
    }
    QString archiveClassName() const override { return className_; }
    QStringList archiveClassChain() const override { return chain_.isEmpty() ? QStringList {className_, QStringLiteral("NSObject")} : chain_; }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override { encode_(coder); }

private:
    QString className_;
    QStringList chain_;
    std::function<void(BriskenKeyedArchiver&)> encode_;
};

BriskenCodingPtr oldObject(const QString& className, std::function<void(BriskenKeyedArchiver&)> encode)
{
    return std::make_shared<OldArchived>(className, QStringList {}, std::move(encode));
}

inline constexpr int kOldPoints = 600;

// An old survey document of one zone whose plan is a drawing of `scale` x 1,500 x 1,000 points
// (an area growing by `scale`) holding `scale` x 250 shapes, surveyed at 600 points of 50
// networks. Written into the private home; the path, or an empty text.
QString writeOldDocument(int scale)
{
    const double side = std::sqrt(double(scale));
    const QSizeF drawing(1500 * side, 1000 * side);
    std::vector<BriskenCodingPtr> shapes;
    for (int s = 0; s < 250 * scale; ++s) {
        const double grey = (s % 10) / 10.0;
        const auto color = oldObject(QStringLiteral("NSColor"), [grey](BriskenKeyedArchiver& c) {
            c.encodeInt64(QStringLiteral("NSColorSpace"), 3);
            c.encodeDouble(QStringLiteral("NSWhite"), grey);
        });
        const auto outline = oldObject(QStringLiteral("NSBezierPath"),
                                       [s](BriskenKeyedArchiver& c) { c.encodeDouble(QStringLiteral("NSLineWidth"), 1.0 + s % 4); });
        shapes.push_back(oldObject(QStringLiteral("ORPlanMakerElement"), [outline, color, s](BriskenKeyedArchiver& c) {
            c.encodeObject(QStringLiteral("elementPath"), outline);
            c.encodeInt64(QStringLiteral("elementType"), 1 + s % 3);
            c.encodeBool(QStringLiteral("needFill"), s % 2 == 0);
            c.encodeBool(QStringLiteral("needStroke"), true);
            c.encodeObject(QStringLiteral("color"), color);
        }));
    }
    const auto planDrawing = oldObject(QStringLiteral("ORPlanMakerData"), [drawing, shapes](BriskenKeyedArchiver& c) {
        c.encodePoint(QStringLiteral("size"), QPointF(drawing.width(), drawing.height()));
        c.encodeDouble(QStringLiteral("scale"), 1.0);
        c.encodeArrayOfObjects(QStringLiteral("elements"), shapes);
    });

    // The points across the drawing (plan points, y up from the lower edge), each hearing the
    // networks by their distance as the survey programs do.
    std::vector<WSPointWithValuePtr> points;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> jitter(-6, 6);
    const QDateTime first(QDate(2019, 4, 2), QTime(9, 30), Qt::UTC);
    const int columns = 30;
    for (int i = 0; i < kOldPoints; ++i) {
        const double x = drawing.width() * (0.05 + 0.9 * (i % columns) / (columns - 1));
        const double y = drawing.height() * (0.05 + 0.9 * (i / columns) / double(kOldPoints / columns - 1));
        auto value = heardAt(
            [&](int n) {
                const double ax = drawing.width() * (0.1 + 0.08 * (n % 10)), ay = drawing.height() * (0.1 + 0.16 * (n / 10));
                return std::hypot(x - ax, y - ay) / 300.0;
            },
            0.4, [&] { return jitter(random); });
        value->setScanDate(first.addSecs(qint64(i) * 20));
        points.push_back(WSPointWithValue::pointWithXYValue(x, y, value));
    }
    const QStringList selected = shownNetworks();
    const auto plan = std::make_shared<OldArchived>(
        QStringLiteral("WSPlanData"), QStringList {}, [planDrawing, points, selected](BriskenKeyedArchiver& c) {
            c.encodeObject(QStringLiteral("planMakerData"), planDrawing);
            c.encodeDouble(QStringLiteral("scale"), 3.0);
            c.encodeArrayOfObjects(QStringLiteral("points"), points);
            c.encodeString(QStringLiteral("name"), QStringLiteral("Walk"));
            c.encodeString(QStringLiteral("description"), QString());
            BriskenArchiveValue::Array values;
            for (const QString& bssid : selected)
                values.emplace_back(bssid);
            c.encodeArray(QStringLiteral("activeNetworksBSSIDs"), values);
        });

    BriskenArchiveValue::Dictionary surveys;
    surveys.emplace_back(BriskenArchiveValue(QStringLiteral("Walk")), BriskenArchiveValue(BriskenCodingPtr(plan)));
    BriskenArchiveValue::Dictionary zones;
    zones.emplace_back(BriskenArchiveValue(QStringLiteral("Ground floor")), BriskenArchiveValue(std::move(surveys)));
    BriskenArchiveValue::Dictionary root;
    root.emplace_back(BriskenArchiveValue("version"), BriskenArchiveValue(QStringLiteral("2.1")));
    root.emplace_back(BriskenArchiveValue("surveyName"), BriskenArchiveValue(QStringLiteral("Old drawing %1").arg(scale)));
    root.emplace_back(BriskenArchiveValue("projectDescription"), BriskenArchiveValue(QString()));
    root.emplace_back(BriskenArchiveValue("data2"), BriskenArchiveValue(std::move(zones)));
    const QByteArray bytes = BriskenKeyedArchiver::archivedDataWithRootObject(BriskenArchiveValue(std::move(root)));

    const QString folder = QDir::home().filePath(QStringLiteral("Old documents"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("Old drawing %1.briskd").arg(scale));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// ×1 / ×4 / ×16: the drawing's area and shapes. The document is offered on the start screen as
// a recent document; its card double-clicked imports it, until its heat map shows.
void BM_ImportOldDocument(benchmark::State& state)
{
    Program* p = program(state);
    if (!p)
        return;
    const int scale = int(state.range(0));
    const QString path = writeOldDocument(scale);
    if (path.isEmpty())
        return state.SkipWithError("the old document was not written");
    p->closeProject();
    BriskenDefaults::standard().setValue(QStringLiteral("BriskenRecentProjectsToImport"), QStringList {path});
    // The start screen lists it as it comes back to the survey mode.
    p->app->setCurrentMode(1);
    Program::settle(200);
    const QString name = QStringLiteral("Old drawing %1").arg(scale);
    Stalls stalls;
    for (auto _ : state) {
        bool clicked = true;
        const int since = p->prepared;
        stalls = measure([&] { clicked = p->doubleClickCard(name); },
                         [&] {
                             return !clicked
                                 || (p->life->currentProject() && p->life->currentProject()->projectName() == name && p->heatmapShown(since)
                                     && !p->canvas()->isHeatmapPictureComposing());
                         },
                         120000);
        if (!clicked)
            state.SkipWithError("the import card was not found");
    }
    report(state, stalls);
    state.counters["drawing_mpx"] = 1.5 * scale;
    state.counters["shapes"] = 250.0 * scale;
}
BENCHMARK(BM_ImportOldDocument)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- exports

inline constexpr int kExportPoints = 2400;

// A survey of 2,400 points of 50 networks on a plan of `width` x `height` pixels (5 cm a pixel
// at 3,000 pixels: 150 x 100 m), written as a project in the projects folder and listed.
QString writeExportSurvey(Program& p, const QString& name, QSize plan)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(name);
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Hall"));
    QImage image(plan, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 4));
        for (int x = 0; x < plan.width(); x += 100)
            painter.drawLine(x, 0, x, plan.height());
        for (int y = 0; y < plan.height(); y += 100)
            painter.drawLine(0, y, plan.width(), y);
    }
    zone->setMapImage(BriskenMapImage::imageWithBitmap(image));
    const double metresWide = 150.0;
    zone->setScale(plan.width() / (metresWide * 100.0));
    project->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("Walk"));
    zone->addSnapshot(snapshot);
    snapshot->setParentZone(zone);
    const double metresHigh = metresWide * plan.height() / plan.width();
    std::mt19937 random(5);
    std::uniform_int_distribution<int> jitter(-12, 12);
    const int columns = 60;
    const int rows = (kExportPoints + columns - 1) / columns;
    for (int i = 0; i < kExportPoints; ++i) {
        const double x = metresWide * (0.03 + 0.94 * (i % columns) / (columns - 1));
        const double y = metresHigh * (0.03 + 0.94 * (i / columns) / double(rows - 1));
        auto value = heardAt(
            [&](int n) {
                const double ax = metresWide * (0.05 + 0.09 * (n % 10)), ay = metresHigh * (0.1 + 0.16 * (n / 10));
                return std::hypot(x - ax, y - ay);
            },
            0.3, [&] { return jitter(random) / 4; });
        snapshot->addScanPointToPathWithNum(std::make_shared<WSPointWithValue>(x, y, WSMathValue(value)), 0, false);
    }
    snapshot->updateDelauney();
    const QStringList selected = shownNetworks();
    snapshot->setSelectedNetworksBSSIDs(selected);
    project->setActiveZone(zone);
    const QString path = saveInProjectsFolder(*project, name);
    if (path.isEmpty())
        return QString();
    p.life->projectListView()->startItems()->addProjectFile(path);
    return path;
}

// Opens (once) the export survey on a plan of `plan` pixels; false when it did not open.
bool exportSurveyOpen(Program& p, QSize plan)
{
    const QString name = QStringLiteral("Hall %1x%2").arg(plan.width()).arg(plan.height());
    if (p.life->currentProject() && p.life->currentProject()->projectName() == name && p.heatmapShown())
        return true;
    p.closeProject();
    static std::map<QString, QString> written;
    if (written[name].isEmpty())
        written[name] = writeExportSurvey(p, name, plan);
    if (written[name].isEmpty())
        return false;
    p.app->setCurrentMode(1);
    Program::settle(200);
    bool clicked = true;
    const int since = p.prepared;
    const Stalls opened = measure([&] { clicked = p.doubleClickCard(name); },
                                  [&] { return !clicked || (p.life->currentProject() && p.life->currentProject()->projectName() == name && p.heatmapShown(since)); },
                                  120000);
    return clicked && opened.finished;
}

ORSurveyExportActions* exportActions(Program& p)
{
    ORSurveyExportActions* actions = p.app->exportActions();
    if (!actions)
        return nullptr;
    // Nothing is opened and no alert waits for a person.
    actions->setFileOpener([](const QString&) {});
    actions->setAlert([](QWidget*, const QString& message) { std::fprintf(stderr, "export alert: %s\n", qPrintable(message)); });
    return actions;
}

// The toolbar's Export button and the sheet's tile of `kind`; true once the sheet is up with the
// tile chosen (its Select not yet clicked).
bool chooseExportTile(Program& p, ORSurveyExportActions& actions, int kind)
{
    p.app->window()->buttonToolbarSurveyExport->click();
    for (int i = 0; i < 250 && !(actions.sheet() && actions.sheet()->isVisible()); ++i)
        Program::settle(20);
    if (!actions.sheet())
        return false;
    QListWidget* tiles = actions.sheet()->collectionViewTypeChoose;
    clickAt(tiles->viewport(), tiles->visualItemRect(tiles->item(kind)).center());
    return actions.sheet()->selectedKind() == kind;
}

// "Current heatmap" as a PNG of the plan's size (×1 / ×4 / ×16: 750 x 500, 1,500 x 1,000 and
// 3,000 x 2,000 pixels) with its legend, from the sheet's Select until the file is written.
void BM_ExportCurrentHeatmapPng(benchmark::State& state)
{
    Program* p = program(state);
    const QSize plan(int(state.range(0)), int(state.range(0)) * 2 / 3);
    if (!p || !exportSurveyOpen(*p, plan))
        return state.SkipWithError("the survey did not open");
    ORSurveyExportActions* actions = exportActions(*p);
    if (!actions)
        return state.SkipWithError("the workspace has no export actions");
    const QString path = QDir::home().filePath(QStringLiteral("heatmap %1.png").arg(plan.width()));
    actions->setImagePanelRunner([&path](ORHeatmapImageSavePanel& panel) {
        panel.setDirectory(QFileInfo(path).absolutePath());
        panel.selectFile(path);
        return true;
    });
    Stalls stalls;
    QSize written;
    for (auto _ : state) {
        QFile::remove(path);
        if (!chooseExportTile(*p, *actions, 2))
            return state.SkipWithError("the export sheet did not offer the heat-map image");
        std::optional<bool> finished;
        const auto connection = QObject::connect(actions, &ORSurveyExportActions::quickExportFinished, actions,
                                                 [&finished](bool ok, const QString&) { finished = ok; });
        stalls = measure([&] { actions->sheet()->buttonSelect->click(); }, [&] { return finished.has_value(); }, 120000);
        QObject::disconnect(connection);
        if (!finished.value_or(false))
            state.SkipWithError("the image was not written");
        written = QImage(path).size();
    }
    report(state, stalls);
    state.counters["image_w"] = written.width();
    state.counters["image_h"] = written.height();
}
BENCHMARK(BM_ExportCurrentHeatmapPng)->Arg(750)->Arg(1500)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The full report of ten maps (ten kinds of the survey on the 3,000 x 2,000 plan; png_files counts
// them): the wizard walked to its end, from its last Next until the PDF is written.
void BM_ExportReportOfTenMaps(benchmark::State& state)
{
    Program* p = program(state);
    const QSize plan(3000, 2000);
    if (!p || !exportSurveyOpen(*p, plan))
        return state.SkipWithError("the survey did not open");
    ORSurveyExportActions* actions = exportActions(*p);
    if (!actions)
        return state.SkipWithError("the workspace has no export actions");
    // Ten kinds that each give a map of a passive survey (six of the signal group, four of the
    // troubleshooting group) on, the rest off, as the wizard's table keeps them.
    QVariantList kinds;
    int chosen = 0;
    const QList<int> mapped {0, 1, 2, 4, 5, 6, 16, 17, 18, 19};
    for (int k = 0; k < ORExportVisualizationChoice::kKindCount; ++k) {
        const bool on = mapped.contains(k);
        chosen += on;
        kinds.append(QVariantMap {{"export", on}, {"perAPs", false}, {"perFreqBand", false}});
    }
    BriskenDefaults::standard().setValue(ORExportVisualizationChoice::kDefaultsKey, kinds);
    Stalls stalls;
    int images = 0;
    for (auto _ : state) {
        const QString folder = QDir::home().filePath(QStringLiteral("Report %1").arg(QDateTime::currentMSecsSinceEpoch()));
        actions->setReportFolderPanel([folder](QWidget*, const QString&, const QString&) { return folder; });
        if (!chooseExportTile(*p, *actions, 0))
            return state.SkipWithError("the export sheet did not offer the report");
        actions->sheet()->buttonSelect->click();
        for (int i = 0; i < 250 && !(actions->wizard() && actions->wizard()->isVisible()); ++i)
            Program::settle(20);
        ORAdvancedExportSetupWindow* wizard = actions->wizard();
        if (!wizard)
            return state.SkipWithError("the wizard did not open");
        for (int step = 0; step < 6 && wizard->exportSetupMode() != 3; ++step) {
            wizard->buttonNext->click();
            Program::settle(50);
        }
        if (wizard->exportSetupMode() != 3)
            return state.SkipWithError("the wizard did not reach its last step");
        std::optional<ORAdvancedExportResult> result;
        const auto connection = QObject::connect(&actions->reportAction(), &ORAdvancedExportAction::exportFinished, actions,
                                                 [&result](const ORAdvancedExportResult& r) { result = r; });
        stalls = measure([&] { wizard->buttonNext->click(); }, [&] { return result.has_value(); }, 300000);
        QObject::disconnect(connection);
        if (!result || !result->succeeded)
            state.SkipWithError(result ? qPrintable(result->errorMessage) : "the report did not end");
        for (QDirIterator it(folder, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            ++images;
            if (qEnvironmentVariableIsSet("BRISKEN_BENCH_LIST"))
                std::fprintf(stderr, "png %s\n", qPrintable(it.filePath()));
        }
    }
    report(state, stalls);
    state.counters["kinds"] = chosen;
    state.counters["png_files"] = images;
}
BENCHMARK(BM_ExportReportOfTenMaps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- the live scanner

inline constexpr int kMostNetworks = 500;
inline constexpr int kRecordedScans = 6;

QString bssidOf(int n)
{
    return QStringLiteral("0a:00:00:%1:%2:%3")
        .arg((n >> 16) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((n >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg(n & 0xff, 2, 16, QLatin1Char('0'));
}

// Six scans of the first `networks` of 500 networks, each heard a little differently every scan
// and a few missing from each, as a busy office sounds.
QJsonObject recordingOf(int networks)
{
    QJsonArray scans;
    for (int s = 0; s < kRecordedScans; ++s) {
        QJsonArray heard;
        for (int n = 0; n < networks; ++n) {
            if ((n + s) % 17 == 0)
                continue;
            const int band = n % 3 == 0 ? 1 : 0;
            heard.append(QJsonObject {{"ssid", QStringLiteral("Office %1").arg(n % 60)},
                                      {"bssid", bssidOf(n)},
                                      {"channel", band ? 36 + 4 * (n % 8) : 1 + n % 11},
                                      {"band", band},
                                      {"rssi", -35 - (n * 7 + s * 3) % 60},
                                      {"noise", -92},
                                      {"security", QJsonArray {4}}});
        }
        scans.append(heard);
    }
    return QJsonObject {{"interface", "replay0"}, {"power", true}, {"mode", 1}, {"scans", scans}};
}

BriskenDiscoverView* scanner(Program& p)
{
    auto* host = dynamic_cast<BriskenDiscoverScannerHost*>(p.app->discoverMainView());
    return host ? host->discoverView() : nullptr;
}

// The scanner mode through the main window's navigation, hearing `networks` networks, with its
// first scan listed. Null when the scanner did not list them.
BriskenDiscoverView* scannerHearing(Program& p, int networks, double interval)
{
    BriskenDiscoverView* view = scanner(p);
    if (!view)
        return nullptr;
    static int hearing = 0;
    if (hearing != networks || !view->isDiscoverScanning()) {
        p.closeProject();
        // Out of the scanner mode its scan stops; the new interface is used from the next run.
        p.app->window()->segmentedControlMainNavigation->segmentButton(1)->click();
        Program::settle(100);
        const QJsonObject recording = recordingOf(networks);
        view->setInterfaceSource([recording] { return std::make_shared<CWInterfaceWraper>(std::make_unique<BriskenReplayWiFiBackend>(recording)); });
        view->setRepeatTimeout(interval);
        p.app->window()->segmentedControlMainNavigation->segmentButton(0)->click();
        hearing = networks;
    }
    view->setRepeatTimeout(interval);
    // A network of the last ones listed shows that the run hears them all.
    const QString last = bssidOf(networks - 1).toUpper();
    return Program::settleUntil([&] { return view->model().statisticForBSSID(last) != nullptr; }, 20000) ? view : nullptr;
}

// The program in the scanner mode with the table of 500 networks, a scan every 10 s so that the
// table is driven between scans.
struct ScannerTable {
    Program* program = nullptr;
    BriskenDiscoverView* view = nullptr;
    QTableView* table = nullptr;
    QHeaderView* header = nullptr;
};

// The table, or nothing (the case skipped with the reason) where the program or the scanner did
// not come up.
std::optional<ScannerTable> tableOfMostNetworks(benchmark::State& state)
{
    Program* p = program(state);
    if (!p)
        return std::nullopt;
    BriskenDiscoverView* view = scannerHearing(*p, kMostNetworks, 10.0);
    if (!view) {
        state.SkipWithError("the scanner did not list the networks");
        return std::nullopt;
    }
    QTableView* table = view->tableViewMainDiscover();
    return ScannerTable {p, view, table, table->horizontalHeader()};
}

// ×1 / ×4 / ×16: 31, 125 and 500 networks heard. Four scans arriving at 0.5 s apart, each
// stored, listed and painted in the table, until the fourth is in the history.
void BM_ScannerScansArrive(benchmark::State& state)
{
    Program* p = program(state);
    if (!p)
        return;
    const int networks = int(state.range(0));
    BriskenDiscoverView* view = scannerHearing(*p, networks, 0.5);
    if (!view)
        return state.SkipWithError("the scanner did not list the networks");
    Stalls stalls;
    for (auto _ : state) {
        const qsizetype before = view->model().historyDatesArray().size();
        stalls = measure([] {}, [&] { return view->model().historyDatesArray().size() >= before + 4; }, 60000);
    }
    report(state, stalls);
    state.counters["rows"] = view->tableModel()->rowCount();
}
BENCHMARK(BM_ScannerScansArrive)->Arg(31)->Arg(125)->Arg(kMostNetworks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Another writer holding the settings file for a while, as a slow or busy disk holds a write of
// it: the lock QSettings takes before it rewrites the file, held from a thread of its own.
class SettingsFileHeld {
public:
    explicit SettingsFileHeld(int ms)
    {
        if (ms <= 0)
            return;
        auto lock = std::make_shared<QLockFile>(BriskenDefaults::standard().fileName() + QStringLiteral(".lock"));
        if (!lock->lock())
            return;
        release_ = std::thread([lock, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            lock->unlock();
        });
    }
    ~SettingsFileHeld()
    {
        if (release_.joinable())
            release_.join();
    }

private:
    std::thread release_;
};

// A click on each of six column headers of the table of 500 networks (and a second click on the
// last, the other order), each until the order is shown and painted. The argument is how long
// another writer holds the settings file from each click on (the table saves its settings on
// every click): 0, or a disk as slow as a busy one.
void BM_ScannerSortByHeader(benchmark::State& state)
{
    const auto shown = tableOfMostNetworks(state);
    if (!shown)
        return;
    QHeaderView* header = shown->header;
    const int heldMs = int(state.range(0));
    Stalls total;
    int clicks = 0;
    for (auto _ : state) {
        QList<int> sections;
        for (int visual = 0; visual < header->count() && sections.size() < 6; ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical) && header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2 < header->width())
                sections << logical;
        }
        if (!sections.isEmpty())
            sections << sections.last();
        for (int logical : sections) {
            const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
            const int beforeSection = header->sortIndicatorSection();
            const Qt::SortOrder beforeOrder = header->sortIndicatorOrder();
            // Taken before the measured time: a wait for the writer's last write is the bench's own.
            std::optional<SettingsFileHeld> held(std::in_place, heldMs);
            const Stalls one = measure([&] { clickAt(header->viewport(), at); },
                                       settledAfter([&] { return header->sortIndicatorSection() != beforeSection || header->sortIndicatorOrder() != beforeOrder; }),
                                       20000);
            held.reset();
            accumulate(total, one);
            ++clicks;
        }
    }
    report(state, total);
    state.counters["clicks"] = clicks;
}
BENCHMARK(BM_ScannerSortByHeader)->Arg(0)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table of 500 networks scrolled from top to bottom by the wheel, a notch every 16 ms, until
// the last row is in view and painted.
void BM_ScannerScrollTable(benchmark::State& state)
{
    const auto shown = tableOfMostNetworks(state);
    if (!shown)
        return;
    QTableView* table = shown->table;
    QScrollBar* bar = table->verticalScrollBar();
    Stalls stalls;
    int notches = 0;
    for (auto _ : state) {
        bar->setValue(0);
        Program::settle(100);
        QTimer wheel;
        wheel.setInterval(16);
        QObject::connect(&wheel, &QTimer::timeout, table, [&] {
            const QPoint at = table->viewport()->rect().center();
            QWheelEvent event(QPointF(at), QPointF(table->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(table->viewport(), &event);
            ++notches;
        });
        stalls = measure([&] { wheel.start(); }, settledAfter([&] { return bar->value() >= bar->maximum(); }), 60000);
        wheel.stop();
    }
    report(state, stalls);
    state.counters["notches"] = notches;
    state.counters["rows"] = shown->view->tableModel()->rowCount();
}
BENCHMARK(BM_ScannerScrollTable)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The toolbar's table/graph control to the graphs, each of the four graphs by its radio, and back
// to the table, with 500 networks heard; each step until it is shown and painted.
void BM_ScannerGraphs(benchmark::State& state)
{
    const auto shown = tableOfMostNetworks(state);
    if (!shown)
        return;
    BriskenDiscoverView* view = shown->view;
    ORSegmentedControl* modes = shown->program->app->window()->segmentedDiscoverModeControl;
    Stalls total;
    for (auto _ : state) {
        accumulate(total, measure([&] { modes->segmentButton(1)->click(); }, settledAfter([&] { return view->discoverMode() == 1; }), 20000));
        for (int graph : {1, 2, 0}) {
            QAbstractButton* radio = view->graphModeButtons()->button(graph);
            if (!radio || !radio->isVisible())
                continue;
            accumulate(total, measure([&] { radio->click(); }, settledAfter([&] { return view->discoverGraphMode() == unsigned(graph); }), 20000));
        }
        accumulate(total, measure([&] { modes->segmentButton(0)->click(); }, settledAfter([&] { return view->discoverMode() == 0; }), 20000));
    }
    report(state, total);
}
BENCHMARK(BM_ScannerGraphs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();


} // namespace
