// The antenna diagram and the walls inspector against one frame (16 ms):
// - a diagram with a 3,600-value pattern whose marker is dragged through 1,000 angles, each step
//   repainted (target 16 ms a step), and the pattern curve built anew (target 1 ms);
// - the inspector refreshed for 500 selected walls, as a frame selection does while it is dragged
//   (target 16 ms).
#include "BriskenSurveyZone.h"
#include "BriskenWallPoint.h"
#include "planning/ORAntennaDiagramView.h"
#include "planning/ORWallsInspector.h"

#include <benchmark/benchmark.h>

#include <QMouseEvent>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {

QList<double> longPattern()
{
    QList<double> values;
    for (int i = 0; i < 3600; ++i)
        values.append(10 + 12 * std::sin(i * std::numbers::pi / 900) + (i % 37) * 0.1);
    return values;
}

void BM_DiagramDragStepWithRepaint(benchmark::State& state)
{
    ORAntennaDiagramView view;
    view.resize(223, 200);
    view.setEditable(true);
    view.setDbRange(-35, 10);
    view.setPatternValues(longPattern());
    QPixmap target(view.size());
    int step = 0;
    for (auto _ : state) {
        view.setAngle((step++ % 1000) * 2 * std::numbers::pi / 1000);
        view.render(&target);
    }
}
BENCHMARK(BM_DiagramDragStepWithRepaint)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_DiagramCurveBuild(benchmark::State& state)
{
    const QList<double> pattern = longPattern();
    const auto range = ORAntennaDiagramGeometry::roundedRange(-35, 10, 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(ORAntennaDiagramGeometry::patternCurve(pattern, range, 98, 0));
}
BENCHMARK(BM_DiagramCurveBuild)->Unit(benchmark::kMillisecond);

void BM_InspectorRefreshFor500Walls(benchmark::State& state)
{
    auto zone = BriskenSurveyZone::create();
    zone->setScale(1);
    BriskenSurveyZone::WallList walls;
    for (int i = 0; i < 500; ++i) {
        auto w = BriskenWall::create();
        auto a = BriskenWallPoint::create();
        a->setLocation(QPointF(1 + (i % 25) * 2, 1 + (i / 25) * 2));
        auto b = BriskenWallPoint::create();
        b->setLocation(QPointF(2.5 + (i % 25) * 2, 1 + (i / 25) * 2));
        w->setStart(a);
        w->setEnd(b);
        w->setStartWidth(0.1 + (i % 3) * 0.05);
        w->setEndWidth(w->startWidth());
        w->setType(1 + quint64(i % 4));
        w->setAbsorption(2.5);
        w->setReflection(0.3);
        w->setColor(ORWallsInspector::kColours[size_t(i % 7)]);
        walls.append(w);
    }
    zone->setWalls(walls);
    BriskenWallEditor editor;
    editor.setActiveZone(zone);
    ORWallsInspector inspector;
    inspector.setProjectMaterials(ORWallMaterials::initWithContestOfFile(ORWallMaterials::kResourcePath));
    inspector.setPresets(ORMaterialPresets::create(), QString());
    inspector.setWallEditor(&editor);
    editor.setWallInstrument(BriskenWallEditor::InstrumentSelect);
    inspector.show();
    int n = 0;
    for (auto _ : state) {
        // Frame selection grows and shrinks by a wall at a time, all of it refreshed each step.
        editor.setSelectedWalls(walls.mid(0, 499 + (n++ % 2)));
    }
}
BENCHMARK(BM_InspectorRefreshFor500Walls)->Unit(benchmark::kMillisecond);

} // namespace
