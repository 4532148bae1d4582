/*
 * Works the header pop-ups, the context menus of their items, the sheets they open and the zone
 * panel as a user would, with clicks and keys on a shown workspace. HpWorkspace supplies a small
 * planning project; hpChoose and hpChooseInItemMenu open a pop-up and pick from it. Menus and
 * sheets hold up the code that opened them, so whatever answers them is put on a timer first and
 * the click comes second: hpAnswerSheet has to be called before the menu choice that brings up its
 * sheet. After each action the tests compare project, header, outline and change mark.
 */
#include "BriskenAlert.h"
#include "NavigationTestSupport.h"
#include "SidebarsTestSupport.h"
#include "TestSupport.h"

#include "controls/ORNameSheets.h"
#include "controls/ORScrollableTextField.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "controls/ORSegmentedControl.h"
#include "workspace/BriskenNetworksSidebar.h"
#include "workspace/BriskenProjectSidebar.h"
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

// A planning workspace on the building "Tower" (levels L0 and L1, each with one planned access
// point 2.5 m high in its snapshot "Plan A") and the free zone "Yard", showing L1.
struct HpWorkspace {
    // Declared before the workspace, so it is destroyed after it.
    std::shared_ptr<BriskenScriptedAlertPresenter> alerts = std::make_shared<BriskenScriptedAlertPresenter>();
    BriskenSurveyMainVisualizationView workspace;
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    // Stays null when the fixture is made without the tower.
    BriskenSurveyBuildingPtr tower;

    // Builds the project completely before handing it to the workspace, then selects the level to
    // show. With `withTower` false there is just the free zone Yard, and that is the one shown.
    explicit HpWorkspace(bool withTower = true)
    {
        brisken_test::testHome();
        // Set before the workspace is initialised, so an alert raised along the way lands in the
        // scripted presenter and does not wait for a user.
        BriskenAlertPresenter::setShared(alerts);
        workspace.resize(1100, 760);
        workspace.initSurveyView({});
        workspace.show();
        if (withTower)
            tower = sidebars_test::addBuilding(project, QStringLiteral("Tower"), {});
        int number = 0;
        for (const QString& name : { QStringLiteral("L0"), QStringLiteral("L1") }) {
            if (!withTower)
                break;
            auto level = navigation_test::mappedZone(name);
            // Ceiling at 3.0 and access point at 2.5: the height test depends on this gap.
            level->setHeight(3.0);
            auto plan = BriskenPredictiveSnapshot::create();
            plan->setName(QStringLiteral("Plan A"));
            level->addSnapshot(plan);
            auto radio = BriskenRouter::create();
            // The counter is raised here and used again for the address below, so L0 gets AP-1 and
            // L1 gets AP-2. The test that deletes an access point of the level shown asks for
            // "AP-2" for this reason.
            radio->setName(QStringLiteral("AP-%1").arg(++number));
            radio->setBssid(snapshot_test::bssidNumber(20 + number));
            radio->setPosition(QPointF(5, 5));
            radio->setHeight(2.5);
            plan->addRouter(radio);
            tower->addZone(level);
        }
        auto yard = navigation_test::mappedZone(QStringLiteral("Yard"));
        navigation_test::addWalk(yard, QStringLiteral("Walk"), 3);
        project->addZone(yard);
        workspace.setProjectData(project);
        workspace.document().selectZoneWithName(withTower ? QStringLiteral("L1") : QStringLiteral("Yard"));
    }
    // The presenter is shared by the whole program and must not reach into the next test.
    ~HpWorkspace() { BriskenAlertPresenter::setShared(nullptr); }

    // Clicks need an exposed window, so each test asserts this before it touches a widget.
    bool ready() { return QTest::qWaitForWindowExposed(&workspace, brisken_test::eventCeilingMs()); }
    BriskenWorkspaceSidebarController* controller() { return workspace.sidebarController(); }
    BriskenProjectSidebar* outline() { return controller()->sidebar()->projectSidebar(); }
    BriskenSurveyZonePtr zone(const QString& name) { return project->zoneWithName(name); }
    // Meant for L0 and L1, whose first snapshot is a planning one holding one access point.
    // Neither the cast nor the list is checked, so a zone without such a snapshot must not be
    // passed.
    BriskenRouterPtr radioOf(const QString& level)
    {
        return std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(zone(level)->snapshots().first())->routers().first();
    }
};

// The items of a menu as shown, "(Title)" for a disabled one.
QStringList hpShown(const QMenu* menu)
{
    QStringList shown;
    // Separators and hidden items are left out, so the expected lists name what a user can read,
    // in order.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible())
            shown << (action->isEnabled() ? action->text() : QLatin1Char('(') + action->text() + QLatin1Char(')'));
    }
    return shown;
}

// Opens the header pop-up with a click and chooses its item `title`; answers whether it could.
bool hpChoose(QToolButton* header, const QString& title, QStringList* shown = nullptr)
{
    // Works in two parts: `pick` runs from a timer while the pop-up is open and does the choosing,
    // and the click below opens the pop-up. `done` says that pick has had its turn, `chosen` that
    // it found the item; a title that is missing, hidden or disabled gives done without chosen,
    // and the function answers false.
    QMenu* menu = header->menu();
    bool chosen = false;
    bool done = false;
    std::function<void()> pick = [&] {
        if (!menu->isVisible()) {
            // Not open yet, so look again in a millisecond. The menu is the timer's context, so
            // the polling ends with it if it is destroyed.
            QTimer::singleShot(1, menu, pick);
            return;
        }
        // Noted before anything is chosen, while the menu still stands as the user sees it.
        if (shown)
            *shown = hpShown(menu);
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == title && action->isEnabled() && action->isVisible())
                item = action;
        }
        // Set whether or not the item was found, because the wait at the end would otherwise run
        // to its limit for a missing item.
        done = true;
        if (!item) {
            // Nobody else would close the pop-up, and the click that opened it may be waiting for
            // that.
            menu->hide();
            return;
        }
        // Set ahead of the click: choosing an item can run a whole modal sheet before mouseClick
        // returns.
        chosen = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    };
    // Must be scheduled before the click. The open menu can hold up the click, and a pick
    // scheduled after it would then come too late.
    QTimer::singleShot(0, menu, pick);
    QTest::mouseClick(header, Qt::LeftButton);
    brisken_test::turnEventsUntil([&] { return done && !menu->isVisible(); });
    return chosen;
}

// Opens the header pop-up, right-clicks its item `title` and chooses `choice` in the item's own
// menu (none: the menu is closed unchosen). `shown` gets that menu's items.
bool hpChooseInItemMenu(QToolButton* header, const QString& title, const QString& choice, QStringList* shown)
{
    // Two menus are involved. The timer right-clicks the item in the header's pop-up, and once the
    // click on the header has returned, the item's own menu is handled by chooseFromMenu.
    QMenu* popup = header->menu();
    bool rightClicked = false;
    std::function<void()> rightClickItem = [&] {
        if (!popup->isVisible()) {
            QTimer::singleShot(1, popup, rightClickItem);
            return;
        }
        for (QAction* item : popup->actions()) {
            if (item->text() != title)
                continue;
            const QPoint at = popup->actionGeometry(item).center();
            // The event is sent directly, because a simulated right button press does not by
            // itself bring a context menu event.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, popup->mapToGlobal(at));
            QApplication::sendEvent(popup, &event);
            rightClicked = true;
        }
        // With no such item the pop-up is closed, so the click on the header can come back and
        // false is returned.
        if (!rightClicked)
            popup->hide();
    };
    QTimer::singleShot(0, popup, rightClickItem);
    QTest::mouseClick(header, Qt::LeftButton);
    // Relies on the header click coming back after the timer has had its turn, not before.
    if (!rightClicked)
        return false;
    if (shown)
        shown->clear();
    // The opener passed is empty, because the right click has already asked for the menu. With no
    // choice wanted, a title that no item carries is looked for, so the menu is listed and closed;
    // that counts as success, which is why the line below accepts an empty `choice`.
    const bool chosen = sidebars_test::chooseFromMenu([] {}, choice.isEmpty() ? QStringLiteral("\x01") : choice, shown);
    return chosen || choice.isEmpty();
}

// Answers the next modal sheet of type Sheet with `answer`, once it is on screen.
template <class Sheet>
std::shared_ptr<bool> hpAnswerSheet(QObject* context, std::function<void(Sheet*)> answer)
{
    // Shared with the timer callback, so the flag stays valid however late the sheet appears.
    // Callers read it after the menu choice to learn whether the sheet came up at all.
    auto answered = std::make_shared<bool>(false);
    // The function holds a pointer to itself so that it can schedule its own next round. Clearing
    // it once the sheet is answered breaks that circle. This is possible while it runs, because
    // the timer calls a copy.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [context, answer, answered, poll] {
        // A modal widget of another type is passed over and the polling goes on, so the answer
        // never reaches the wrong sheet.
        auto* sheet = qobject_cast<Sheet*>(QApplication::activeModalWidget());
        if (!sheet || !sheet->isVisible()) {
            QTimer::singleShot(5, context, *poll);
            return;
        }
        // The flag is raised after this returns, so a true flag means the whole answer was played
        // and not merely that the sheet was seen.
        answer(sheet);
        *answered = true;
        *poll = nullptr;
    };
    QTimer::singleShot(0, context, *poll);
    return answered;
}

}

// The same item is chosen twice, first with the sheet cancelled and then with it applied, so the
// second half starts from a project proven untouched.
TEST(HeaderPopups, TheBuildingsPopupAddsABuildingThroughTheCreateSheetAndOpensGetInfo)
{
    HpWorkspace f;
    ASSERT_TRUE(f.ready());
    QToolButton* buildings = f.workspace.popupHeaderBuildings;
    ASSERT_TRUE(buildings->isVisible());

    // Cancelled: nothing is made and nothing is marked.
    auto cancelled = hpAnswerSheet<ORNameDescriptionWindow>(&f.workspace, [](ORNameDescriptionWindow* sheet) {
        QTest::mouseClick(sheet->buttonCancel(), Qt::LeftButton);
    });
    QStringList shown;
    ASSERT_TRUE(hpChoose(buildings, QStringLiteral("Add New Building"), &shown));
    EXPECT_EQ(shown, QStringList({ "Tower", "Other zones", "Add New Building", "Get Info" }));
    EXPECT_TRUE(*cancelled);
    // Two buildings, as before: Tower and the one listed as "Other zones", which holds the free
    // levels.
    EXPECT_EQ(f.project->buildings().size(), 2);
    EXPECT_FALSE(f.workspace.isSurveyHasChanges());

    // Created with its default name proposed, linked to the project, listed in the sidebar and the pop-up.
    QString proposed;
    auto created = hpAnswerSheet<ORNameDescriptionWindow>(&f.workspace, [&proposed](ORNameDescriptionWindow* sheet) {
        // The proposal has to be read before the typing below replaces it.
        proposed = sheet->textFieldName()->text();
        sheet->textFieldName()->selectAll();
        QTest::keyClicks(sheet->textFieldName(), QStringLiteral("Annex"));
        QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
    });
    ASSERT_TRUE(hpChoose(buildings, QStringLiteral("Add New Building")));
    EXPECT_TRUE(*created);
    EXPECT_EQ(proposed, QStringLiteral("Building"));
    const auto annex = f.project->buildingWithName(QStringLiteral("Annex"));
    ASSERT_TRUE(annex);
    EXPECT_EQ(annex->parentProject(), f.project);
    EXPECT_TRUE(f.workspace.isSurveyHasChanges());
    EXPECT_TRUE(f.outline()->model().indexForBuilding(annex).isValid());
    // Opened again to read the list after the addition.
    ASSERT_TRUE(hpChoose(buildings, QString(), &shown));
    EXPECT_TRUE(shown.contains(QStringLiteral("Annex")));

    // Get Info on the building shown.
    QString opened;
    // Replaces the window with a recorder. Only a selection that is a building record fills
    // `opened`, so Get Info on a level or snapshot would leave it empty and fail the comparison
    // below.
    BriskenSurveyMainVisualizationView::setGetInfoOpener([&](const auto&, const auto& selection, bool, bool, auto*) {
        if (const auto* record = std::get_if<BriskenSurveyBuildingInfoPtr>(&selection); record && *record)
            opened = (*record)->name();
    });
    ASSERT_TRUE(hpChoose(buildings, QStringLiteral("Get Info")));
    BriskenSurveyMainVisualizationView::setGetInfoOpener({});
    // Adding Annex did not switch to it: the building shown, and so the one asked about, is still
    // Tower.
    EXPECT_EQ(opened, QStringLiteral("Tower"));
}

// A building just made opens with what it holds. The first one beside the free levels opens the
// whole outline; a later one leaves the folds the user made.
TEST(HeaderPopups, ANewBuildingOpensWithItsChildrenAndTheFirstOneOpensEverything)
{
    // The two cases differ in what stood beside the free levels before Annex was made, and that
    // decides how much of the outline opens.
    struct Case {
        bool withTower;
        // Tower is folded before and stays so; otherwise every item ends open.
        bool foldedStaysFolded;
    };
    for (const Case& c : { Case { true, true }, Case { false, false } }) {
        SCOPED_TRACE(c.withTower ? "a third building" : "the first building beside the free levels");
        // Made anew for each case, so folds and buildings from the first do not carry over.
        HpWorkspace f(c.withTower);
        ASSERT_TRUE(f.ready());
        QTreeView* tree = f.outline()->outline();
        // With a building beside the free levels, the user looks at a free level and folds the
        // building.
        BriskenSurveyBuildingPtr folded;
        if (c.foldedStaysFolded) {
            // Moves the view off Tower first, so the building folded next is not the one being
            // shown.
            f.workspace.document().selectZoneWithName(QStringLiteral("Yard"));
            folded = f.tower;
            const QModelIndex towerRow = f.outline()->model().indexForBuilding(folded);
            ASSERT_TRUE(towerRow.isValid());
            tree->collapse(towerRow);
            ASSERT_FALSE(tree->isExpanded(towerRow));
        }

        auto created = hpAnswerSheet<ORNameDescriptionWindow>(&f.workspace, [](ORNameDescriptionWindow* sheet) {
            sheet->textFieldName()->selectAll();
            QTest::keyClicks(sheet->textFieldName(), QStringLiteral("Annex"));
            QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
        });
        ASSERT_TRUE(hpChoose(f.workspace.popupHeaderBuildings, QStringLiteral("Add New Building")));
        ASSERT_TRUE(*created);
        const auto annex = f.project->buildingWithName(QStringLiteral("Annex"));
        ASSERT_TRUE(annex);
        // The building of the free levels counts too: with Tower and Annex that makes three,
        // without Tower two.
        EXPECT_EQ(f.project->buildings().size(), c.withTower ? 3 : 2);

        // Looked up after the addition. An index taken before a model change may no longer be
        // valid, and the folded row below is fetched again for the same reason.
        const QModelIndex annexRow = f.outline()->model().indexForBuilding(annex);
        ASSERT_TRUE(annexRow.isValid());
        EXPECT_TRUE(tree->isExpanded(annexRow));
        if (folded) {
            const QModelIndex foldedRow = f.outline()->model().indexForBuilding(folded);
            ASSERT_TRUE(foldedRow.isValid());
            EXPECT_FALSE(tree->isExpanded(foldedRow)) << "the building the user folded stays folded";
        }
        // Whatever is open shows every item under it open as well.
        std::function<void(const QModelIndex&)> openBelow = [&](const QModelIndex& parent) {
            // Walks down from `parent` and expects each item that has children to be expanded;
            // items without children have nothing to open and are passed by. Started at Annex it
            // covers the new building, started at the invalid index it covers the whole outline.
            for (int row = 0; row < f.outline()->model().rowCount(parent); ++row) {
                const QModelIndex child = f.outline()->model().index(row, 0, parent);
                if (f.outline()->model().hasChildren(child)) {
                    EXPECT_TRUE(tree->isExpanded(child)) << child.data().toString().toStdString();
                }
                openBelow(child);
            }
        };
        openBelow(annexRow);
        if (!c.foldedStaysFolded)
            openBelow(QModelIndex());
    }
}

TEST(HeaderPopups, EachBuildingOfThePopupHasItsMenuWithOpenOnTop)
{
    HpWorkspace f;
    ASSERT_TRUE(f.ready());
    // Annex is added straight to the project, behind the workspace's back, so updateProjectData is
    // needed below before the pop-up can list it.
    auto annex = sidebars_test::addBuilding(f.project, QStringLiteral("Annex"), {});
    auto wing = navigation_test::mappedZone(QStringLiteral("Wing"));
    navigation_test::addWalk(wing, QStringLiteral("Walk"), 3);
    annex->addZone(wing);
    f.workspace.updateProjectData();
    QToolButton* buildings = f.workspace.popupHeaderBuildings;

    // The building shown has nothing to open.
    QStringList shown;
    ASSERT_TRUE(hpChooseInItemMenu(buildings, QStringLiteral("Tower"), QString(), &shown));
    // "(Open)" in brackets is hpShown's mark for a disabled item: Tower is already shown.
    EXPECT_EQ(shown, QStringList({ "(Open)", "Get Info", "Rename", "Duplicate", "Separate building", "Delete", "Add level" }));

    // Another one opens on its bottom level.
    shown.clear();
    ASSERT_TRUE(hpChooseInItemMenu(buildings, QStringLiteral("Annex"), QStringLiteral("Open"), &shown));
    EXPECT_EQ(shown.first(), QStringLiteral("Open"));
    // Wing is the one level of Annex, hence its bottom one. The header has to change over to the
    // building as well.
    EXPECT_EQ(f.workspace.activeZone(), wing);
    EXPECT_EQ(buildings->text(), QStringLiteral("Annex"));
}

TEST(HeaderPopups, TheSnapshotsPopupAddsASnapshotAndEachSnapshotHasItsMenu)
{
    HpWorkspace f;
    ASSERT_TRUE(f.ready());
    QToolButton* snapshots = f.workspace.popupHeaderSnapshots;
    const auto level = f.zone(QStringLiteral("L1"));

    QStringList shown;
    ASSERT_TRUE(hpChoose(snapshots, QStringLiteral("Add New Snapshot"), &shown));
    // A planning project merges nothing.
    EXPECT_EQ(shown, QStringList({ "Plan A", "Add New Snapshot", "Get Info" }));
    // An assertion rather than an expectation, since last() below would otherwise pick up the old
    // snapshot and the remaining checks would mislead.
    ASSERT_EQ(level->snapshots().size(), 2);
    const auto added = level->snapshots().last();
    EXPECT_TRUE(added->isPredictive());
    // The second snapshot of the level is numbered 2. What follows the number is left open here.
    EXPECT_TRUE(added->name().startsWith(QStringLiteral("#2 ")));
    EXPECT_EQ(f.workspace.activeSnapshot(), added);
    EXPECT_EQ(snapshots->text(), added->name());
    EXPECT_TRUE(f.workspace.isSurveyHasChanges());

    // A snapshot that is not shown: its menu opens it.
    ASSERT_TRUE(hpChooseInItemMenu(snapshots, QStringLiteral("Plan A"), QStringLiteral("Open"), &shown));
    // The menu now begins with a plain "Open": adding a snapshot also switched to it, so Plan A is
    // no longer the one shown.
    EXPECT_EQ(shown, QStringList({ "Open", "Get Info", "Rename", "Duplicate", "Edit", "Delete" }));
    EXPECT_EQ(f.workspace.activeSnapshot()->name(), QStringLiteral("Plan A"));
}

TEST(HeaderPopups, RenamingASnapshotKeepsToTheNameLengthAndCharacters)
{
    HpWorkspace f;
    ASSERT_TRUE(f.ready());
    QToolButton* snapshots = f.workspace.popupHeaderSnapshots;
    // Held as an object and not by name, because the name changes with each round of the loop.
    const auto plan = f.workspace.activeSnapshot();

    // Typed past the limit, and with a character a name may not hold: the field keeps what a name may be.
    struct Typed {
        const char* typed;
        const char* kept;
    };
    // The first text has 42 characters and is cut to 32, the 26 letters and the digits 0 to 5. The
    // second loses its slash and is otherwise kept.
    const std::vector<Typed> cases = {
        { "abcdefghijklmnopqrstuvwxyz0123456789ABCDEF", "abcdefghijklmnopqrstuvwxyz012345" },
        { "Lobby plan/", "Lobby plan" },
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.typed);
        QString title;
        auto renamed = hpAnswerSheet<OREnterNameWindow>(&f.workspace, [&title, &c](OREnterNameWindow* sheet) {
            title = sheet->labelTitle()->text();
            sheet->textFieldName()->selectAll();
            QTest::keyClicks(sheet->textFieldName(), QString::fromLatin1(c.typed));
            QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
        });
        QStringList shown;
        // The item is looked for under the current name, which from the second round on is the one
        // the round before gave it.
        ASSERT_TRUE(hpChooseInItemMenu(snapshots, plan->name(), QStringLiteral("Rename"), &shown));
        EXPECT_TRUE(*renamed);
        EXPECT_EQ(title, QStringLiteral("Enter new snapshot name"));
        // The whole kept text for a short name; a long one is cut at the limit.
        const QString kept = QString::fromLatin1(c.kept);
        // A name under 32 characters must match in full. For the cut one the length is checked
        // here and the first 16 characters below.
        if (kept.size() < 32)
            EXPECT_EQ(plan->name(), kept);
        else
            EXPECT_EQ(plan->name().size(), 32) << plan->name().toStdString();
        EXPECT_TRUE(plan->name().startsWith(kept.left(16))) << plan->name().toStdString();
        EXPECT_EQ(snapshots->text(), plan->name());
    }
    EXPECT_TRUE(f.workspace.isSurveyHasChanges());

    // Cancelled: the name stays.
    const QString before = plan->name();
    auto cancelled = hpAnswerSheet<OREnterNameWindow>(&f.workspace, [](OREnterNameWindow* sheet) {
        // Something is typed before the sheet is rejected, so the test shows that typed text is
        // dropped and not that nothing had been entered.
        QTest::keyClicks(sheet->textFieldName(), QStringLiteral("x"));
        sheet->reject();
    });
    QStringList shown;
    ASSERT_TRUE(hpChooseInItemMenu(snapshots, before, QStringLiteral("Rename"), &shown));
    EXPECT_TRUE(*cancelled);
    EXPECT_EQ(plan->name(), before);
}

// Reaches the create sheet by another road, a free zone's menu in the sidebar. Besides making the
// building, it has to move the zone into it.
TEST(HeaderPopups, AddToANewBuildingFromAZoneMenuUsesTheCreateBuildingSheet)
{
    HpWorkspace f;
    ASSERT_TRUE(f.ready());
    const auto yard = f.zone(QStringLiteral("Yard"));
    QString sheetTitle;
    auto created = hpAnswerSheet<ORNameDescriptionWindow>(&f.workspace, [&sheetTitle](ORNameDescriptionWindow* sheet) {
        sheetTitle = sheet->labelTitle()->text();
        sheet->textFieldName()->selectAll();
        QTest::keyClicks(sheet->textFieldName(), QStringLiteral("Garden House"));
        sheet->textFieldDescription()->setStringValue(QStringLiteral("Timber"));
        QTest::mouseClick(sheet->buttonApply(), Qt::LeftButton);
    });
    // The sidebar row's menu, its submenu "Add to Building".
    bool chosen = false;
    // The menu is made on the right click, so there is no pointer to it beforehand; the active
    // pop-up is polled for instead.
    std::function<void()> pickSubmenu = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(1, qApp, pickSubmenu);
            return;
        }
        for (QAction* action : menu->actions()) {
            if (!action->menu())
                continue;
            for (QAction* inner : action->menu()->actions()) {
                if (inner->text() == QLatin1String("Add New Building")) {
                    // The menu is closed before the action is triggered, so the sheet does not
                    // come up over an open pop-up. Triggering the action directly also spares
                    // opening the submenu by mouse.
                    menu->close();
                    inner->trigger();
                    chosen = true;
                    return;
                }
            }
        }
        // Reached when no submenu has the item. Closing the menu lets the right click return, and
        // the test then fails at its own checks.
        menu->close();
    };
    QTimer::singleShot(0, qApp, pickSubmenu);
    QTreeView* tree = f.outline()->outline();
    // Yard's row has to be unfolded before it can be right-clicked.
    f.outline()->expandBuilding(f.project->buildings().first());
    // rightClick returns the action as a callable, which chooseFromMenu would normally run. Here
    // it is called on the spot, because pickSubmenu does the choosing.
    sidebars_test::rightClick(tree, f.outline()->model().indexForZoneName(QStringLiteral("Yard")))();
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return *created; }));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(sheetTitle, QStringLiteral("Create building"));
    const auto house = f.project->buildingWithName(QStringLiteral("Garden House"));
    ASSERT_TRUE(house);
    EXPECT_EQ(house->buildingDescription(), QStringLiteral("Timber"));
    // The zone now belongs to the new building and has left the free ones.
    EXPECT_EQ(yard->parentBuilding(), house);
    EXPECT_TRUE(f.workspace.isSurveyHasChanges());
}

// Types four heights into the zone panel and follows ceiling, access point, field and change mark
// through each possible answer.
TEST(ZoneHeightAlert, LoweringBelowAPlannedAccessPointAsksCancelSetOrKeep)
{
    HpWorkspace f;
    ASSERT_TRUE(f.ready());
    BriskenZoneInfoPanel* panel = f.controller()->sidebar()->zoneInfoPanel();
    const auto level = f.zone(QStringLiteral("L1"));
    f.outline()->expandBuilding(f.tower);
    QTreeView* tree = f.outline()->outline();
    const QModelIndex row = f.outline()->model().indexForZoneName(QStringLiteral("L1"));
    // The click below goes to the row's place in the viewport, so the row has to be scrolled into
    // view first.
    tree->scrollTo(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
    ASSERT_TRUE(panel->heightField()->isVisible());
    auto typeHeight = [panel](const char* text) {
        panel->heightField()->setFocus();
        panel->heightField()->selectAll();
        QTest::keyClicks(panel->heightField(), text);
        QTest::keyClick(panel->heightField(), Qt::Key_Return);
    };

    // `answer` is the index of the button to press, or -1 where no question may come up. The two
    // heights are those expected after the step.
    struct Case {
        const char* what;
        int answer;
        const char* typed;
        double zoneHeight, radioHeight;
        bool changed;
    };
    // The order matters, as each step starts from the heights the one before left. Cancel stays at
    // 3.0 and 2.5; 2.2 is kept with the access point above it; 2 brings the access point down to
    // 2.0; and 4 then lies above it, so nothing is asked.
    const std::vector<Case> cases = {
        { "Cancel leaves both", 0, "2", 3.0, 2.5, false },
        { "Keep limited keeps the access point", 2, "2.2", 2.2, 2.5, true },
        { "Set to ceiling height lowers it", 1, "2", 2.0, 2.0, true },
        // Above every access point: no question.
        { "a height above the access points", -1, "4", 4.0, 2.0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each round, so the mark checked at the end belongs to this step. Cancel must
        // leave it clear.
        f.workspace.document().setIsSurveyHasChanges(false);
        const size_t before = f.alerts->shownAlerts().size();
        if (c.answer >= 0)
            f.alerts->pushAnswer(c.answer);
        typeHeight(c.typed);
        const auto shown = f.alerts->shownAlerts();
        // Exactly one alert more, or none. An answer that was queued but not used would show here
        // as well.
        ASSERT_EQ(shown.size(), before + (c.answer >= 0 ? 1 : 0));
        if (c.answer >= 0) {
            EXPECT_EQ(shown.back().messageText,
                      QStringLiteral("You’re reducing the zone height. Some access points are currently set higher than the new ceiling."));
            EXPECT_EQ(shown.back().buttons, QStringList({ "Cancel", "Set to ceiling height", "Keep limited" }));
            // Index 1 is "Set to ceiling height", so that is the default and not Cancel.
            EXPECT_EQ(shown.back().defaultButton, 1);
        }
        EXPECT_DOUBLE_EQ(level->height(), c.zoneHeight);
        EXPECT_DOUBLE_EQ(f.radioOf(QStringLiteral("L1"))->height(), c.radioHeight);
        // After Cancel the field has to go back from the typed 2 to "3".
        EXPECT_EQ(panel->heightField()->text(), QString::number(c.zoneHeight));
        EXPECT_EQ(f.workspace.isSurveyHasChanges(), c.changed);
    }
    // The other level's access point is not touched.
    EXPECT_DOUBLE_EQ(f.radioOf(QStringLiteral("L0"))->height(), 2.5);
}

// Deletes one of two access points through the row's menu and brings it back with a single undo,
// watching the count in the switch's label both times.
TEST(NetworksRowMenu, DeleteOnAnAccessPointsGroupRemovesItWithOneUndoStep)
{
    HpWorkspace f;
    ASSERT_TRUE(f.ready());
    auto* controller = f.controller();
    BriskenNetworksSidebar* networks = controller->sidebar()->networksSidebar();
    const auto plan = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(f.workspace.activeSnapshot());
    ASSERT_TRUE(plan);
    // A second access point leaves one behind after the deletion, so the test can tell that the
    // right one went.
    auto second = BriskenRouter::create();
    second->setName(QStringLiteral("AP-9"));
    second->setBssid(snapshot_test::bssidNumber(40));
    second->setPosition(QPointF(12, 8));
    plan->addRouter(second);
    // The plan was changed directly, so the list has to be told before its rows and count are
    // read.
    networks->refreshNetGroupList();
    // Planning projects list their access points by name on the Networks side.
    QTest::mouseClick(controller->sidebar()->projectNetworksSwitch()->segmentButton(1), Qt::LeftButton);
    ASSERT_TRUE(networks->outline()->isVisible());
    // Rows are looked up by access point name below, which works just while the list is grouped
    // that way.
    ASSERT_EQ(networks->grouping().groupType(), BriskenNetworkGroupType::Router);
    const QModelIndex group = networks->model().indexForGroup(f.workspace.activeZone().get(), QStringLiteral("AP-2"));
    ASSERT_TRUE(group.isValid());

    QStringList shown;
    QTreeView* outline = networks->outline();
    outline->scrollTo(group);
    auto open = [outline, group] {
        const QPoint at = outline->visualRect(group).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, outline->viewport()->mapToGlobal(at));
        QApplication::sendEvent(outline->viewport(), &event);
    };
    ORSegmentedControl* sides = controller->sidebar()->projectNetworksSwitch();
    const QString before = sides->label(1);
    // Takes the number between the brackets: "Networks (2)" gives "2)" after the first cut and "2"
    // after the second. Without brackets the result is 0 and the assertion below stops the test.
    const int listed = before.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).toInt();
    ASSERT_GE(listed, 2) << before.toStdString();
    ASSERT_TRUE(sidebars_test::chooseFromMenu(open, QStringLiteral("Delete"), &shown));
    EXPECT_TRUE(shown.contains(QStringLiteral("Delete")));
    ASSERT_EQ(plan->routers().size(), 1);
    // The list and its count follow at once, not at the next change.
    EXPECT_EQ(sides->label(1), QStringLiteral("Networks (%1)").arg(listed - 1));
    EXPECT_FALSE(networks->model().indexForGroup(f.workspace.activeZone().get(), QStringLiteral("AP-2")).isValid());
    EXPECT_EQ(plan->routers().first()->name(), QStringLiteral("AP-9"));
    EXPECT_TRUE(f.workspace.isSurveyHasChanges());
    // One undo step brings it back.
    ASSERT_TRUE(plan->canUndo());
    // A single click must bring back both the access point and the label as it was before the
    // deletion.
    QTest::mouseClick(f.workspace.buttonScanUndo, Qt::LeftButton);
    EXPECT_EQ(plan->routers().size(), 2);
    EXPECT_EQ(sides->label(1), before);
}

// In editing mode a planning plan shows only the signal preview: choosing another kind builds
// that heat map instead of renaming the pop-up over the same picture.
TEST(VisualizationPopup, ChoosingAnotherKindWhileEditingAPlanBuildsItsHeatmap)
{
    brisken_test::testHome();
    auto alerts = std::make_shared<BriskenScriptedAlertPresenter>();
    BriskenAlertPresenter::setShared(alerts);
    BriskenSurveyMainVisualizationView workspace;
    workspace.resize(1100, 760);
    workspace.initSurveyView({});
    workspace.show();
    auto project = BriskenPredictiveProjectData::create();
    auto zone = navigation_test::mappedZone(QStringLiteral("Hall"));
    project->addZone(zone);
    auto plan = BriskenPredictiveSnapshot::create();
    plan->setName(QStringLiteral("Plan"));
    zone->addSnapshot(plan);
    auto radio = BriskenRouter::create();
    radio->setName(QStringLiteral("AP-1"));
    radio->setBssid(snapshot_test::bssidNumber(30));
    radio->setPosition(QPointF(10, 10));
    plan->addRouter(radio);
    workspace.setProjectData(project);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace, brisken_test::eventCeilingMs()));
    BriskenWorkspaceCanvas* canvas = workspace.visualizationView;
    // The starting point matters: were the canvas not in edit mode, the choice below would not
    // test the way out of it.
    ASSERT_EQ(canvas->visualizationViewMode(), ORBriskenVisualizationView::ModeEdit);

    QMenu* menu = workspace.popupHeaderVisualizations->menu();
    bool chosen = false;
    std::function<void()> pick = [&] {
        if (!menu->isVisible()) {
            QTimer::singleShot(1, menu, pick);
            return;
        }
        for (QAction* item : menu->actions()) {
            // The item is found by the number it carries, so its title may change without touching
            // this test.
            if (!item->isSeparator() && item->data().toInt() == 2 && item->isEnabled() && item->isVisible()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                return;
            }
        }
        // No fitting item: the pop-up is closed so the click that opened it can return, and
        // `chosen` stays false.
        menu->hide();
    };
    QTimer::singleShot(0, menu, pick);
    QTest::mouseClick(workspace.popupHeaderVisualizations, Qt::LeftButton);
    ASSERT_TRUE(chosen);
    // The toolbar's Build ran: the workspace asked for heat-map mode, which the program then shows.
    EXPECT_EQ(workspace.sidebarController()->visualizationViewMode(), 1);

    // The build went ahead without a message to the user.
    EXPECT_TRUE(alerts->shownAlerts().empty());
    BriskenAlertPresenter::setShared(nullptr);
}

// A level renamed in the zone panel shows under its new name in the header and in the outline.
TEST(ZonePanelRename, ARenameInThePanelShowsInTheHeaderAndTheOutline)
{
    // Types the new name into the panel and then looks in three places: the level in the project,
    // the header's text and the row in the outline.
    HpWorkspace f;
    ASSERT_TRUE(f.ready());
    BriskenZoneInfoPanel* panel = f.controller()->sidebar()->zoneInfoPanel();
    f.outline()->expandBuilding(f.tower);
    QTreeView* tree = f.outline()->outline();
    const QModelIndex row = f.outline()->model().indexForZoneName(QStringLiteral("L1"));
    tree->scrollTo(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
    ASSERT_TRUE(panel->nameField()->isVisible());
    panel->nameField()->setFocus();
    panel->nameField()->selectAll();
    QTest::keyClicks(panel->nameField(), QStringLiteral("Mezzanine"));
    QTest::keyClick(panel->nameField(), Qt::Key_Return);
    // L1 was added to the tower second, so the new name must lead to that same level at index 1.
    EXPECT_EQ(f.zone(QStringLiteral("Mezzanine")), f.tower->zones()->at(1));
    EXPECT_TRUE(f.workspace.popupHeaderZoneNames->text().contains(QStringLiteral("Mezzanine")));
    // The header is read at once, but the outline is given time to follow. Both the lookup by name
    // and the text of the row must show the new name.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] {
        const QModelIndex renamed = f.outline()->model().indexForZoneName(QStringLiteral("Mezzanine"));
        return renamed.isValid() && renamed.data().toString().contains(QStringLiteral("Mezzanine"));
    }));
    // The old row is replaced and not left beside the new one.
    EXPECT_FALSE(f.outline()->model().indexForZoneName(QStringLiteral("L1")).isValid());
}
