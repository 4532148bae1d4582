/*
 * Drives a complete planning workspace with synthetic mouse, key and context-menu events, then
 * checks which entries the menus list, which questions are asked and what the zones hold
 * afterwards. Each test builds its own fixture, waits until the window is exposed, and aims either
 * at outline rows or at plan points given in metres. The alert presenter is shared with the
 * workspace, so an answer has to be queued before the click that raises the question. Menus and
 * sheets are handled by callbacks, because they open while the triggering event is still being
 * processed. Within a test the steps build on each other: active level, shape counts and number of
 * alerts carry over.
 */
#include "BriskenAlert.h"
#include "NavigationTestSupport.h"
#include "SidebarsTestSupport.h"
#include "TestSupport.h"

#include "controls/ORButton.h"
#include "controls/ORNameSheets.h"
#include "heatmapviews/ORShapeEditor.h"
#include "model/BriskenFloorOverlap.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "workspace/BriskenLevelAlignmentMode.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenShapeInstruments.h"
#include "workspace/BriskenSidebarHintView.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "workspace/BriskenZoneInfoPanel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The points run round the square from (x, y), and closing the path joins the last to the first
// without a fifth point. For example, (2, 2, 6) gives the corners (2, 2), (8, 2), (8, 8) and (2,
// 8).
WSPathPtr zmcSquare(double x, double y, double side)
{
    auto path = WSPath::pathWithPoints({ WSPoint::pointWithXY(x, y), WSPoint::pointWithXY(x + side, y),
                                         WSPoint::pointWithXY(x + side, y + side), WSPoint::pointWithXY(x, y + side) });
    path->closePath();
    return path;
}

// A planning workspace on the tower L0, L1, L2 (40 x 30 m plans, each with a walk) and the free
// zone "Yard", showing L1.
struct ZmcWorkspace {
    // Records each alert shown and replies with queued button indexes. It is declared before the
    // workspace and therefore destroyed after it.
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts = std::make_shared<BriskenScriptedAlertPresenter>();
    BriskenSurveyMainVisualizationView workspace;
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    BriskenSurveyBuildingPtr tower;

    // The presenter is installed before the workspace is initialised, so that questions go to the
    // script. The project is filled before it is handed over, and L1 is selected by name only
    // afterwards.
    ZmcWorkspace()
    {
        brisken_test::testHome();
        BriskenAlertPresenter::setShared(alerts);
        workspace.resize(1100, 760);
        workspace.initSurveyView({});
        workspace.show();
        tower = sidebars_test::addBuilding(project, QStringLiteral("Tower"), {});
        for (const QString& name : { QStringLiteral("L0"), QStringLiteral("L1"), QStringLiteral("L2") }) {
            auto level = navigation_test::mappedZone(name);
            navigation_test::addWalk(level, QStringLiteral("Walk"), 3);
            tower->addZone(level);
        }
        auto yard = navigation_test::mappedZone(QStringLiteral("Yard"));
        navigation_test::addWalk(yard, QStringLiteral("Walk"), 3);
        project->addZone(yard);
        workspace.setProjectData(project);
        workspace.document().selectZoneWithName(QStringLiteral("L1"));
        // Rows inside a collapsed building have no visible rectangle, so without this the level
        // rows could not be clicked.
        outline()->expandBuilding(tower);
    }
    // Runs before the members are destroyed, so the shared presenter is already cleared when the
    // workspace goes.
    ~ZmcWorkspace() { BriskenAlertPresenter::setShared(nullptr); }

    // Waits a bounded time for the window to appear. Tests assert it first, since clicks need
    // laid-out, visible widgets.
    bool ready() { return QTest::qWaitForWindowExposed(&workspace, brisken_test::eventCeilingMs()); }
    BriskenWorkspaceSidebarController* controller() { return workspace.sidebarController(); }
    BriskenProjectSidebar* outline() { return controller()->sidebar()->projectSidebar(); }
    BriskenZoneInfoPanel* panel() { return controller()->sidebar()->zoneInfoPanel(); }
    BriskenShapeInstruments* instruments() { return workspace.shapeInstruments; }
    BriskenWorkspaceCanvas* canvas() { return workspace.visualizationView; }
    // Looks up the current name, so a renamed zone is no longer found under its old one.
    BriskenSurveyZonePtr zone(const QString& name) { return project->zoneWithName(name); }
    QModelIndex row(const QString& name) { return outline()->model().indexForZoneName(name); }
    QModelIndex slabRow(const QString& name) { return outline()->model().indexForSlab(zone(name)); }

    // Scrolls first, because the click position is the row's rectangle in viewport coordinates and
    // a row outside the visible part would be missed. The rectangle is read after scrolling for
    // the same reason.
    void clickRow(const QModelIndex& index)
    {
        QTreeView* tree = outline()->outline();
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
    }
    // A point of the shown plan, in metres, in the canvas's viewport.
    QPoint canvasPoint(QPointF metres)
    {
        // Headers swap when editing starts; the canvas takes its new size before it is aimed at.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The editor maps metres to positions on the whole canvas; subtracting the scroll offset
        // makes them relative to the viewport, which receives the mouse events. The result is
        // rounded to whole pixels, so a hit can be off by a fraction of one.
        return (canvas()->shapeEditor().viewPointFromDataPoint(metres) - canvas()->scrollOffset()).toPoint();
    }
    // Moves the pointer to the point before clicking, so that the editor sees a hover there first.
    // Two calls with opposite corners draw a rectangle when that tool is active.
    void clickCanvas(QPointF metres)
    {
        const QPoint at = canvasPoint(metres);
        QTest::mouseMove(canvas()->viewport(), at);
        QTest::mouseClick(canvas()->viewport(), Qt::LeftButton, {}, at);
    }
    // Only builds the action; the event is sent when the returned function is called. The point is
    // computed at that moment too, so it fits the layout and scrolling of that time. The function
    // refers to the fixture and must not outlive it.
    std::function<void()> rightClickCanvas(QPointF metres)
    {
        return [this, metres] {
            const QPoint at = canvasPoint(metres);
            QTest::mouseMove(canvas()->viewport(), at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas()->viewport()->mapToGlobal(at));
            QApplication::sendEvent(canvas()->viewport(), &event);
        };
    }
    // Like the canvas version, but aims at the widget's centre. It holds a plain pointer, so the
    // widget must still exist when the function is called.
    std::function<void()> rightClickWidget(QWidget* widget)
    {
        return [widget] {
            const QPoint at = widget->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
            QApplication::sendEvent(widget, &event);
        };
    }
    // The items a menu shows, "(Title)" for a disabled one; the menu is closed unchosen.
    QStringList menuShown(const std::function<void()>& open)
    {
        QStringList shown;
        // The title looked for is a control character that none of the expected menus contains, so
        // no command runs. The return value is ignored because only the collected titles matter.
        sidebars_test::chooseFromMenu(open, QStringLiteral("\x01"), &shown);
        return shown;
    }
    // Counts the crop paths of L0, L1 and L2, in that order; a level whose list is unset counts as
    // 0. Returning all three lets one comparison also show that the other levels were left alone.
    QStringList cropSizes()
    {
        return { QString::number(zone(QStringLiteral("L0"))->cropPaths().value_or(BriskenSurveyZone::PathList()).size()),
                 QString::number(zone(QStringLiteral("L1"))->cropPaths().value_or(BriskenSurveyZone::PathList()).size()),
                 QString::number(zone(QStringLiteral("L2"))->cropPaths().value_or(BriskenSurveyZone::PathList()).size()) };
    }
};

}

// One continuous story: the active level goes from L1 to L0, L2 and back to L1, and the alert
// count rises from 0 to 6. Inserting or removing a step shifts the counts expected after it.
TEST(ZoneMenuControls, LeavingALevelWhoseAreaIsEditedAsksApplyDiscardOrCancel)
{
    ZmcWorkspace f;
    ASSERT_TRUE(f.ready());
    BriskenShapeInstruments* shapes = f.instruments();

    // Nothing changed: leaving simply ends the editing, unasked.
    shapes->beginCropPathEditing();
    ASSERT_TRUE(shapes->isShapeEditing());
    f.clickRow(f.row(QStringLiteral("L0")));
    EXPECT_EQ(f.workspace.activeZone(), f.zone(QStringLiteral("L0")));
    EXPECT_FALSE(shapes->isShapeEditing());
    EXPECT_TRUE(f.alerts->shownAlerts().empty());

    // Gives opposite corners of an 8 x 6 m rectangle. The level must have no shapes yet, so that
    // clicks draw at once. A failed assertion in here leaves only the lambda, not the test.
    auto drawRectangle = [&] {
        shapes->beginCropPathEditing();
        ASSERT_TRUE(shapes->isShapeEditing());
        f.clickCanvas({ 2, 2 });
        f.clickCanvas({ 10, 8 });
    };
    drawRectangle();
    EXPECT_EQ(f.cropSizes(), QStringList({ "2", "0", "0" })); // the rectangle, and the next one begun

    // Cancel keeps the level, its row and the edit; only the rectangle begun goes.
    f.alerts->pushAnswer(2);
    // The answer is queued beforehand because the question comes up while this click is handled.
    // Answers are positions in the alert's button list: 0 Apply, 1 Discard, 2 Cancel.
    f.clickRow(f.row(QStringLiteral("L2")));
    ASSERT_EQ(f.alerts->shownAlerts().size(), 1u);
    EXPECT_EQ(f.alerts->shownAlerts().back().messageText, QStringLiteral("Do you want to apply changes to the Heatmap Area?"));
    EXPECT_EQ(f.alerts->shownAlerts().back().buttons, QStringList({ "Apply", "Discard", "Cancel" }));
    EXPECT_EQ(f.workspace.activeZone(), f.zone(QStringLiteral("L0")));
    // The click aimed at L2, so the outline must end up on L0 again; otherwise it would mark a
    // level that the canvas does not show.
    EXPECT_EQ(f.outline()->outline()->currentIndex(), f.row(QStringLiteral("L0")));
    EXPECT_TRUE(shapes->isShapeEditing());
    // Down from 2 to 1: the finished rectangle is kept and the one just begun is dropped.
    EXPECT_EQ(f.cropSizes(), QStringList({ "1", "0", "0" }));

    // Discard: the area as it was before, and the other level shown.
    f.alerts->pushAnswer(1);
    f.clickRow(f.row(QStringLiteral("L2")));
    ASSERT_EQ(f.alerts->shownAlerts().size(), 2u);
    EXPECT_EQ(f.workspace.activeZone(), f.zone(QStringLiteral("L2")));
    EXPECT_FALSE(shapes->isShapeEditing());
    // L0 had no area before editing began, so discarding brings it back to 0, and L2 gains nothing
    // from the switch.
    EXPECT_EQ(f.cropSizes(), QStringList({ "0", "0", "0" }));

    // Apply: the area stays on the level left, and the project is marked changed.
    f.workspace.document().setIsSurveyHasChanges(false);
    drawRectangle();
    f.alerts->pushAnswer(0);
    f.clickRow(f.row(QStringLiteral("L1")));
    ASSERT_EQ(f.alerts->shownAlerts().size(), 3u);
    EXPECT_EQ(f.workspace.activeZone(), f.zone(QStringLiteral("L1")));
    EXPECT_FALSE(shapes->isShapeEditing());
    // Only the finished rectangle is applied, again without the one begun, and it belongs to L2,
    // the level being left.
    EXPECT_EQ(f.cropSizes(), QStringList({ "0", "0", "1" }));
    // The flag was cleared just before drawing, so it can only have been set by this edit and not
    // by the steps above.
    EXPECT_TRUE(f.workspace.isSurveyHasChanges());

    // Cut-outs started from the slab's row: refused, the slab's row stays selected.
    const qsizetype cutoutsBefore = f.zone(QStringLiteral("L1"))->floor()->cutouts().value_or(BriskenFloorOverlap::PathList()).size();
    // Cut-outs are edited with the same instruments as the heatmap area, so the same editing flag
    // and the same two-click drawing apply from here on.
    ASSERT_TRUE(sidebars_test::chooseFromMenu(sidebars_test::rightClick(f.outline()->outline(), f.slabRow(QStringLiteral("L1"))),
                                              QStringLiteral("Cutout Editing")));
    ASSERT_TRUE(shapes->isShapeEditing());
    f.clickCanvas({ 20, 10 });
    f.clickCanvas({ 25, 15 });
    f.alerts->pushAnswer(2);
    f.clickRow(f.row(QStringLiteral("L0")));
    ASSERT_EQ(f.alerts->shownAlerts().size(), 4u);
    EXPECT_EQ(f.alerts->shownAlerts().back().messageText, QStringLiteral("Do you want to apply changes to the Cutout Editing?"));
    EXPECT_EQ(f.workspace.activeZone(), f.zone(QStringLiteral("L1")));
    EXPECT_EQ(f.outline()->outline()->currentIndex(), f.slabRow(QStringLiteral("L1")));
    EXPECT_TRUE(shapes->isShapeEditing());
    // Exactly 1 means that the drawn cut-out survived Cancel and the begun one did not, as with
    // the heatmap area.
    EXPECT_EQ(f.zone(QStringLiteral("L1"))->floor()->cutouts()->size(), 1);

    // The level's own row asks too: Cancel keeps the slab's row and the edit, Discard ends it.
    f.alerts->pushAnswer(2);
    // L1 is the active level before and after this click, so the question depends on leaving the
    // slab's row and not on a change of level.
    f.clickRow(f.row(QStringLiteral("L1")));
    ASSERT_EQ(f.alerts->shownAlerts().size(), 5u);
    EXPECT_EQ(f.alerts->shownAlerts().back().messageText, QStringLiteral("Do you want to apply changes to the Cutout Editing?"));
    EXPECT_EQ(f.outline()->outline()->currentIndex(), f.slabRow(QStringLiteral("L1")));
    EXPECT_TRUE(shapes->isShapeEditing());
    f.alerts->pushAnswer(1);
    f.clickRow(f.row(QStringLiteral("L1")));
    ASSERT_EQ(f.alerts->shownAlerts().size(), 6u);
    EXPECT_FALSE(shapes->isShapeEditing());
    EXPECT_EQ(f.workspace.activeZone(), f.zone(QStringLiteral("L1")));
    // Compared with the count taken before editing; an unset list and an empty one both count as
    // 0, so either is accepted after Discard.
    EXPECT_EQ(f.zone(QStringLiteral("L1"))->floor()->cutouts().value_or(BriskenFloorOverlap::PathList()).size(), cutoutsBefore);
}

// The number of shapes on L1 runs through the test: 1 at the start, 2 after pasting, 4 while
// drawing with one finished and one begun, and 3 once the begun one is dropped.
TEST(ZoneMenuControls, ARightClickOnTheCanvasWhileEditingShowsTheShapeMenu)
{
    ZmcWorkspace f;
    ASSERT_TRUE(f.ready());
    const auto l1 = f.zone(QStringLiteral("L1"));
    l1->setCropPaths(QList<WSPathPtr> { zmcSquare(2, 2, 6) });
    f.instruments()->beginCropPathEditing();
    // With a shape already on the level, editing starts in the select tool. On a level without
    // shapes the first click draws instead, which the previous test relies on.
    ASSERT_TRUE(f.instruments()->buttonCropSelect->isChecked());
    // The crop tools are flat buttons, the one in use filled.
    for (QToolButton* tool : { f.instruments()->buttonCropSelect, f.instruments()->buttonCropDraw, f.instruments()->buttonCropRect }) {
        auto* flat = qobject_cast<ORFlatButton*>(tool);
        ASSERT_TRUE(flat) << tool->objectName().toStdString();
        // Compares two truth values, so it fails both when the active tool has no fill and when an
        // inactive one has some.
        EXPECT_EQ(flat->fillFor(false, flat->isChecked()).alpha() > 0, flat->isChecked()) << tool->objectName().toStdString();
    }

    // On a vertex: the shape's commands and the vertex's.
    QStringList shown;
    ASSERT_TRUE(sidebars_test::chooseFromMenu(f.rightClickCanvas({ 2, 2 }), QStringLiteral("Remove point"), &shown));
    EXPECT_EQ(shown, QStringList({ "Copy", "Duplicate", "Remove object", "Remove point" }));
    // Removing (2, 2) leaves the triangle (8, 2), (8, 8), (2, 8). The next right click therefore
    // hits a remaining vertex, and (6, 6) after it still lies inside the shape.
    ASSERT_EQ(l1->cropPaths()->first()->pointsCount(), 3);
    // A triangle keeps its vertices.
    EXPECT_EQ(f.menuShown(f.rightClickCanvas({ 8, 2 })), QStringList({ "Copy", "Duplicate", "Remove object", "(Remove point)" }));

    // Inside the shape: copied; on the empty plan: pasted there.
    ASSERT_TRUE(sidebars_test::chooseFromMenu(f.rightClickCanvas({ 6, 6 }), QStringLiteral("Copy")));
    shown.clear();
    ASSERT_TRUE(sidebars_test::chooseFromMenu(f.rightClickCanvas({ 25, 20 }), QStringLiteral("Paste"), &shown));
    EXPECT_EQ(shown, QStringList({ "Paste" }));
    ASSERT_EQ(l1->cropPaths()->size(), 2);
    // The pasted shape is appended, so it is the last one. The copied triangle spans 2 to 8 m both
    // ways, so a box around (25, 20) shows that the paste followed the click.
    EXPECT_TRUE(l1->cropPaths()->last()->boundingRect().contains(QPointF(25, 20)));

    // Drawing rectangles, a right click after a finished one drops the next one begun and goes
    // back to selecting, with no menu.
    QTest::mouseClick(f.instruments()->buttonCropRect, Qt::LeftButton);
    f.clickCanvas({ 30, 5 });
    f.clickCanvas({ 35, 10 });
    // The two shapes from before, the rectangle just finished and the next one already begun.
    ASSERT_EQ(l1->cropPaths()->size(), 4);
    // Called directly and not through the menu helper, since no menu is expected. The point is the
    // corner of a finished rectangle, where the select tool would offer the shape menu.
    f.rightClickCanvas({ 35, 10 })();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(l1->cropPaths()->size(), 3);
    EXPECT_TRUE(f.instruments()->buttonCropSelect->isChecked());
}

// Rename and the pop-up are both served by timers, because the calls that open them may not return
// until they are closed.
TEST(ZoneMenuControls, TheHeaderZoneAndEachZoneOfItsPopupHaveTheirMenu)
{
    ZmcWorkspace f;
    ASSERT_TRUE(f.ready());
    QToolButton* header = f.workspace.popupHeaderZoneNames;

    // The zone shown, renamed through the sheet.
    bool answered = false;
    // Polls every 5 ms until the name sheet is the visible modal window, then fills it in. It is a
    // std::function so that it can schedule itself again, and the workspace as context drops a
    // pending timer when it is destroyed.
    std::function<void()> answer = [&] {
        auto* sheet = qobject_cast<OREnterNameWindow*>(QApplication::activeModalWidget());
        if (!sheet || !sheet->isVisible()) {
            QTimer::singleShot(5, &f.workspace, answer);
            return;
        }
        EXPECT_EQ(sheet->labelTitle()->text(), QStringLiteral("Enter new zone name"));
        // Selecting the old name makes the typed text replace it rather than add to it. The typed
        // name has a space at each end to check that these are trimmed.
        sheet->textFieldName()->selectAll();
        QTest::keyClicks(sheet->textFieldName(), QStringLiteral(" Mezzanine "));
        QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
        answered = true;
    };
    // Must be scheduled before Rename is chosen: the sheet then runs its own event loop, and only
    // a timer can still reach it.
    QTimer::singleShot(0, &f.workspace, answer);
    QStringList shown;
    ASSERT_TRUE(sidebars_test::chooseFromMenu(f.rightClickWidget(header), QStringLiteral("Rename"), &shown));
    // Open is disabled because the header's zone is the one already shown; for L2 below it is
    // enabled.
    EXPECT_EQ(shown, QStringList({ "(Open)", "Get Info", "Rename", "Duplicate", "Edit", "Delete" }));
    EXPECT_TRUE(answered);
    // Reached by its position in the tower, since the name L1 no longer finds it.
    EXPECT_EQ(f.tower->zones()->at(1)->name(), QStringLiteral("Mezzanine"));
    EXPECT_TRUE(header->text().contains(QStringLiteral("Mezzanine")));
    EXPECT_TRUE(f.row(QStringLiteral("Mezzanine")).isValid());
    EXPECT_TRUE(f.workspace.isSurveyHasChanges());

    // Another zone of the open pop-up: its own menu, whose Open shows it.
    QMenu* popup = header->menu();
    bool rightClicked = false;
    // Tries again every millisecond until the pop-up is visible. The zone is recognised by the
    // item's data rather than its title, and the event goes to the pop-up at the item's place, as
    // menu items are not widgets of their own.
    std::function<void()> rightClickItem = [&] {
        if (!popup->isVisible()) {
            QTimer::singleShot(1, &f.workspace, rightClickItem);
            return;
        }
        for (QAction* item : popup->actions()) {
            if (item->data().toString() != QLatin1String("L2"))
                continue;
            const QPoint at = popup->actionGeometry(item).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, popup->mapToGlobal(at));
            QApplication::sendEvent(popup, &event);
            rightClicked = true;
        }
        // Without the L2 item nothing else would close the pop-up, so it is hidden here and the
        // assertion after the click reports the failure.
        if (!rightClicked)
            popup->hide();
    };
    QTimer::singleShot(0, &f.workspace, rightClickItem);
    // The timer has to be set before this click, because the pop-up opens during it.
    QTest::mouseClick(header, Qt::LeftButton);
    ASSERT_TRUE(rightClicked);
    shown.clear();
    // The opener is empty since the right click on the item has already asked for the menu; the
    // helper only has to choose from it.
    ASSERT_TRUE(sidebars_test::chooseFromMenu([] {}, QStringLiteral("Open"), &shown));
    EXPECT_EQ(shown, QStringList({ "Open", "Get Info", "Rename", "Duplicate", "Edit", "Delete" }));
    EXPECT_EQ(f.workspace.activeZone(), f.zone(QStringLiteral("L2")));
}

// The panel has one page for a zone and one for its slab, each with its own information and menu
// buttons. The outline's selected row decides which page is visible.
TEST(ZoneMenuControls, TheZonePanelsButtonsOpenGetInfoAndTheInformationButtonsMenu)
{
    ZmcWorkspace f;
    ASSERT_TRUE(f.ready());
    BriskenZoneInfoPanel* panel = f.panel();
    ASSERT_TRUE(panel->buttonZoneInfoMenu->isVisible());

    QString opened;
    // Replaces the opener of Get Info for the whole class and records what it was asked to show.
    // The selection is a variant, so each get_if gives null for the other kind, and the prefix
    // tells a slab from its zone. It writes to a local variable, so it is reset with an empty
    // function after the slab's check.
    BriskenSurveyMainVisualizationView::setGetInfoOpener([&](const auto&, const auto& selection, bool, bool, auto*) {
        if (const auto* record = std::get_if<BriskenSurveyZoneInfoPtr>(&selection); record && *record)
            opened = (*record)->name();
        if (const auto* slab = std::get_if<BriskenFloorOverlapPtr>(&selection); slab && *slab)
            opened = QStringLiteral("slab of ") + (*slab)->parentZone()->name();
    });
    QTest::mouseClick(panel->buttonZoneInfoInfo, Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("L1"));

    // No Get Info, Rename nor Add here: the button is beside the zone's name.
    QStringList shown;
    ASSERT_TRUE(sidebars_test::chooseFromMenu([&] { QTest::mouseClick(panel->buttonZoneInfoMenu, Qt::LeftButton); },
                                              QStringLiteral("Move level up"), &shown));
    // L1 has L0 below and L2 above it, and no entry is shown as disabled.
    EXPECT_EQ(shown, QStringList({ "Align with level above", "Align with level below", "Duplicate", "Edit", "Detach level", "Delete",
                                   "Move level up", "Move level down", "Hide Hint" }));
    // Moving up turns the order L0, L1, L2 into L0, L2, L1: a later place in the list is a higher
    // level.
    EXPECT_EQ(f.tower->zones()->last(), f.zone(QStringLiteral("L1")));

    // The slab's page: Get Info of the slab, and its cut-outs.
    f.clickRow(f.slabRow(QStringLiteral("L1")));
    ASSERT_TRUE(panel->buttonZoneOverlapInfoMenu->isVisible());
    QTest::mouseClick(panel->buttonZoneOverlapInfoInfo, Qt::LeftButton);
    EXPECT_EQ(opened, QStringLiteral("slab of L1"));
    BriskenSurveyMainVisualizationView::setGetInfoOpener({});
    shown.clear();
    ASSERT_TRUE(sidebars_test::chooseFromMenu([&] { QTest::mouseClick(panel->buttonZoneOverlapInfoMenu, Qt::LeftButton); },
                                              QStringLiteral("Cutout Editing"), &shown));
    EXPECT_EQ(shown, QStringList({ "Get Info", "Cutout Editing" }));
    EXPECT_TRUE(f.instruments()->isShapeEditing());
    // The editing flag is the same for heatmap areas and cut-outs, so the label is what tells
    // which of them was started.
    EXPECT_EQ(f.instruments()->labelShapeEdit->text(), QStringLiteral("Overlap Cutout"));
}

// Runs the same four menu checks in two modes, once with a shape being edited and once with levels
// being aligned. Commands expected in parentheses are disabled, while Get Info and Rename stay
// available in all four menus.
TEST(ZoneMenuControls, LevelMenusRestWhileAShapeIsEditedOrLevelsAreAligned)
{
    ZmcWorkspace f;
    ASSERT_TRUE(f.ready());
    // Each end presses the mode's own Cancel button, so nothing is applied and the next situation
    // starts from an unchanged project. The functions refer to the fixture and are used only while
    // it exists.
    struct Situation {
        const char* what;
        std::function<void()> begin, end;
    };
    const std::vector<Situation> situations = {
        { "a shape edited", [&] { f.instruments()->beginCropPathEditing(); },
          [&] { QTest::mouseClick(f.instruments()->buttonCropCancel, Qt::LeftButton); } },
        { "levels aligned", [&] { f.workspace.levelAlignment().alignLevel(f.zone(QStringLiteral("L1"))); },
          [&] { QTest::mouseClick(f.workspace.levelAlignment().buttonAlignLevelsCancel, Qt::LeftButton); } },
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.what);
        s.begin();
        // Stops the test if the mode did not start, since the disabled entries below would then
        // have no cause.
        ASSERT_TRUE(f.workspace.isAligning() || f.instruments()->isShapeEditing());
        QTreeView* tree = f.outline()->outline();
        // Listing a menu triggers none of its commands, so the four can be opened one after
        // another within the same mode.
        EXPECT_EQ(f.menuShown(sidebars_test::rightClick(tree, f.row(QStringLiteral("L1")))),
                  QStringList({ "Get Info", "(Align with level above)", "(Align with level below)", "Rename", "(Duplicate)", "(Edit)",
                                "(Detach level)", "(Delete)", "(Move level up)", "(Move level down)", "(Add new level)", "Hide Hint" }));
        EXPECT_EQ(f.menuShown(sidebars_test::rightClick(tree, f.slabRow(QStringLiteral("L1")))),
                  QStringList({ "Get Info", "Rename", "(Cutout Editing)" }));
        EXPECT_EQ(f.menuShown(sidebars_test::rightClick(tree, f.outline()->model().indexForBuilding(f.tower))),
                  QStringList({ "Get Info", "Rename", "(Duplicate)", "(Separate building)", "(Delete)", "Add level" }));
        EXPECT_EQ(f.menuShown(f.rightClickWidget(f.workspace.popupHeaderZoneNames)),
                  QStringList({ "(Open)", "Get Info", "Rename", "(Duplicate)", "(Edit)", "(Delete)" }));
        s.end();
        // Both modes must be off before the next round, or the second situation could pass because
        // of the first.
        EXPECT_FALSE(f.workspace.isAligning() || f.instruments()->isShapeEditing());
    }
    // Afterwards the commands are back.
    EXPECT_EQ(f.menuShown(f.rightClickWidget(f.workspace.popupHeaderZoneNames)),
              QStringList({ "(Open)", "Get Info", "Rename", "Duplicate", "Edit", "Delete" }));
}

// The cards over the outline and the networks say what each side holds in the words of the
// project's kind; the close button and the zone menu's Show/Hide Hint close and bring back the
// zones card, and a closed card stays closed for the next workspace.
TEST(ZoneMenuControls, TheSidebarHintCardsSpeakOfTheProjectsKindAndTheZoneMenuShowsAndHidesThem)
{
    ZmcWorkspace f;
    ASSERT_TRUE(f.ready());
    BriskenSidebarHintView* zones = f.controller()->sidebar()->zonesHintView();
    BriskenSidebarHintView* networks = f.controller()->sidebar()->networksHintView();
    // Clears the stored closed state on every way out, including a failed assertion. It is
    // declared after the fixture and so destroyed before it, while the hint view still exists.
    struct Reopened {
        BriskenSidebarHintView* hint;
        ~Reopened() { hint->setClosedByUser(false); } // the setting outlives the test
    } reopened{ zones };
    ASSERT_TRUE(zones->isVisible());
    EXPECT_EQ(zones->title(), QStringLiteral("Zones"));
    EXPECT_EQ(zones->description(), QStringLiteral("Specific areas of your space for planning your future network."));
    EXPECT_EQ(networks->title(), QStringLiteral("Networks"));
    EXPECT_TRUE(networks->description().startsWith(QStringLiteral("Network connections used in the project.")));

    QTest::mouseClick(zones->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(zones->isVisible());
    QTreeView* tree = f.outline()->outline();
    QStringList shown;
    // The last entry changes its title with the card's state: Show Hint while it is closed, Hide
    // Hint while it is open.
    ASSERT_TRUE(sidebars_test::chooseFromMenu(sidebars_test::rightClick(tree, f.row(QStringLiteral("Yard"))), QStringLiteral("Show Hint"), &shown));
    EXPECT_EQ(shown.last(), QStringLiteral("Show Hint"));
    // After a menu command the card's visibility is waited for while events are processed; after
    // the close button it is checked at once.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return zones->isVisible(); }));
    ASSERT_TRUE(sidebars_test::chooseFromMenu(sidebars_test::rightClick(tree, f.row(QStringLiteral("Yard"))), QStringLiteral("Hide Hint")));
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !zones->isVisible(); }));

    // The next workspace starts with the card closed; a survey project speaks of surveying.
    BriskenSurveyMainVisualizationView next;
    // This workspace is never shown, so its widgets would count as invisible anyway. The checks
    // below read the closed flag and the text instead.
    next.initSurveyView({});
    next.setProjectData(BriskenSurveyProjectData::create());
    BriskenWorkspaceSidebar* nextSidebar = next.sidebarController()->sidebar();
    EXPECT_TRUE(nextSidebar->zonesHintView()->isClosedByUser());
    EXPECT_EQ(nextSidebar->zonesHintView()->description(),
              QStringLiteral("Specific areas of your space where analysis and data collection about your network is performed."));
}
