#include "BriskenAlert.h"
#include "TestSupport.h"
#include "../model/ModelTestSupport.h"
#include "controls/ORButton.h"
#include "controls/ORSegmentedControl.h"
#include "controls/ORSidebarWidgets.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "workspace/BriskenLevelAlignmentMode.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "workspace/ORBriskenAlignLevelView.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace {

// What the workspace tells the application about its mode.
struct AlignModeRecorder : BriskenSurveyMainVisualizationViewDelegate {
    std::vector<quint64> modes;
    void viewModeChanged(quint64 mode) override { modes.push_back(mode); }
};

// A planning level with one planned radio, so that an aligned building can be calculated.
// Maps at 20 pixels a metre.
BriskenSurveyZonePtr alignPlannedLevel(const QString& name, int widthPx, int heightPx)
{
    auto zone = model_test::makeZone(name, widthPx, heightPx, 0.2);
    auto snapshot = BriskenPredictiveSnapshot::create();
    snapshot->setName(QStringLiteral("Plan"));
    auto router = BriskenRouter::create();
    router->setName(QStringLiteral("%1 AP").arg(name));
    snapshot->addRouter(router);
    zone->addSnapshot(snapshot);
    return zone;
}

// A workspace on a planning project with the tower L0 (40 x 30 m), L1 (30 x 10 m) and
// L2 (20 x 10 m), the upper two not aligned, and the toolbar's mode buttons handed over.
struct AlignWorkspace {
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts = std::make_shared<BriskenScriptedAlertPresenter>();
    QWidget toolbarOwner;
    QToolButton* build = new QToolButton(&toolbarOwner);
    QToolButton* edit = new QToolButton(&toolbarOwner);
    QWidgetAction* buildItem = new QWidgetAction(&toolbarOwner);
    QWidgetAction* editItem = new QWidgetAction(&toolbarOwner);
    AlignModeRecorder recorder;
    BriskenSurveyMainVisualizationView workspace;
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    BriskenSurveyBuildingPtr tower = BriskenSurveyBuilding::create();
    BriskenSurveyZonePtr l0 = alignPlannedLevel(QStringLiteral("L0"), 800, 600);
    BriskenSurveyZonePtr l1 = alignPlannedLevel(QStringLiteral("L1"), 600, 200);
    BriskenSurveyZonePtr l2 = alignPlannedLevel(QStringLiteral("L2"), 400, 200);

    AlignWorkspace()
    {
        brisken_test::testHome();
        BriskenAlertPresenter::setShared(alerts);
        buildItem->setDefaultWidget(build);
        editItem->setDefaultWidget(edit);
        workspace.resize(1100, 760);
        workspace.setVisualizationDelegate(&recorder);
        BriskenSurveyWorkspaceHost::Handover handover;
        handover.toolbarItemButtonBuildHeatmap = buildItem;
        handover.toolbarItemButtonEditSnapshot = editItem;
        workspace.initSurveyView(handover);
        workspace.show();
        toolbarOwner.show();
        tower->setName(QStringLiteral("Tower"));
        tower->setParentProject(project);
        project->setBuildings({ project->buildings().first(), tower });
        for (const auto& level : { l0, l1, l2 })
            tower->addZone(level);
        project->setActiveZone(l2);
        workspace.setProjectData(project);
        outline()->expandBuilding(tower);
        workspace.activateWindow();
    }
    ~AlignWorkspace()
    {
        workspace.setVisualizationDelegate(nullptr);
        BriskenAlertPresenter::setShared(nullptr);
    }

    bool ready() { return QTest::qWaitForWindowExposed(&workspace, brisken_test::eventCeilingMs()); }
    BriskenLevelAlignmentMode& mode() { return workspace.levelAlignment(); }
    ORBriskenAlignLevelView* view() { return mode().view(); }
    BriskenProjectSidebar* outline() { return workspace.sidebarController()->sidebar()->projectSidebar(); }
    // The align button between `level` and the level below it, as the sidebar shows it.
    QPushButton* alignButtonOf(const BriskenSurveyZonePtr& level)
    {
        auto* cell = qobject_cast<ORCellViewAlignZonesButton*>(outline()->rowWidget(outline()->model().alignRowForLevel(level)));
        return cell ? cell->button() : nullptr;
    }
    // Keys go where the window sends them: to its focused widget.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
    }
    // The middle of the aligning map in the view's viewport.
    QPoint aligningMapCentre() { return (view()->aligningMapFrame().center() - view()->scrollOffset()).toPoint(); }
};

}

TEST(LevelAlignment, BuildHeatmapOnAnUnalignedBuildingReachesEveryAlignment)
{
    AlignWorkspace f;
    ASSERT_TRUE(f.ready());
    // Not calculable, yet the button is offered: it leads to the alignment.
    EXPECT_FALSE(f.workspace.activeSnapshot()->canCalculate());
    ASSERT_TRUE(f.build->isEnabled());

    // Cancel in the alert: no alignment, no heat map.
    f.alerts->pushAnswer(1);
    QTest::mouseClick(f.build, Qt::LeftButton);
    ASSERT_EQ(f.alerts->shownAlerts().size(), 1u);
    const BriskenAlertRequest asked = f.alerts->shownAlerts().front();
    EXPECT_EQ(asked.messageText, QStringLiteral("Heatmaps are not available for multifloor, floors need to be aligned."));
    EXPECT_EQ(asked.buttons, QStringList({ QStringLiteral("Alignment mode"), QStringLiteral("Cancel") }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.workspace.isAligning());

    // "Alignment mode", applied, for each level that needs it, lowest first.
    for (const auto& [level, below] : { std::pair { f.l1, f.l0 }, std::pair { f.l2, f.l1 } }) {
        f.alerts->pushAnswer(0);
        QTest::mouseClick(f.build, Qt::LeftButton);
        ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return f.workspace.isAligning(); })) << level->name().toStdString();
        EXPECT_EQ(f.view()->aligningZone(), level);
        EXPECT_EQ(f.view()->activeZone(), below);
        EXPECT_TRUE(f.mode().header()->isVisible());
        EXPECT_FALSE(f.workspace.mainHeaderView->isVisible());
        EXPECT_FALSE(f.build->isEnabled());
        EXPECT_FALSE(f.edit->isEnabled());
        QTest::mouseClick(f.mode().buttonAlignLevelsApply, Qt::LeftButton);
        EXPECT_FALSE(f.workspace.isAligning());
        EXPECT_TRUE(level->isAligned());
    }
    EXPECT_EQ(f.alerts->shownAlerts().size(), 3u);
    EXPECT_TRUE(f.recorder.modes.empty());

    // Every level aligned: the same button builds.
    ASSERT_TRUE(f.build->isEnabled());
    QTest::mouseClick(f.build, Qt::LeftButton);
    EXPECT_EQ(f.alerts->shownAlerts().size(), 3u);
    EXPECT_EQ(f.recorder.modes, std::vector<quint64>({ 1 }));
}

TEST(LevelAlignment, ApplyMarksAChangeOnlyWhenTheAlignmentChanged)
{
    struct Case {
        const char* name;
        bool alignedBefore;
        QPointF moveBy;
        bool marked;
    };
    const Case cases[] = {
        { "aligned, moved by 0.005 m", true, { 0.005, 0 }, false },
        { "aligned, moved by exactly 0.01 m", true, { 0, 0.01 }, false },
        { "aligned, moved by 0.5 m", true, { 0.5, 0 }, true },
        { "not aligned, not moved", false, { 0, 0 }, true },
    };
    AlignWorkspace f;
    ASSERT_TRUE(f.ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.l2->setAlignPoint(QPointF(3, 2));
        f.l2->setIsAligned(c.alignedBefore);
        f.workspace.document().setIsSurveyHasChanges(false);
        ASSERT_TRUE(f.alignButtonOf(f.l2));
        QTest::mouseClick(f.alignButtonOf(f.l2), Qt::LeftButton);
        ASSERT_TRUE(f.workspace.isAligning());
        f.view()->setAlignPoint(QPointF(3, 2) + c.moveBy);
        QTest::mouseClick(f.mode().buttonAlignLevelsApply, Qt::LeftButton);
        EXPECT_FALSE(f.workspace.isAligning());
        EXPECT_EQ(f.workspace.isSurveyHasChanges(), c.marked);
        EXPECT_TRUE(f.l2->isAligned());
        // The offset is stored in every case.
        EXPECT_NEAR(f.l2->alignPoint().x(), 3 + c.moveBy.x(), 1e-9);
        EXPECT_NEAR(f.l2->alignPoint().y(), 2 + c.moveBy.y(), 1e-9);
    }
}

TEST(LevelAlignment, KeysDragsAndHistoryInTheWindow)
{
    AlignWorkspace f;
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.workspace, brisken_test::eventCeilingMs()));
    // L2 (20 m wide) over L1 (30 m wide): x keeps a metre of overlap on either side.
    QTest::mouseClick(f.alignButtonOf(f.l2), Qt::LeftButton);
    ASSERT_TRUE(f.workspace.isAligning());
    ORBriskenAlignLevelView* view = f.view();
    EXPECT_EQ(QApplication::focusWidget(), view);
    EXPECT_DOUBLE_EQ(view->validatedPointFromPoint(QPointF(-100, 0)).x(), -19);
    EXPECT_DOUBLE_EQ(view->validatedPointFromPoint(QPointF(100, 0)).x(), 29);
    EXPECT_DOUBLE_EQ(view->validatedPointFromPoint(QPointF(0, 100)).y(), 9);
    EXPECT_DOUBLE_EQ(view->validatedPointFromPoint(QPointF(0, -100)).y(), -9);

    // Three separate Shift-right presses: 1.5 m in three steps; one undo takes back 0.5 m.
    view->setAlignPoint(QPointF(2, 1));
    for (int i = 0; i < 3; ++i)
        AlignWorkspace::press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(view->alignPoint().x(), 3.5, 1e-9);
    EXPECT_EQ(view->undoStepCount(), 3);
    EXPECT_TRUE(f.mode().buttonAlignLevelsUndo->isEnabled());
    // The bar's tools are flat buttons; its Cancel and Apply are text buttons of a toolbar.
    for (QToolButton* tool : { f.mode().buttonAlignLevelsLeft, f.mode().buttonAlignLevelsCenterVertical, f.mode().buttonAlignLevelsUndo })
        EXPECT_TRUE(qobject_cast<ORFlatButton*>(tool)) << tool->objectName().toStdString();
    EXPECT_TRUE(qobject_cast<ORTextToolbarButton*>(f.mode().buttonAlignLevelsApply));
    QTest::mouseClick(f.mode().buttonAlignLevelsUndo, Qt::LeftButton);
    EXPECT_NEAR(view->alignPoint().x(), 3.0, 1e-9);
    EXPECT_TRUE(f.mode().buttonAlignLevelsRedo->isEnabled());
    // Ctrl+Shift+Z in the window redoes, before any window shortcut sees it.
    AlignWorkspace::press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NEAR(view->alignPoint().x(), 3.5, 1e-9);

    // A held key: the window system's repeats move on, and the whole hold is one step.
    const int before = view->undoStepCount();
    QWidget* focused = QApplication::focusWidget();
    QTest::keyPress(focused, Qt::Key_Down);
    for (int i = 0; i < 4; ++i) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(focused, &up);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(focused, &down);
    }
    EXPECT_TRUE(view->isKeyboardAligning());
    QTest::keyRelease(focused, Qt::Key_Down);
    EXPECT_FALSE(view->isKeyboardAligning());
    EXPECT_NEAR(view->alignPoint().y(), 1.25, 1e-9);
    EXPECT_EQ(view->undoStepCount(), before + 1);

    // At the clamp an arrow changes nothing and records nothing.
    view->setAlignPoint(QPointF(29, 1.25));
    AlignWorkspace::press(Qt::Key_Right);
    EXPECT_DOUBLE_EQ(view->alignPoint().x(), 29);
    EXPECT_EQ(view->undoStepCount(), before + 1);

    // A drag that comes back to its start records nothing; one that ends elsewhere is one step.
    view->setAlignPoint(QPointF(5, 0));
    QWidget* surface = view->viewport();
    const QPoint start = f.aligningMapCentre();
    QTest::mousePress(surface, Qt::LeftButton, {}, start);
    ASSERT_TRUE(view->isDragging());
    QTest::mouseMove(surface, start + QPoint(60, 30));
    EXPECT_NE(view->alignPoint(), QPointF(5, 0));
    QTest::mouseMove(surface, start);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, start);
    EXPECT_NEAR(view->alignPoint().x(), 5, 1e-9);
    EXPECT_NEAR(view->alignPoint().y(), 0, 1e-9);
    EXPECT_EQ(view->undoStepCount(), before + 1);
    QTest::mousePress(surface, Qt::LeftButton, {}, start);
    QTest::mouseMove(surface, start + QPoint(40, 0));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, start + QPoint(40, 0));
    EXPECT_NEAR(view->alignPoint().x(), 5 + 40 / (view->pixelsPerMeter() * view->zoomScale()), 1e-9);
    EXPECT_EQ(view->undoStepCount(), before + 2);
    // A press outside the aligning map starts no drag (it pans the canvas).
    const QRectF frame = view->aligningMapFrame().translated(-view->scrollOffset());
    const QPoint outside = (frame.bottomRight() + QPointF(10, 10)).toPoint();
    QTest::mousePress(surface, Qt::LeftButton, {}, outside);
    EXPECT_FALSE(view->isDragging());
    QTest::mouseRelease(surface, Qt::LeftButton, {}, outside);

    // Cancel: the level keeps what it had, and leaving the mode empties the history.
    QTest::mouseClick(f.mode().buttonAlignLevelsCancel, Qt::LeftButton);
    EXPECT_FALSE(f.workspace.isAligning());
    EXPECT_FALSE(f.l2->isAligned());
    EXPECT_EQ(f.l2->alignPoint(), QPointF(0, 0));
    EXPECT_EQ(view->undoStepCount(), 0);
}

TEST(LevelAlignment, AlignButtonsOfTheBar)
{
    // L1 (30 x 10 m) over L0 (40 x 30 m).
    struct Case {
        const char* button;
        QPointF expected;
    };
    const Case cases[] = {
        { "buttonAlignLevelsLeft", { 0, 4 } },   { "buttonAlignLevelsRight", { 10, 4 } },
        { "buttonAlignLevelsCenterHorizontal", { 5, 4 } }, { "buttonAlignLevelsTop", { 3, 0 } },
        { "buttonAlignLevelsBottom", { 3, 20 } }, { "buttonAlignLevelsCenterVertical", { 3, 10 } },
    };
    AlignWorkspace f;
    ASSERT_TRUE(f.ready());
    QTest::mouseClick(f.alignButtonOf(f.l1), Qt::LeftButton);
    ASSERT_TRUE(f.workspace.isAligning());
    // Level 2 was active: the aligned level becomes the active zone first.
    EXPECT_EQ(f.workspace.activeZone(), f.l1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        f.view()->setAlignPoint(QPointF(3, 4));
        const int before = f.view()->undoStepCount();
        auto* button = f.mode().header()->findChild<QToolButton*>(QLatin1String(c.button));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(f.view()->alignPoint().x(), c.expected.x());
        EXPECT_DOUBLE_EQ(f.view()->alignPoint().y(), c.expected.y());
        EXPECT_EQ(f.view()->undoStepCount(), before + 1);
    }
}

TEST(LevelAlignment, HistoryKeepsTheNewest1000Steps)
{
    AlignWorkspace f;
    ASSERT_TRUE(f.ready());
    f.mode().alignLevel(f.l2);
    ORBriskenAlignLevelView* view = f.view();
    view->setAlignPoint(QPointF(0, 0));
    for (int i = 1; i <= 1002; ++i)
        view->moveAlignPointToPoint(QPointF(i * 0.01, 0), view->alignPoint());
    EXPECT_EQ(view->undoStepCount(), 1000);
    while (view->canUndoAlign())
        view->undoAlign();
    // The two oldest steps fell out: the history ends at the offset after them.
    EXPECT_NEAR(view->alignPoint().x(), 0.02, 1e-9);
    // A new step after undo ends redo.
    view->redoAlign();
    EXPECT_TRUE(view->canRedoAlign());
    view->moveAlignPointToPoint(QPointF(7, 0), view->alignPoint());
    EXPECT_FALSE(view->canRedoAlign());
}

TEST(LevelAlignment, LeavingTheZoneAsksWhenTheOffsetMoved)
{
    AlignWorkspace f;
    ASSERT_TRUE(f.ready());
    f.mode().alignLevel(f.l2);
    ASSERT_TRUE(f.workspace.isAligning());
    f.view()->setAlignPoint(QPointF(4, 4));

    // Cancel keeps the zone and the alignment.
    f.alerts->pushAnswer(2);
    f.workspace.document().selectZoneWithName(QStringLiteral("L0"));
    ASSERT_EQ(f.alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(f.alerts->shownAlerts().back().messageText, QStringLiteral("Do you want to apply changes to the Align Levels?"));
    EXPECT_EQ(f.workspace.activeZone(), f.l2);
    EXPECT_TRUE(f.workspace.isAligning());

    // Apply stores the offset and lets the zone change.
    f.alerts->pushAnswer(0);
    f.workspace.document().selectZoneWithName(QStringLiteral("L0"));
    EXPECT_EQ(f.workspace.activeZone(), f.l0);
    EXPECT_FALSE(f.workspace.isAligning());
    EXPECT_TRUE(f.l2->isAligned());
    EXPECT_EQ(f.l2->alignPoint(), QPointF(4, 4));
    EXPECT_TRUE(f.workspace.isSurveyHasChanges());

    // Unmoved: the alignment simply ends.
    f.mode().alignLevel(f.l2);
    ASSERT_TRUE(f.workspace.isAligning());
    f.workspace.document().selectZoneWithName(QStringLiteral("L1"));
    EXPECT_EQ(f.alerts->shownAlerts().size(), 2u);
    EXPECT_FALSE(f.workspace.isAligning());

    // The bottom level has nothing to align with, and free zones are not stacked: the second
    // of them has no level below it.
    f.mode().alignLevel(f.l0);
    EXPECT_FALSE(f.workspace.isAligning());
    auto parking = model_test::makeZone(QStringLiteral("Parking"), 200, 200, 0.2);
    auto yard = model_test::makeZone(QStringLiteral("Yard"), 200, 200, 0.2);
    f.project->addZone(parking);
    f.project->addZone(yard);
    ASSERT_TRUE(yard->parentBuilding() && yard->parentBuilding()->isFreeZones());
    f.mode().alignLevel(yard);
    EXPECT_FALSE(f.workspace.isAligning());
}
