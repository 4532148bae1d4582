// The live coverage preview: which workspace states calculate, that a burst of requests draws
// only the newest, and that the calculation never touches the live radios.
#include "PreviewTestSupport.h"
#include "TestSupport.h"
#include "workspace/BriskenLivePreview.h"

#include "model/BriskenSurveyZoneSnapshot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using brisken_test::turnEventsUntil;
using brisken_test::waitUntil;

namespace {

// The -55 dBm outline, the smallest of the preview's levels.
constexpr size_t kStrongestLevel = 4;

// Counts what the preview reports through its three handlers, so a test can compare calls made at
// once with those that arrive once the event loop turns. The handlers capture `this`, so a probe
// has to stay where it was constructed: a copy or a moved probe would leave them writing to the
// old object.
struct PreviewProbe {
    PreviewProbe()
        : preview(BriskenLivePreview::Handlers {
              [this](bool visible) { controls.push_back(visible); },
              [this] { ++redraws; },
              [this] { ++ready; },
          })
    {
    }
    // Every state from one probe carries the same materials and models, so two requests differ
    // only by the plan and by what the test changed in between.
    BriskenLivePreview::State editing(const std::shared_ptr<BriskenPredictiveSnapshot>& plan) const
    {
        return previewtest::editingState(plan, materials, models);
    }
    // Turns the event loop as well as waiting, because finished outlines and part of the handler
    // calls are delivered through it. Assert the result: false means the preview did not become
    // idle, and counts read after that prove nothing.
    bool settle() { return turnEventsUntil([this] { return preview.isIdle(); }); }

    ORWallMaterialsPtr materials = bridgetest::materials();
    ORRouterModelsPtr models = bridgetest::models();
    std::vector<bool> controls;
    int redraws = 0;
    int ready = 0;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the
    // counters the handlers write to exist before the preview and outlive it.
    BriskenLivePreview preview;
};

TEST(LivePreviewTest, WorkspaceStatesDecideWhetherAPreviewIsCalculated)
{
    // One radio is enough here. The survey snapshot joins the same zone, so that case differs from
    // the first in the kind of snapshot and not in the place.
    previewtest::FreeZone office({{8.0, 10.0}});
    auto survey = BriskenSurveyZoneSnapshot::create();
    office.zone->addSnapshot(survey);
    previewtest::FreeZone empty({});

    struct Case {
        const char* name;
        std::function<void(BriskenLivePreview::State&)> change;
        BriskenLivePreview::Outcome outcome;
        // Redraws made inside the call itself, read before any event is handled. `laterRedraws` is
        // what the event loop adds to them, so the total after settling is the sum of both.
        int immediateRedraws;
        std::vector<bool> controls; // as the event loop delivers them
        int laterRedraws;
    };
    using O = BriskenLivePreview::Outcome;
    // Three patterns to keep apart: outside plan editing the preview redraws at once and hides the
    // controls; a plan that cannot be calculated hides them too but redraws later; a preview that
    // is merely off keeps the controls shown and does not redraw.
    const std::vector<Case> cases {
        {"editing a plan", [](auto&) {}, O::Started, 0, {true}, 0},
        {"heat-map mode", [](auto& s) { s.canvasMode = BriskenCanvasMode::Heatmap; }, O::NotPlanningEditing, 1, {false}, 0},
        {"survey snapshot", [&](auto& s) { s.snapshot = survey; }, O::NotPlanningEditing, 1, {false}, 0},
        {"no snapshot", [](auto& s) { s.snapshot = nullptr; }, O::NotPlanningEditing, 1, {false}, 0},
        {"plan without radios", [&](auto& s) { s.snapshot = empty.plan; }, O::CannotCalculate, 0, {false}, 1},
        {"preview switched off", [](auto& s) { s.showPreviewHeatmap = false; }, O::PreviewOff, 0, {true}, 0},
        {"survey project", [](auto& s) { s.isPlanningProject = false; }, O::PreviewOff, 0, {true}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh probe for each case, so the counts start at zero; the office is shared and has
        // to be reset by hand below.
        PreviewProbe probe;
        auto state = probe.editing(office.plan);
        c.change(state);
        EXPECT_EQ(probe.preview.updatePreviewHeatmap(state), c.outcome);
        EXPECT_EQ(probe.redraws, c.immediateRedraws);
        ASSERT_TRUE(probe.settle());
        EXPECT_EQ(probe.controls, c.controls);
        EXPECT_EQ(probe.redraws, c.immediateRedraws + c.laterRedraws);
        EXPECT_EQ(probe.ready, c.outcome == O::Started ? 1 : 0);
        EXPECT_EQ(office.plan->routers().first()->isolines().has_value(), c.outcome == O::Started);
        // The started case leaves outlines on the shared radio. Without this reset the next case
        // would find them and fail its check that nothing was calculated.
        for (const auto& radio : office.plan->routers()) {
            radio->setIsolines(std::nullopt);
            radio->setNeedRebuildData(true);
        }
    }
}

TEST(LivePreviewTest, TwoQuickRequestsDrawOnlyTheSecond)
{
    // The two positions lie 20 m apart, so that the small strongest outline can enclose one of
    // them but not both and shows which request was drawn.
    previewtest::FreeZone office({{5.0, 10.0}});
    const auto radio = office.plan->routers().first();
    PreviewProbe probe;
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(office.plan)), BriskenLivePreview::Outcome::Started);
    previewtest::moveRadio(radio, {25.0, 10.0});
    // No event is handled between the two requests, so the first result cannot reach the radio
    // before the second request replaces it.
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(office.plan)), BriskenLivePreview::Outcome::Started);
    ASSERT_TRUE(probe.settle());

    EXPECT_EQ(probe.ready, 1);
    EXPECT_FALSE(radio->needRebuildData());
    EXPECT_TRUE(previewtest::outlineEncloses(radio, kStrongestLevel, {25.0, 10.0}));
    EXPECT_FALSE(previewtest::outlineEncloses(radio, kStrongestLevel, {5.0, 10.0}));
    // Everything but the outlines stays as the user left it.
    EXPECT_EQ(radio->position(), QPointF(25.0, 10.0));
    // Moving a radio does not make the copied plan stale: both requests work from one copy.
    EXPECT_EQ(probe.preview.planCopiesMade(), 1);
}

TEST(LivePreviewTest, TheCalculationNeverWritesTheLiveRadios)
{
    previewtest::FreeZone office({{5.0, 10.0}, {20.0, 6.0}});
    const auto radios = office.plan->routers();
    PreviewProbe probe;
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(office.plan)), BriskenLivePreview::Outcome::Started);
    // The calculation ends without the event loop turning: its outlines wait for the GUI thread.
    ASSERT_TRUE(waitUntil([&] { return probe.preview.runner().isIdle(); }));
    // Proves the calculation really ended, so the untouched radios below mean that its result is
    // still waiting, not that it is still running.
    EXPECT_EQ(probe.preview.runner().finishedCount(), 1u);
    for (const auto& radio : radios) {
        EXPECT_FALSE(radio->isolines().has_value());
        EXPECT_TRUE(radio->needRebuildData());
    }
    ASSERT_TRUE(probe.settle());
    EXPECT_EQ(probe.ready, 1);
    for (const auto& radio : radios)
        EXPECT_TRUE(previewtest::outlineEncloses(radio, kStrongestLevel, radio->position()));
}

TEST(LivePreviewTest, ACancelledOrOvertakenResultNeverReachesTheRadios)
{
    previewtest::FreeZone office({{5.0, 10.0}});
    const auto radio = office.plan->routers().first();
    PreviewProbe probe;

    // Cancelled while it runs or after it ended: either way its outlines are dropped.
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(office.plan)), BriskenLivePreview::Outcome::Started);
    probe.preview.cancel();
    // Settling after the cancel gives a late delivery the chance to show up; checking straight
    // away would pass even if the outlines were still on their way.
    ASSERT_TRUE(probe.settle());
    EXPECT_EQ(probe.ready, 0);
    EXPECT_FALSE(radio->isolines().has_value());

    // Ended, then the workspace left editing mode before the outlines came back.
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(office.plan)), BriskenLivePreview::Outcome::Started);
    ASSERT_TRUE(waitUntil([&] { return probe.preview.runner().isIdle(); }));
    auto heatmap = probe.editing(office.plan);
    heatmap.canvasMode = BriskenCanvasMode::Heatmap;
    probe.preview.updatePreviewHeatmap(heatmap);
    ASSERT_TRUE(probe.settle());
    // The count covers both halves of the test, so zero here says that neither the cancelled nor
    // the overtaken result was announced.
    EXPECT_EQ(probe.ready, 0);
    EXPECT_FALSE(radio->isolines().has_value());
}

TEST(LivePreviewTest, ARadioChangedWithoutANewRequestKeepsItsOldOutlines)
{
    previewtest::FreeZone office({{5.0, 10.0}});
    const auto radio = office.plan->routers().first();
    PreviewProbe probe;
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(office.plan)), BriskenLivePreview::Outcome::Started);
    ASSERT_TRUE(waitUntil([&] { return probe.preview.runner().isIdle(); }));
    // The result waiting at this point was calculated for the previous power, so it no longer
    // describes the radio.
    radio->setPower(5.0);
    ASSERT_TRUE(probe.settle());
    // The run is still announced as ready; only the changed radio is passed over. It had no
    // outlines before, so it still has none, and its rebuild flag stays set.
    EXPECT_EQ(probe.ready, 1);
    EXPECT_FALSE(radio->isolines().has_value());
    EXPECT_TRUE(radio->needRebuildData());
}

TEST(LivePreviewTest, WallEditsCopyThePlanAgainAndMarkerDragsDoNot)
{
    previewtest::Building building(3, 2, 40);
    const auto plan = building.plans[1];
    const auto radio = plan->routers().first();
    PreviewProbe probe;
    // Five moves of 0.5 m, each with its own request and no events between them, still share the
    // first copy.
    for (int step = 0; step < 5; ++step) {
        previewtest::moveRadio(radio, radio->position() + QPointF(0.5, 0.0));
        ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(plan)), BriskenLivePreview::Outcome::Started);
    }
    EXPECT_EQ(probe.preview.planCopiesMade(), 1);

    // The wall belongs to another level than the edited plan, so the copy has to notice changes
    // across the building and not just on the active level.
    const auto wall = building.zones[2]->walls()->at(5);
    wall->end()->setLocation(wall->end()->location() + QPointF(0.3, 0.0));
    probe.preview.updatePreviewHeatmap(probe.editing(plan));
    EXPECT_EQ(probe.preview.planCopiesMade(), 2);
    building.zones[0]->floor()->setThickness(0.4);
    probe.preview.updatePreviewHeatmap(probe.editing(plan));
    EXPECT_EQ(probe.preview.planCopiesMade(), 3);
    // Another level of the same building reuses the same copy.
    probe.preview.updatePreviewHeatmap(probe.editing(building.plans[0]));
    EXPECT_EQ(probe.preview.planCopiesMade(), 3);
    ASSERT_TRUE(probe.settle());
    EXPECT_GE(probe.ready, 1);
}

TEST(LivePreviewTest, ABuildingPredictsTheRadiosOfTheLevelsAroundTheActiveOne)
{
    previewtest::Building building(3, 2, 30);
    PreviewProbe probe;
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(building.plans[1])), BriskenLivePreview::Outcome::Started);
    ASSERT_TRUE(probe.settle());
    EXPECT_EQ(probe.ready, 1);
    // With the middle level active, the radios of the levels below and above must receive outlines
    // too, not just those of the plan that was requested.
    for (const auto& plan : building.plans) {
        for (const auto& radio : plan->routers()) {
            EXPECT_TRUE(radio->isolines().has_value()) << radio->name().toStdString();
            EXPECT_FALSE(radio->needRebuildData());
        }
    }

    // A level that is not aligned cannot be predicted: nothing runs and the preview hides.
    building.zones[2]->setIsAligned(false);
    EXPECT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(building.plans[1])),
              BriskenLivePreview::Outcome::CannotCalculate);
}

TEST(LivePreviewTest, LookingAtAnotherLevelCalculatesEveryOutlineAgain)
{
    previewtest::Building building(3, 1, 20);
    const auto ground = building.plans[0]->routers().first();
    PreviewProbe probe;
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(building.plans[0])), BriskenLivePreview::Outcome::Started);
    ASSERT_TRUE(probe.settle());
    EXPECT_TRUE(previewtest::outlineEncloses(ground, kStrongestLevel, ground->position()));

    // Two slabs up, the ground floor's radio no longer reaches -55 dBm anywhere near its place.
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(building.plans[2])), BriskenLivePreview::Outcome::Started);
    ASSERT_TRUE(probe.settle());
    // The count runs on from the first request: nothing was edited, yet changing the level led to
    // a second finished calculation.
    EXPECT_EQ(probe.ready, 2);
    // Checked first, so that the next line fails for a weaker signal and not for a missing result:
    // the outlines exist, but the strongest one no longer surrounds the radio.
    ASSERT_TRUE(ground->isolines().has_value());
    EXPECT_FALSE(previewtest::outlineEncloses(ground, kStrongestLevel, ground->position()));
    // Back on the ground floor it is calculated for that floor again.
    ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(building.plans[0])), BriskenLivePreview::Outcome::Started);
    ASSERT_TRUE(probe.settle());
    EXPECT_TRUE(previewtest::outlineEncloses(ground, kStrongestLevel, ground->position()));
}

// A marker dragged in 60 steps on the middle level while walls of the level above are moved
// between steps, on the GUI thread, with the event loop turning as the user's would.
TEST(LivePreviewTest, ThreadedDragWhileWallsAreEdited)
{
    previewtest::Building building(3, 2, 60);
    const auto plan = building.plans[1];
    const auto radio = plan->routers().first();
    // Copies the list, but its entries still point to the live walls, so the edits below change
    // the building itself.
    const auto walls = *building.zones[2]->walls();
    PreviewProbe probe;
    int wallEdits = 0;
    for (int step = 0; step < 60; ++step) {
        previewtest::moveRadio(radio, QPointF(3.0 + step * 0.4, 8.0));
        // True at steps 5, 17, 29, 41 and 53, which makes five edits. Integer division picks walls
        // 6, 12, 18, 24 and 30, a different one each time.
        if (step % 12 == 5) {
            const auto wall = walls.at(4 + step / 2);
            wall->start()->setLocation(wall->start()->location() + QPointF(0.0, 0.2));
            ++wallEdits;
        }
        ASSERT_EQ(probe.preview.updatePreviewHeatmap(probe.editing(plan)), BriskenLivePreview::Outcome::Started);
        // Lets results arrive in the middle of the drag. How many do depends on thread timing, so
        // the test asks for at least one ready call and not an exact number.
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(probe.settle());
    EXPECT_GE(probe.ready, 1);
    // One copy for the first request and one for each edit, six in all. Each edit is followed by a
    // request in its own step, so no two edits share a copy.
    EXPECT_EQ(probe.preview.planCopiesMade(), 1 + wallEdits);
    EXPECT_FALSE(radio->needRebuildData());
    // The last step puts the radio at x = 3.0 + 59 * 0.4 = 26.6 m; the outline must belong to that
    // position and not to an earlier one of the drag.
    EXPECT_TRUE(previewtest::outlineEncloses(radio, kStrongestLevel, QPointF(3.0 + 59 * 0.4, 8.0)));
}

}
