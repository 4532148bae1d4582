// What the person at the window feels while planning and while working on large documents: the
// longest time the GUI thread's event loop did not answer, the stalls over 50 ms and their total,
// beside the operation's own time, for each operation driven through the real main window:
// - the heat map of a three-level office at a 10 cm grid, built with the toolbar's button;
// - the live preview while an access point is dragged across that office on the canvas;
// - a wall dragged in the zone editor of a plan of many walls, and Edit > Undo of that drag;
// - switching levels in the project outline of a three-level survey;
// - the autosave of the largest survey.
// Pointer gestures are paced one event per 16 ms frame from the event loop, as a hand moves a
// mouse, so that a slow step shows as the lateness it causes.
//
// Targets at the largest size: longest stall at most 100 ms, and no more than one stall over
// 50 ms per second of the operation's work. The idle loop's figure is the floor.
//
// Counters: stall_max_ms, stalls_50 (count over 50 ms), stall_50_ms (their total), op_ms.
#include "ResponsivenessSupport.h"
#include "../../tests/model/PlanningTestSupport.h"

#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenRouter.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenWall.h"
#include "mapcanvas/ORBriskenMapView.h"
#include "projects/BriskenNewZoneWizard.h"
#include "workspace/BriskenLivePreview.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>

#include <future>
#include <vector>

namespace {

using namespace responsiveness;

constexpr int kFrameMs = 16;
constexpr int kLevels = 3;

// ---------------------------------------------------------------- documents

// The planning mode's projects folder, where its start screen lists its cards.
QString planningProjectPath(const QString& name)
{
    const QString folder = BriskenPredictiveProjectData::surveyProjectsFolder();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + QStringLiteral(".briskp"));
}

BriskenSurveyZonePtr plannedLevel(const QString& name, double width, double height)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    QImage image(int(width * 10), int(height * 10), QImage::Format_ARGB32);
    image.fill(Qt::white);
    zone->setMapImage(BriskenMapImage::imageWithBitmap(image));
    zone->setScale(0.1);
    zone->setHeight(3.0);
    return zone;
}

// Walls of 30 cm: the thinnest wall sets the grid at a third of it, 10 cm.
BriskenWallPtr thickWall(QPointF a, QPointF b)
{
    auto wall = BriskenWall::createBetween(a, b, 0.3, BriskenWall::TypeWall);
    wall->setAbsorption(8.0);
    wall->setReflection(0.2);
    return wall;
}

// An outer wall and `partitions` walls of 3 m in rows, each row with gaps so no room is closed.
BriskenSurveyZone::WallList officeWalls(double width, double height, int partitions)
{
    BriskenSurveyZone::WallList walls;
    walls.append(thickWall({0.5, 0.5}, {width - 0.5, 0.5}));
    walls.append(thickWall({width - 0.5, 0.5}, {width - 0.5, height - 0.5}));
    walls.append(thickWall({width - 0.5, height - 0.5}, {0.5, height - 0.5}));
    walls.append(thickWall({0.5, height - 0.5}, {0.5, 0.5}));
    const int perRow = std::max(1, int((width - 2.0) / 4.0));
    const int rows = std::max(1, (partitions + perRow - 1) / perRow);
    for (int i = 0; i < partitions; ++i) {
        const int row = i / perRow, column = i % perRow;
        const double x = 1.5 + column * 4.0;
        const double y = 1.5 + (height - 3.0) * (row + 0.5) / rows;
        walls.append(thickWall({x, y}, {x + 3.0, y}));
    }
    return walls;
}

// A planning project of `levels` aligned levels of width x height metres (one level is a free
// zone), each with `partitions` walls and `radios` planned access points, written to the planning
// projects folder. Every planned network is chosen.
QString writePlan(const QString& name, int levels, double width, double height, int partitions, int radios)
{
    auto project = planning_test::makeProject();
    project->setProjectName(name);
    BriskenSurveyBuildingPtr building;
    if (levels > 1) {
        building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Office"));
        building->setParentProject(project);
        project->setBuildings({project->buildings().first(), building});
    }
    BriskenSurveyZonePtr first;
    for (int l = 0; l < levels; ++l) {
        auto zone = plannedLevel(QStringLiteral("Level %1").arg(l + 1), width, height);
        zone->setWalls(officeWalls(width, height, partitions));
        if (building) {
            building->addZone(zone);
            zone->setIsAligned(true);
        } else {
            project->addZone(zone);
        }
        auto plan = BriskenPredictiveSnapshot::create();
        plan->setName(QStringLiteral("Plan"));
        zone->addSnapshot(plan);
        zone->setActiveSnapshot(plan);
        QStringList chosen;
        for (int r = 0; r < radios; ++r) {
            auto radio = planning_test::makeRouter(2, QStringLiteral("AP %1-%2").arg(l + 1).arg(r + 1));
            radio->setPosition(QPointF(width * (r + 0.5) / radios, height / 2.0 + (l % 2 ? 2.0 : -2.0)));
            radio->setHeight(2.5);
            plan->addRouter(radio);
            chosen << plan->bssidForRouter(radio);
        }
        plan->setSelectedNetworksBSSIDs(chosen);
        if (!first)
            first = zone;
    }
    project->setActiveZone(first);
    const QString path = planningProjectPath(name);
    QFile::remove(path);
    if (!project->saveProjectToPath(path)) {
        std::fprintf(stderr, "plan %s not written: %s\n", qPrintable(name), qPrintable(project->lastErrStr()));
        return QString();
    }
    return path;
}

// A survey of a building of three levels, each with a snapshot of `points` points hearing 50
// networks, on a 60 x 50 m plan; the networks of three names are chosen on every level.
QString writeLevelledSurvey(const QString& name, int points)
{
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(name);
    auto building = BriskenSurveyBuilding::create();
    building->setName(QStringLiteral("Tower"));
    building->setParentProject(project);
    project->setBuildings({project->buildings().first(), building});
    const QImage plan = gridPlan();
    const QStringList selected = shownNetworks();
    std::mt19937 random(11);
    std::uniform_int_distribution<int> jitter(-12, 12);
    BriskenSurveyZonePtr first;
    for (int l = 0; l < kLevels; ++l) {
        auto zone = BriskenSurveyZone::create();
        zone->setName(QStringLiteral("Floor %1").arg(l + 1));
        zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
        zone->setScale(0.05);
        building->addZone(zone);
        auto snapshot = BriskenSurveyZoneSnapshot::create();
        snapshot->setName(QStringLiteral("Walk"));
        zone->addSnapshot(snapshot);
        snapshot->setParentZone(zone);
        for (int i = 0; i < points; ++i) {
            const double x = 5 + (i % 50) * 1.0;
            const double y = 5 + (i / 50) * 40.0 / std::max(1, (points + 49) / 50);
            auto value = heardAt(
                [&](int n) {
                    // Each network is strongest near a spot of its own, weaker on the floors away from it.
                    const double ax = 5 + (n % 10) * 5.5, ay = 5 + (n / 10) * 8.0;
                    return std::hypot(x - ax, y - ay) + 6.0 * std::abs(l - n % kLevels);
                },
                0.4, [&] { return jitter(random) / 4; });
            snapshot->addScanPointToPathWithNum(std::make_shared<WSPointWithValue>(x, y, WSMathValue(value)), 0, false);
        }
        snapshot->updateDelauney();
        snapshot->setSelectedNetworksBSSIDs(selected);
        zone->setActiveSnapshot(snapshot);
        if (!first)
            first = zone;
    }
    project->setActiveZone(first);
    const QString folder = BriskenSurveyProjectData::surveyProjectsFolder();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".brisku"));
    QFile::remove(path);
    if (!project->saveProjectToPath(path))
        return QString();
    return path;
}

// ---------------------------------------------------------------- driving the window

// Mouse events sent one per frame from the event loop.
class PacedGesture {
public:
    void add(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        steps_.push_back([=] {
            QMouseEvent event(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(to, &event);
        });
    }
    // A press at `from`, `steps` moves along the line to `to`, the release there.
    void drag(QWidget* on, QPoint from, QPoint to, int steps)
    {
        add(on, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        add(on, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i)
            add(on, QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
        add(on, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    void start()
    {
        timer_.setInterval(kFrameMs);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            if (next_ < steps_.size())
                steps_[next_++]();
            if (next_ >= steps_.size())
                timer_.stop();
        });
        timer_.start();
    }
    bool finished() const { return next_ >= steps_.size(); }

private:
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
    QTimer timer_;
};

void add(Stalls& total, const Stalls& one)
{
    total.finished = one.finished;
    total.longestCpuMs = std::max(total.longestCpuMs, one.longestCpuMs);
    total.longestMs = std::max(total.longestMs, one.longestMs);
    total.over50 += one.over50;
    total.over50TotalMs += one.over50TotalMs;
    total.opMs += one.opMs;
}

bool waitFor(const std::function<bool()>& ready, int limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > limitMs)
            return false;
        Program::settle(10);
    }
    return true;
}

// Opens the project from its card in the mode's start screen (1 survey, 2 planning) and waits
// until `ready` holds.
Stalls openFromCard(Program& p, quint64 mode, const QString& name, const QString& path, const std::function<bool()>& ready)
{
    p.closeProject();
    if (p.app->currentMode() != mode)
        p.app->setCurrentMode(mode);
    p.life->projectListView()->startItems()->addProjectFile(path);
    Program::settle(200);
    bool clicked = true;
    const Stalls stalls = measure([&] { clicked = p.doubleClickCard(name); },
                                  [&] {
                                      return !clicked
                                          || (p.life->currentProject() && p.life->currentProject()->projectPath() == path && ready());
                                  },
                                  120000);
    if (!clicked || !stalls.finished)
        std::fprintf(stderr, "%s did not open: clicked %d mode %d\n", qPrintable(name), int(clicked), int(p.life->surveyMode()));
    return stalls;
}

std::shared_ptr<BriskenPredictiveSnapshot> shownPlan(Program& p)
{
    return p.workspace() ? std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(p.workspace()->activeSnapshot()) : nullptr;
}

// The planned heat map on the canvas: the heat-map mode and the maker's merged result shown.
bool planHeatmapShown(Program& p, int since)
{
    const auto maker = p.canvas() ? p.canvas()->heatmapMaker() : nullptr;
    return p.life->surveyMode() == BriskenProjectLifeCycle::ModeHeatMaps && maker && maker->resultDictionaryMerged()
        && p.prepared > since && !p.canvas()->heatmapImage().isNull();
}

// From the heat map to editing, with the toolbar's Edit.
bool toEditing(Program& p)
{
    if (p.life->surveyMode() == BriskenProjectLifeCycle::ModeHeatMaps) {
        if (!waitFor([&] { return p.app->window()->buttonToolbarEditSnapshot->isVisible(); }))
            return false;
        p.app->window()->buttonToolbarEditSnapshot->click();
    }
    return waitFor([&] {
        return p.life->surveyMode() == BriskenProjectLifeCycle::ModeWorkspace
            && p.canvas()->visualizationViewMode() == ORBriskenVisualizationView::ModeEdit && p.workspace()->livePreview().isIdle();
    });
}

QPoint canvasPointOfMetres(BriskenWorkspaceCanvas* canvas, QPointF metres)
{
    return (canvas->layoutPointFromPlanPoint(metres) - canvas->scrollOffset()).toPoint();
}

// ×1 / ×4 / ×16 of the office: 15 x 10, 30 x 20 and 60 x 40 m a level, with walls and access
// points growing with the floor.
struct OfficeSize {
    double width, height;
    int partitions, radios;
};
OfficeSize officeSize(int times)
{
    switch (times) {
    case 1:
        return {15, 10, 12, 1};
    case 4:
        return {30, 20, 48, 2};
    default:
        return {60, 40, 192, 4};
    }
}

QString officeName(int times)
{
    return QStringLiteral("Office x%1").arg(times);
}

// Opens the office of that size in planning mode and waits for its heat map (a plan that can be
// predicted opens on it); the open's own figures are returned.
Stalls openOffice(Program& p, int times)
{
    const QString name = officeName(times);
    const QString path = planningProjectPath(name);
    if (p.life->currentProject() && p.life->currentProject()->projectPath() == path)
        p.closeProject();
    const OfficeSize size = officeSize(times);
    writePlan(name, kLevels, size.width, size.height, size.partitions, size.radios);
    const int since = p.prepared;
    return openFromCard(p, 2, name, path, [&] {
        return planHeatmapShown(p, since)
            || (p.life->surveyMode() == BriskenProjectLifeCycle::ModeWorkspace && p.workspace()->isVisible());
    });
}

// ---------------------------------------------------------------- the operations

// The autosave timer's work on the largest survey: the project changed, the timer's save started,
// until the autosave file is written.
void BM_AutosaveLargest(benchmark::State& state)
{
    Program* p = program(state);
    if (!p)
        return;
    if (p->app->currentMode() != 1) {
        p->closeProject();
        p->app->setCurrentMode(1);
    }
    if (!largestOpen(*p))
        return state.SkipWithError("the survey did not open");
    Stalls stalls;
    for (auto _ : state) {
        p->life->setIsSurveyHasChanges(true);
        std::shared_future<bool> written;
        stalls = measure([&] { written = p->life->currentProject()->saveCurrentStateInBackground(); },
                         [&] { return written.valid() && written.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                         60000);
        if (written.valid() && !written.get())
            state.SkipWithError("the autosave was not written");
    }
    report(state, stalls);
    p->life->setIsSurveyHasChanges(false);
}
BENCHMARK(BM_AutosaveLargest)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ×1 / ×4 / ×16: three levels of 150, 600 and 2,400 points each. Every level in turn chosen in
// the project outline, until the canvas shows that level's heat map.
void BM_LevelSwitch(benchmark::State& state)
{
    Program* p = program(state);
    if (!p)
        return;
    const int points = int(state.range(0));
    const QString name = QStringLiteral("Tower %1").arg(points);
    const QString path = writeLevelledSurvey(name, points);
    Stalls opened = openFromCard(*p, 1, name, path, [&] { return p->heatmapShown(); });
    if (!opened.finished)
        return state.SkipWithError("the survey did not open");
    BriskenProjectSidebar* outline = p->workspace()->sidebarController()->sidebar()->projectSidebar();
    Stalls total;
    int switches = 0;
    for (auto _ : state) {
        for (int l : {2, 3, 1}) {
            const QString level = QStringLiteral("Floor %1").arg(l);
            const QModelIndex row = outline->model().indexForZoneName(level);
            if (!row.isValid())
                return state.SkipWithError("no row for the level");
            outline->outline()->scrollTo(row);
            const QPoint at = outline->outline()->visualRect(row).center();
            const int since = p->prepared;
            PacedGesture click;
            QWidget* viewport = outline->outline()->viewport();
            click.add(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            click.add(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            const Stalls one = measure([&] { click.start(); },
                                       [&] {
                                           return click.finished() && p->workspace()->activeZone()
                                               && p->workspace()->activeZone()->name() == level && p->heatmapShown(since);
                                       },
                                       60000);
            if (!one.finished)
                std::fprintf(stderr, "level %s: active %s mode %d\n", qPrintable(level),
                             p->workspace()->activeZone() ? qPrintable(p->workspace()->activeZone()->name()) : "none",
                             int(p->life->surveyMode()));
            add(total, one);
            ++switches;
            if (!one.finished)
                break;
        }
    }
    report(state, total);
    state.counters["switches"] = switches;
    state.counters["open_stall_max_ms"] = opened.longestMs;
    state.counters["open_stall_max_cpu_ms"] = opened.longestCpuMs;
}
BENCHMARK(BM_LevelSwitch)->Arg(150)->Arg(600)->Arg(2400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ×1 / ×4 / ×16 of a three-level office at a 10 cm grid (15 x 10, 30 x 20, 60 x 40 m a level).
// From editing, the toolbar's Heatmaps until the canvas shows the predicted heat map.
void BM_PlanningPrediction(benchmark::State& state)
{
    Program* p = program(state);
    if (!p)
        return;
    const int times = int(state.range(0));
    const Stalls opened = openOffice(*p, times);
    if (!opened.finished || !toEditing(*p))
        return state.SkipWithError("the plan did not open for editing");
    const auto zone = p->workspace()->activeZone();
    const auto building = zone ? zone->parentBuilding() : nullptr;
    Stalls stalls;
    for (auto _ : state) {
        const int since = p->prepared;
        if (!waitFor([&] { return p->app->window()->buttonToolbarBuildHeatmap->isVisible() && p->app->window()->buttonToolbarBuildHeatmap->isEnabled(); }))
            return state.SkipWithError("no Heatmaps button");
        stalls = measure([&] { p->app->window()->buttonToolbarBuildHeatmap->click(); }, [&] { return planHeatmapShown(*p, since); },
                         300000);
    }
    report(state, stalls);
    state.counters["grid_cm"] = building ? building->buildingCalculationStep() * 100 : -1;
    state.counters["open_stall_max_ms"] = opened.longestMs;
    state.counters["open_stall_max_cpu_ms"] = opened.longestCpuMs;
    state.counters["open_ms"] = opened.opMs;
}
BENCHMARK(BM_PlanningPrediction)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ×1 / ×4 / ×16 of the office. In editing with the preview on, the first level's first access
// point dragged 5 m on the canvas in 60 steps, one a frame, until the preview of where it was let
// go is on the canvas.
void BM_PreviewWhileDraggingAccessPoint(benchmark::State& state)
{
    Program* p = program(state);
    if (!p)
        return;
    const int times = int(state.range(0));
    if (!openOffice(*p, times).finished || !toEditing(*p))
        return state.SkipWithError("the plan did not open for editing");
    const auto plan = shownPlan(*p);
    if (!plan || plan->routers().isEmpty())
        return state.SkipWithError("no planned access point");
    const auto radio = plan->routers().first();
    BriskenWorkspaceCanvas* canvas = p->canvas();
    Stalls stalls;
    for (auto _ : state) {
        const QPointF home = radio->position();
        PacedGesture drag;
        drag.drag(canvas->viewport(), canvasPointOfMetres(canvas, home), canvasPointOfMetres(canvas, home + QPointF(5.0, 1.0)), 60);
        stalls = measure([&] { drag.start(); },
                         [&] { return drag.finished() && p->workspace()->livePreview().isIdle(); }, 120000);
        if (std::hypot(radio->position().x() - home.x(), radio->position().y() - home.y()) < 2.0)
            state.SkipWithError("the access point did not move");
    }
    report(state, stalls);
}
BENCHMARK(BM_PreviewWhileDraggingAccessPoint)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ×1 / ×4 / ×16: 312, 1,250 and 5,000 walls on one 120 x 80 m level. The toolbar's Edit zone,
// then a wall in the middle clicked and dragged 2 m in 30 steps, one a frame, until it is let go;
// then Edit > Undo until the wall is back; then the walls step's Continue until the workspace
// shows the plan again.
struct WallDragResult {
    Stalls drag, undo, leave;
};

WallDragResult dragWallAndUndo(benchmark::State& state, Program& p, int walls)
{
    WallDragResult result;
    const QString name = QStringLiteral("Walls %1").arg(walls);
    const QString path = planningProjectPath(name);
    const double width = 120, height = 80;
    writePlan(name, 1, width, height, walls - 4, 1);
    const int since = p.prepared;
    const Stalls opened = openFromCard(p, 2, name, path, [&] {
        return planHeatmapShown(p, since) || (p.life->surveyMode() == BriskenProjectLifeCycle::ModeWorkspace && p.workspace()->isVisible());
    });
    if (!opened.finished) {
        state.SkipWithError("the plan did not open");
        return result;
    }
    BriskenMainWindow* window = p.app->window();
    if (!toEditing(p)) {
        state.SkipWithError("the plan did not go to editing");
        return result;
    }
    auto* wizard = window->findChild<BriskenNewZoneWizard*>();
    if (!wizard || !waitFor([&] { return window->buttonToolbarEditZone->isVisible() && window->buttonToolbarEditZone->isEnabled(); })) {
        state.SkipWithError("no Edit zone button");
        return result;
    }
    window->buttonToolbarEditZone->click();
    if (!waitFor([&] { return p.life->surveyMode() == BriskenProjectLifeCycle::ModeEditZone && wizard->isVisible()
                              && wizard->step() == BriskenNewZoneWizard::StepWalls; })) {
        state.SkipWithError("the zone editor did not open on its walls");
        return result;
    }
    Program::settle(300);
    ORBriskenMapView* map = wizard->mapView();
    const auto zone = wizard->zone();
    const auto all = *zone->walls();
    // A partition near the middle of the plan, as it shows.
    BriskenWallPtr wall = all[all.size() / 2];
    const QPointF start = wall->start()->location();
    const QPointF middle = (wall->start()->location() + wall->end()->location()) / 2.0;
    auto viewportPoint = [&](QPointF metres) {
        return (map->editor().geometry.viewPointFromDataPoint(metres) - map->scrollOffset()).toPoint();
    };
    // Scrolled so that the wall is in sight.
    map->scrollPointToCentre(map->editor().geometry.viewPointFromDataPoint(middle));
    Program::settle(100);
    // Edit > Undo goes to the focused view: the window is the active one, as a person's is.
    window->activateWindow();
    waitFor([&] { return QApplication::activeWindow() == window; }, 5000);
    PacedGesture select;
    select.add(map->viewport(), QEvent::MouseMove, viewportPoint(middle), Qt::NoButton, Qt::NoButton);
    select.add(map->viewport(), QEvent::MouseButtonPress, viewportPoint(middle), Qt::LeftButton, Qt::LeftButton);
    select.add(map->viewport(), QEvent::MouseButtonRelease, viewportPoint(middle), Qt::LeftButton, Qt::NoButton);
    select.start();
    if (!waitFor([&] { return select.finished() && map->editor().selectedWalls().size() == 1 && QApplication::focusWidget() == map; })) {
        state.SkipWithError("the wall was not selected");
        return result;
    }
    Program::settle(100);
    PacedGesture drag;
    drag.drag(map->viewport(), viewportPoint(middle), viewportPoint(middle + QPointF(0.0, 1.0)), 30);
    const QPointF end = wall->end()->location();
    // Walls are copied by edits and undo: the wall is known by where it stands. The list is held
    // for the loop: ranging over `*zone->walls()` would range over the list inside a temporary
    // that is gone before the loop starts, and the loop's non-const begin() would detach that dead
    // list, dropping a reference the zone and the views still count on.
    const auto standsHome = [&] {
        const auto now = zone->walls().value_or(BriskenSurveyZone::WallList());
        for (const auto& w : now)
            if (QLineF(w->start()->location(), start).length() < 1e-6 && QLineF(w->end()->location(), end).length() < 1e-6)
                return true;
        return false;
    };
    const auto movedAway = [&] { return !standsHome(); };
    result.drag = measure([&] { drag.start(); }, [&] { return drag.finished() && movedAway(); }, 60000);
    if (!result.drag.finished) {
        std::fprintf(stderr, "wall %.2f,%.2f-%.2f,%.2f selected %d walls %d\n", wall->start()->location().x(), wall->start()->location().y(),
                     wall->end()->location().x(), wall->end()->location().y(), int(map->editor().selectedWalls().size()), int(zone->walls()->size()));
        state.SkipWithError("the wall did not move");
        return result;
    }
    Program::settle(100);
    // The Edit menu opened, as a person does, brings its items up to date.
    window->menuMainEdit->popup(window->mapToGlobal(QPoint(40, 10)));
    waitFor([&] { return window->menuMainEdit->isVisible(); }, 5000);
    if (!window->menuItemEditUndo->isEnabled()) {
        state.SkipWithError("Edit > Undo is not offered");
        return result;
    }
    result.undo = measure(
        [&] {
            window->menuItemEditUndo->trigger();
            window->menuMainEdit->close();
        },
        [&] { return standsHome(); }, 60000);
    // Continue: back to the workspace with the walls as they are now.
    Program::settle(100);
    result.leave = measure([&] { wizard->buttonWallsContinue()->click(); },
                           [&] {
                               return p.life->surveyMode() == BriskenProjectLifeCycle::ModeWorkspace
                                   || p.life->surveyMode() == BriskenProjectLifeCycle::ModeHeatMaps;
                           },
                           120000);
    p.closeProject();
    return result;
}

void BM_WallDrag(benchmark::State& state)
{
    Program* p = program(state);
    if (!p)
        return;
    WallDragResult result;
    for (auto _ : state)
        result = dragWallAndUndo(state, *p, int(state.range(0)));
    report(state, result.drag);
    state.counters["undo_stall_max_ms"] = result.undo.longestMs;
    state.counters["undo_stalls_50"] = result.undo.over50;
    state.counters["undo_ms"] = result.undo.opMs;
    state.counters["continue_stall_max_ms"] = result.leave.longestMs;
    state.counters["continue_stalls_50"] = result.leave.over50;
    state.counters["continue_ms"] = result.leave.opMs;
}
BENCHMARK(BM_WallDrag)->Arg(312)->Arg(1250)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
