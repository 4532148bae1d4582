// What a click of each canvas tool and a dragged marker do, by snapshot kind and the workspace's
// state.
#include "PreviewTestSupport.h"
#include "workspace/BriskenCanvasClickDispatch.h"

#include "model/BriskenSurveyZoneSnapshot.h"
#include "values/WSPointWithValue.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Every action the dispatch takes, in order, as text.
struct DispatchLog {
    // The actions hold a pointer to this log, so it must stay at the same address for as long as a
    // dispatch uses them.
    BriskenCanvasClickDispatch::Actions actions()
    {
        // Two helpers make the recorders: one for actions without arguments, one that adds the
        // point, so that measuring at (106, 100) is logged as "measure 106,100".
        auto note = [this](QString text) { return [this, text] { calls << text; }; };
        auto at = [this](QString text) {
            return [this, text](QPointF p) { calls << QStringLiteral("%1 %2,%3").arg(text).arg(p.x()).arg(p.y()); };
        };
        BriskenCanvasClickDispatch::Actions a;
        a.makeFirstResponder = note("first responder");
        a.closeInfoPopover = note("close popover");
        a.showAPsInfoOnPoint = at("APs info");
        a.showNetworksInfoForPoint = at("networks info");
        a.measureAtPoint = at("measure");
        a.markChanged = note("changed");
        a.selectAccessPoint = [this](const QString& bssid) { calls << "select " + bssid; };
        a.cancelBuildingHeatmap = note("cancel heat map");
        a.updatePreviewHeatmap = note("preview");
        a.updateUndoRedoButtons = note("undo buttons");
        a.rebuildVisualization = note("rebuild heat map");
        a.setCanvasMode = [this](BriskenCanvasMode mode) { calls << QStringLiteral("mode %1").arg(int(mode)); };
        a.refreshAfterRoutersChanged = note("refresh");
        return a;
    }
    QStringList calls;
};

// A survey snapshot of a zone of `pixelsPerMetre`, with one measured point at map pixel (100, 100).
struct SurveyZone {
    BriskenSurveyZonePtr zone;
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
};

// The scale is set in pixels per centimetre while the point is given in metres. At 50 pixels per
// metre it lies at 2 m, at 600 at about 0.167 m, and both come to pixel 100, so the click tables
// can use the same coordinates at either scale.
SurveyZone surveyWithPoint(double pixelsPerMetre)
{
    auto zone = bridgetest::makeZone(QStringLiteral("Hall"), 20.0, 20.0);
    zone->setScale(pixelsPerMetre / 100.0);
    auto survey = BriskenSurveyZoneSnapshot::create();
    zone->addSnapshot(survey);
    zone->setActiveSnapshot(survey);
    const double metres = 100.0 / pixelsPerMetre;
    survey->addScanPointToPathWithNum(WSPointWithValue::pointWithXY(metres, metres), 0, false);
    return {zone, survey};
}

// One event's world: the log, a dispatch writing to it, and the state on the plan given, or on
// a survey snapshot with its one point.
struct Scene {
    explicit Scene(int mode, const std::shared_ptr<BriskenPredictiveSnapshot>& plan = nullptr,
                   double pixelsPerMetre = 50.0)
        : dispatch(log.actions())
        , survey(surveyWithPoint(pixelsPerMetre))
    {
        state.canvasMode = BriskenCanvasMode(mode);
        // Without a plan the survey snapshot is used. The explicit conversion gives both branches
        // the same pointer type, which the conditional needs.
        state.snapshot = plan ? std::shared_ptr<BriskenSurveyZoneSnapshot>(plan) : survey.snapshot;
    }
    // The order of these members matters: they are initialised as declared, and the dispatch is
    // built from actions that point into the log. Copying a scene would leave the copy's dispatch
    // writing to the first scene's log.
    DispatchLog log;
    BriskenCanvasClickDispatch dispatch;
    SurveyZone survey;
    BriskenCanvasClickDispatch::State state;
};

TEST(CanvasClickDispatchTest, AMeasuringClickMeasuresUnlessItHitsAPointOrAMeasurementRuns)
{
    struct Case {
        const char* name;
        double pixelsPerMetre;
        QPointF click;
        bool isScanning;
        bool isRelocating;
        // False means the click was not consumed, as when it hits an existing point. True does not
        // imply a measurement: a click during a running one is consumed and starts nothing.
        bool handled;
        QStringList calls;
    };
    // The hit distance is the larger of a few pixels and 1 cm on the map. At 50 pixels per metre 1
    // cm is only half a pixel, so the pixel limit decides: 3 hits and 6 misses. At 600 it is 6
    // pixels, so 6 still hits and 7 misses.
    const std::vector<Case> cases {
        {"3 px from a point", 50.0, {103, 100}, false, false, false, {"first responder"}},
        {"6 px from a point", 50.0, {106, 100}, false, false, true, {"first responder", "measure 106,100"}},
        {"on the point", 50.0, {100, 100}, false, false, false, {"first responder"}},
        {"6 px, which is 1 cm", 600.0, {106, 100}, false, false, false, {"first responder"}},
        {"7 px, over 1 cm", 600.0, {107, 100}, false, false, true, {"first responder", "measure 107,100"}},
        {"while measuring", 50.0, {160, 100}, true, false, true, {"first responder"}},
        {"while moving a point", 50.0, {160, 100}, false, true, true, {"first responder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(0, nullptr, c.pixelsPerMetre);
        scene.state.isScanning = c.isScanning;
        scene.state.isRelocatingPoint = c.isRelocating;
        EXPECT_EQ(scene.dispatch.measureClick(scene.state, c.click), c.handled);
        EXPECT_EQ(scene.log.calls, c.calls);
        // A second entry means that a measurement was started, and only then must the dispatch
        // remember the clicked position.
        if (c.calls.size() > 1) {
            EXPECT_EQ(scene.dispatch.scanPoint(), c.click);
        }
    }
}

TEST(CanvasClickDispatchTest, AClickOfTheHeatMapOrThePlacementToolNeverMeasures)
{
    previewtest::FreeZone office({{5.0, 5.0}});
    enum class Tool { Inspect, Placement, Measure };
    struct Case {
        const char* name;
        Tool tool;
        bool planning;
        bool popover;
        bool marker;
        bool handled;
        QStringList calls;
    };
    // The first row sets both the popover and the marker to show which wins: an open popover is
    // closed and the click does nothing more. With it closed, the marker decides between access
    // point and network details. Placement clicks are left unhandled.
    const std::vector<Case> cases {
        {"heat map, popover open", Tool::Inspect, false, true, true, true, {"first responder", "close popover"}},
        {"heat map, on a marker", Tool::Inspect, true, false, true, true, {"first responder", "APs info 40,30"}},
        {"heat map, on the plan", Tool::Inspect, false, false, false, true, {"first responder", "networks info 40,30"}},
        {"editing a plan", Tool::Placement, true, false, false, false, {"first responder"}},
        {"editing a plan, on a marker", Tool::Placement, true, false, true, false, {"first responder"}},
        // The measuring tool left on a plan (its snapshot changed under it) measures nothing.
        {"measuring on a plan", Tool::Measure, true, false, false, false, {"first responder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 1 is the heat map and mode 0 is editing, so only the inspecting tool gets mode 1.
        Scene scene(c.tool == Tool::Inspect ? 1 : 0, c.planning ? office.plan : nullptr);
        scene.state.isInfoPopoverShown = c.popover;
        // The placement call takes neither state nor marker, so its two rows must give the same
        // result.
        const bool handled = c.tool == Tool::Inspect     ? scene.dispatch.inspectClick(scene.state, {40, 30}, c.marker)
                             : c.tool == Tool::Placement ? scene.dispatch.placementClick()
                                                         : scene.dispatch.measureClick(scene.state, {40, 30});
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(scene.log.calls, c.calls);
    }
}

TEST(CanvasClickDispatchTest, AMarkerDragPreviewsOnlyOnAPlanInEditingModeWithThePreviewOn)
{
    previewtest::FreeZone office({{5.0, 5.0}});
    struct Case {
        const char* name;
        bool planning;
        int mode;
        bool preview;
        bool maker;
        // The BSSID of the marker under the pointer, or empty when none is being dragged.
        QString dragged;
        QStringList calls;
        // Stands last with a default, so that only the row about turning has to give it.
        bool turning = false;
    };
    // Each part has its own condition. A dragged marker is selected, and on a plan it also cancels
    // an existing heat map, whatever the mode. The preview needs a plan, mode 0 and the option on.
    // An empty BSSID marks the project changed unless a direction handle is held. The undo buttons
    // are updated last in every row.
    const std::vector<Case> cases {
        {"plan, preview on", true, 0, true, false, "0A:BB:CC:00:00:01",
         {"select 0A:BB:CC:00:00:01", "preview", "undo buttons"}},
        {"plan with a heat map", true, 0, true, true, "0A:BB:CC:00:00:01",
         {"select 0A:BB:CC:00:00:01", "cancel heat map", "preview", "undo buttons"}},
        {"plan, preview off", true, 0, false, false, "0A:BB:CC:00:00:01",
         {"select 0A:BB:CC:00:00:01", "undo buttons"}},
        {"plan, heat-map mode", true, 1, true, true, "0A:BB:CC:00:00:01",
         {"select 0A:BB:CC:00:00:01", "cancel heat map", "undo buttons"}},
        {"survey", false, 0, true, true, "0A:BB:CC:00:00:01",
         {"select 0A:BB:CC:00:00:01", "undo buttons"}},
        {"dropped (nothing dragged any more)", true, 0, true, true, "", {"changed", "preview", "undo buttons"}},
        {"a direction handle held", true, 0, true, true, "", {"preview", "undo buttons"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.mode, c.planning ? office.plan : nullptr);
        scene.state.showPreviewHeatmap = c.preview;
        scene.state.heatmapMakerExists = c.maker;
        scene.state.isTurningDirection = c.turning;
        scene.dispatch.apPositionChanged(scene.state, c.dragged);
        EXPECT_EQ(scene.log.calls, c.calls);
    }
}

TEST(CanvasClickDispatchTest, ChangedRadiosRebuildTheHeatMapOrThePreviewAndStampTheSnapshot)
{
    previewtest::FreeZone office({{5.0, 5.0}});
    previewtest::FreeZone empty({});
    struct Case {
        const char* name;
        std::shared_ptr<BriskenPredictiveSnapshot> plan; // none: a survey snapshot
        int mode;
        QStringList calls;
    };
    // Mode picks what is redrawn on a plan, and a survey redraws neither. The plan without radios
    // still rebuilds first and only then falls back to mode 0. The refresh comes last, so it
    // follows any mode switch.
    const std::vector<Case> cases {
        {"plan, editing", office.plan, 0, {"preview", "refresh"}},
        {"plan, heat map", office.plan, 1, {"rebuild heat map", "refresh"}},
        {"plan left without radios, heat map", empty.plan, 1, {"rebuild heat map", "mode 0", "refresh"}},
        {"survey, editing", nullptr, 0, {"refresh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(c.mode, c.plan);
        // One second of slack keeps the strict comparison below true even when the stamp falls in
        // the same instant as this reading.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // Two rows share the office plan, so an old time is set first; otherwise the stamp left by
        // the earlier row could pass for a new one.
        scene.state.snapshot->setTimeModified(QDateTime::fromSecsSinceEpoch(0));
        scene.dispatch.routersChanged(scene.state);
        EXPECT_EQ(scene.log.calls, c.calls);
        EXPECT_GT(scene.state.snapshot->timeModified(), before);
    }
}

}
