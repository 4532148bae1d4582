#include "DragTestSupport.h"
#include "SidebarsTestSupport.h"
#include "TestSupport.h"
#include "NavigationTestSupport.h"
#include "WorkspaceTestSupport.h"

#include "storage/BriskenPredictiveProjectData.h"
#include "workspace/BriskenProjectOutlineDrops.h"
#include "workspace/BriskenProjectOutlineModel.h"
#include "workspace/BriskenProjectOutlineView.h"
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenSidebarHintView.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace Drops = BriskenProjectOutlineDrops;

namespace {

QStringList dropTestNames(const BriskenSurveyBuildingPtr& building)
{
    QStringList names;
    for (const auto& zone : building->zones().value_or(BriskenSurveyBuilding::ZoneList()))
        names << zone->name();
    return names;
}

// A planning project: Tower (T0 at the bottom, T1, T2), Annexe (A0) and the free zones Shed and
// Barn. Root rows: 0-2 Tower's triple, 3-5 Annexe's, 6-8 the free zones'.
struct DropFixture {
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    BriskenSurveyBuildingPtr tower, annexe, freeZones;
    BriskenProjectOutlineModel model;
    DropFixture()
    {
        tower = sidebars_test::addBuilding(project, QStringLiteral("Tower"), { QStringLiteral("T0"), QStringLiteral("T1"), QStringLiteral("T2") });
        annexe = sidebars_test::addBuilding(project, QStringLiteral("Annexe"), { QStringLiteral("A0") });
        sidebars_test::addFreeZones(project, { QStringLiteral("Shed"), QStringLiteral("Barn") });
        freeZones = project->buildings().first();
        model.setProject(project);
    }
    QList<Drops::Item> zones(const QStringList& names) const
    {
        QList<Drops::Item> items;
        for (const QString& name : names)
            items << Drops::Item { project->zoneWithName(name), nullptr };
        return items;
    }
    QModelIndex root(int row) const { return model.index(row, 0); }
    QModelIndex levelRow(const QString& name) const { return model.indexForZoneName(name).parent(); }
    QString layout() const
    {
        QStringList parts;
        for (const auto& building : project->buildings())
            parts << (building->name().isEmpty() ? QStringLiteral("free") : building->name()) + QLatin1Char(':')
                         + dropTestNames(building).join(QLatin1Char(','));
        return parts.join(QLatin1Char(' '));
    }
};

// The project outline of a shown workspace.
BriskenProjectSidebar* dropTestSidebar(BriskenSurveyMainVisualizationView& workspace)
{
    return workspace.sidebarController()->sidebar()->projectSidebar();
}

}

TEST(ProjectOutlineDrops, RulesForZonesLevelsAndBuildings)
{
    struct Case {
        const char* what;
        std::function<QList<Drops::Item>(const DropFixture&)> items;
        std::function<QModelIndex(const DropFixture&)> proposed;
        int childIndex;
        // Empty: refused.
        QString layout;
    };
    auto zones = [](QStringList names) { return [names](const DropFixture& f) { return f.zones(names); }; };
    auto building = [](const char* name) {
        return [name](const DropFixture& f) { return QList<Drops::Item> { Drops::Item { nullptr, f.project->buildingWithName(QString::fromLatin1(name)) } }; };
    };
    auto background = [](const DropFixture&) { return QModelIndex(); };
    auto rootRow = [](int row) { return [row](const DropFixture& f) { return f.root(row); }; };
    auto levelRow = [](const char* name) { return [name](const DropFixture& f) { return f.levelRow(QString::fromLatin1(name)); }; };
    auto zoneRow = [](const char* name) { return [name](const DropFixture& f) { return f.model.indexForZoneName(QString::fromLatin1(name)); }; };
    const QString start = QStringLiteral("free:Shed,Barn Tower:T0,T1,T2 Annexe:A0");
    const std::vector<Case> cases = {
        { "a level onto the background becomes a free zone", zones({ "T1" }), background, -1, "free:Shed,Barn,T1 Tower:T0,T2 Annexe:A0" },
        { "a free zone onto the background", zones({ "Shed" }), background, -1, {} },
        { "two free zones onto a building: the second on top", zones({ "Shed", "Barn" }), rootRow(1), -1,
          "free: Tower:T0,T1,T2,Shed,Barn Annexe:A0" },
        { "two free zones between a building's levels", zones({ "Shed", "Barn" }), rootRow(1), 2, {} },
        { "a level onto its own building", zones({ "T1" }), rootRow(1), -1, {} },
        { "a level onto another building: its top", zones({ "A0" }), rootRow(1), -1, "free:Shed,Barn Tower:T0,T1,T2,A0 Annexe:" },
        { "the line over a level, itself", zones({ "T1" }), rootRow(1), 2, {} },
        { "the line under a level, itself", zones({ "T1" }), rootRow(1), 4, {} },
        { "just over a level's header in its own building", zones({ "T1" }), rootRow(1), 3, {} },
        { "the top level to the bottom", zones({ "T2" }), rootRow(1), 6, "free:Shed,Barn Tower:T2,T0,T1 Annexe:A0" },
        { "the bottom level to the top", zones({ "T0" }), rootRow(1), 0, "free:Shed,Barn Tower:T1,T2,T0 Annexe:A0" },
        { "a free zone between two levels", zones({ "Shed" }), rootRow(1), 2, "free:Barn Tower:T0,T1,Shed,T2 Annexe:A0" },
        { "just over a header of another building: under that level", zones({ "Shed" }), rootRow(1), 3,
          "free:Barn Tower:T0,Shed,T1,T2 Annexe:A0" },
        { "over a level's slab: the line over the level", zones({ "Shed" }), levelRow("T1"), 0, "free:Barn Tower:T0,T1,Shed,T2 Annexe:A0" },
        { "under a level's slab: the line under the level", zones({ "Shed" }), levelRow("T1"), 2, "free:Barn Tower:T0,Shed,T1,T2 Annexe:A0" },
        { "a level under its own slab", zones({ "T1" }), levelRow("T1"), 2, {} },
        { "a spacer: the bottom of that building", zones({ "T2" }), rootRow(5), -1, "free:Shed,Barn Tower:T0,T1 Annexe:T2,A0" },
        { "a spacer of the level's own building, already lowest", zones({ "T0" }), rootRow(2), -1, {} },
        { "the first root row", zones({ "T0" }), rootRow(0), -1, {} },
        { "a spacer of the free zones: their end", zones({ "T1" }), rootRow(8), -1, "free:Shed,Barn,T1 Tower:T0,T2 Annexe:A0" },
        { "a level onto the free zones' row", zones({ "A0" }), rootRow(7), -1, "free:Shed,Barn,A0 Tower:T0,T1,T2 Annexe:" },
        { "a level between free zones", zones({ "A0" }), rootRow(7), 2, "free:Shed,A0,Barn Tower:T0,T1,T2 Annexe:" },
        { "a free zone onto its own list", zones({ "Shed" }), rootRow(7), -1, {} },
        { "a free zone over itself", zones({ "Shed" }), rootRow(7), 1, {} },
        { "a free zone under itself", zones({ "Shed" }), rootRow(7), 2, {} },
        { "a free zone to the front of the list", zones({ "Barn" }), rootRow(7), 1, "free:Barn,Shed Tower:T0,T1,T2 Annexe:A0" },
        { "a zone row", zones({ "Shed" }), zoneRow("T1"), -1, {} },
        { "a building up", building("Annexe"), background, 0, "free:Shed,Barn Annexe:A0 Tower:T0,T1,T2" },
        { "a building down", building("Tower"), background, 6, "free:Shed,Barn Annexe:A0 Tower:T0,T1,T2" },
        { "a building just over itself", building("Tower"), background, 0, {} },
        { "a building just under itself", building("Tower"), background, 3, {} },
        { "a building below the free zones", building("Tower"), background, 9, {} },
        { "a building onto a row", building("Tower"), rootRow(4), -1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropFixture f;
        const Drops::Decision decision = Drops::decide(f.model, c.items(f), c.proposed(f), c.childIndex);
        EXPECT_EQ(decision.accepted, !c.layout.isEmpty());
        if (decision.accepted) {
            EXPECT_TRUE(Drops::perform(f.project, decision));
        }
        EXPECT_EQ(f.layout(), c.layout.isEmpty() ? start : c.layout);
    }
}

TEST(ProjectOutlineDrops, OneBuildingIsAFlatList)
{
    auto project = BriskenSurveyProjectData::create();
    sidebars_test::addFreeZones(project, { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    struct Case {
        const char* zone;
        int childIndex;
        QStringList after; // empty: refused
    };
    const std::vector<Case> cases = {
        { "A", 3, { "B", "C", "A" } }, { "C", 0, { "C", "A", "B" } }, { "A", 0, {} },
        { "A", 1, {} },                { "B", -1, { "A", "C", "B" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.childIndex));
        auto free = project->buildings().first();
        const auto before = free->zones().value();
        BriskenProjectOutlineModel model;
        model.setProject(project);
        const auto decision = Drops::decide(model, { Drops::Item { project->zoneWithName(QString::fromLatin1(c.zone)), nullptr } },
                                            QModelIndex(), c.childIndex);
        EXPECT_EQ(decision.accepted, !c.after.isEmpty());
        if (decision.accepted)
            Drops::perform(project, decision);
        EXPECT_EQ(dropTestNames(free), c.after.isEmpty() ? QStringList({ "A", "B", "C" }) : c.after);
        // Back to A, B, C for the next case.
        for (qsizetype i = 0; i < before.size(); ++i)
            free->insertZoneAtIndex(before[i], quint64(i));
    }
}

TEST(ProjectOutlineDrops, WhatADragCarriesAndWhoMayDropIt)
{
    DropFixture f;
    // A level's zone or slab row carries the level alone; the free zones' row starts no drag.
    const QModelIndex slab = f.model.indexForSlab(f.project->zoneWithName(QStringLiteral("T1")));
    EXPECT_EQ(Drops::itemsForRows(f.model, { slab, f.model.indexForZoneName(QStringLiteral("Shed")) }), f.zones({ "T1" }));
    EXPECT_EQ(Drops::itemsForRows(f.model, { f.model.indexForZoneName(QStringLiteral("Shed")), f.model.indexForZoneName(QStringLiteral("Barn")) }),
              f.zones({ "Shed", "Barn" }));
    EXPECT_TRUE(Drops::itemsForRows(f.model, { f.root(7) }).isEmpty());
    EXPECT_TRUE(Drops::itemsForRows(f.model, { f.root(0) }).isEmpty());
    EXPECT_EQ(Drops::itemsForRows(f.model, { f.root(4) }), QList<Drops::Item>({ Drops::Item { nullptr, f.annexe } }));

    std::unique_ptr<QMimeData> ours(Drops::mimeData(f.zones({ "Shed", "Barn" })));
    EXPECT_EQ(Drops::itemsFromMimeData(ours.get(), f.project), f.zones({ "Shed", "Barn" }));
    // The same ids against another project name nothing there.
    EXPECT_FALSE(Drops::itemsFromMimeData(ours.get(), BriskenPredictiveProjectData::create()));

    // The very bytes another process would write: refused, though the ids are ours.
    QByteArray payload = ours->data(QString::fromLatin1(Drops::kMimeType));
    QDataStream in(&payload, QIODevice::ReadOnly);
    qint64 process = 0;
    QByteArray body;
    in >> process >> body;
    ASSERT_EQ(process, QCoreApplication::applicationPid());
    QByteArray foreignBytes;
    QDataStream out(&foreignBytes, QIODevice::WriteOnly);
    out << qint64(process + 1) << body;
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(Drops::kMimeType), foreignBytes);
    EXPECT_FALSE(Drops::itemsFromMimeData(&foreign, f.project));
}

TEST(ProjectOutlineDrops, DroppingOnTheOutlineMovesTheLevel)
{
    workspace_test::ShownWorkspace shown;
    BriskenSurveyMainVisualizationView& workspace = shown.view;
    DropFixture f;
    workspace.setProjectData(f.project);
    auto* sidebar = dropTestSidebar(workspace);
    auto* outline = dynamic_cast<BriskenProjectOutlineView*>(sidebar->outline());
    ASSERT_TRUE(outline);

    // A0 dragged onto the middle of Tower's row: the outline shows the row, the drop makes A0
    // Tower's top level.
    std::unique_ptr<QMimeData> mime(Drops::mimeData(f.zones({ "A0" })));
    const QModelIndex towerRow = sidebar->model().indexForBuilding(f.tower);
    const QPoint at = outline->visualRect(towerRow).center();
    QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(outline->viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(outline->viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_TRUE(outline->shownDrop().accepted);
    EXPECT_EQ(outline->shownDrop().item, towerRow);
    QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(outline->viewport(), &drop);
    EXPECT_EQ(dropTestNames(f.tower), QStringList({ "T0", "T1", "T2", "A0" }));
    EXPECT_TRUE(workspace.isSurveyHasChanges());
    EXPECT_FALSE(outline->shownDrop().accepted);
    // The outline shows the new stack.
    EXPECT_EQ(sidebar->model().indexForZoneName(QStringLiteral("A0")).parent().parent(), sidebar->model().indexForBuilding(f.tower));

    // Another process's drag is not even entered.
    QMimeData foreign;
    foreign.setData(QString::fromLatin1(Drops::kMimeType), QByteArray("\x00\x00\x00\x00\x00\x00\x00\x01", 8));
    QDragEnterEvent stranger(at, Qt::MoveAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(outline->viewport(), &stranger);
    EXPECT_FALSE(stranger.isAccepted());
}

// A level dragged with the mouse from its row: the outline starts the drag itself, shows the
// building row while the pointer is over it, and the drop makes the level that building's top.
// The level is not the open zone, so the press first opens it, which rebuilds the rows.
TEST(ProjectOutlineDrops, ALevelDraggedWithTheMouseLandsOnAnotherBuilding)
{
    drag_test::WindowSystemDrag windowSystem;
    // Tall enough to show both rows without scrolling.
    workspace_test::ShownWorkspace shown({}, 0, QSize(1000, 900));
    DropFixture f;
    shown.view.setProjectData(f.project);
    auto* sidebar = dropTestSidebar(shown.view);
    auto* outline = dynamic_cast<BriskenProjectOutlineView*>(sidebar->outline());
    ASSERT_TRUE(outline);
    QWidget* viewport = outline->viewport();
    const QModelIndex towerRow = sidebar->model().indexForBuilding(f.tower);
    const QRect fromRect = outline->visualRect(sidebar->model().indexForZoneName(QStringLiteral("A0")));
    const QPoint from = fromRect.center();
    const QPoint onto = outline->visualRect(towerRow).center();
    ASSERT_TRUE(viewport->rect().contains(from) && viewport->rect().contains(onto));
    ASSERT_NE(shown.view.activeZone(), f.project->zoneWithName(QStringLiteral("A0")));

    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(0, 1));
    // The drag runs its own event loop; from inside it the pointer goes to Tower's row and lets go.
    bool shownOnTower = false;
    QTimer::singleShot(0, viewport, [&] {
        QTest::mouseMove(viewport, onto);
        shownOnTower = outline->shownDrop().accepted && outline->shownDrop().item == towerRow;
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, onto);
    });
    QTest::mouseMove(viewport, from + QPoint(0, QGuiApplication::styleHints()->startDragDistance() + 2));

    ASSERT_EQ(windowSystem.drags(), 1);
    EXPECT_EQ(windowSystem.lastResult(), Qt::MoveAction);
    EXPECT_TRUE(shownOnTower);
    EXPECT_EQ(f.layout(), QStringLiteral("free:Shed,Barn Tower:T0,T1,T2,A0 Annexe:"));
    EXPECT_TRUE(shown.view.isSurveyHasChanges());
    EXPECT_FALSE(outline->shownDrop().accepted);
    EXPECT_EQ(sidebar->model().indexForZoneName(QStringLiteral("A0")).parent().parent(), sidebar->model().indexForBuilding(f.tower));
}

// A drag held within the autoscroll margin scrolls the outline one step per tick of its timer
// (ticked here by hand), shows the drop for the row each step brings under the pointer, and
// stops at the end of the list, away from the edge, and when the drag leaves or drops.
TEST(ProjectOutlineDrops, ADragHeldNearAnEdgeScrollsTheOutline)
{
    workspace_test::ShownWorkspace shown;
    auto project = BriskenPredictiveProjectData::create();
    QStringList levels;
    for (int i = 0; i < 30; ++i)
        levels << QStringLiteral("L%1").arg(i);
    sidebars_test::addBuilding(project, QStringLiteral("Tower"), levels);
    const auto annexe = sidebars_test::addBuilding(project, QStringLiteral("Annexe"), { QStringLiteral("A0") });
    shown.view.setProjectData(project);
    // The outline's whole height, as a user who closed the zones card has it: the drops below are
    // placed by the rows the scrolled outline shows at its edges.
    BriskenSidebarHintView* hint = shown.view.sidebarController()->sidebar()->zonesHintView();
    struct Reopened {
        BriskenSidebarHintView* hint;
        ~Reopened() { hint->setClosedByUser(false); } // the setting outlives the test
    } reopened{ hint };
    QTest::mouseClick(hint->closeButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    auto* outline = dynamic_cast<BriskenProjectOutlineView*>(dropTestSidebar(shown.view)->outline());
    ASSERT_TRUE(outline);
    QWidget* viewport = outline->viewport();
    QScrollBar* bar = outline->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);

    // A level of Tower, the first of the two buildings.
    const auto level = project->zoneWithName(QStringLiteral("L15"));
    const QList<Drops::Item> dragged { Drops::Item { level, nullptr } };
    std::unique_ptr<QMimeData> mime(Drops::mimeData(dragged));
    const int x = viewport->width() / 2;
    const QPoint middle(x, viewport->height() / 2);
    const QPoint nearBottom(x, viewport->height() - outline->autoScrollMargin() / 2);
    const QPoint nearTop(x, outline->autoScrollMargin() / 2);
    auto hover = [&](QPoint at) {
        QDragMoveEvent move(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
    };
    QDragEnterEvent enter(middle, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    hover(middle);
    EXPECT_FALSE(outline->isAutoscrolling());

    hover(nearBottom);
    ASSERT_TRUE(outline->isAutoscrolling());
    EXPECT_EQ(bar->value(), 0);
    outline->autoscrollStep();
    EXPECT_GT(bar->value(), 0);
    // The drop shown is the one a move at the same spot shows now.
    const Drops::Decision afterStep = outline->shownDrop();
    hover(nearBottom);
    EXPECT_EQ(outline->shownDrop().accepted, afterStep.accepted);
    EXPECT_EQ(outline->shownDrop().item, afterStep.item);
    EXPECT_EQ(outline->shownDrop().childIndex, afterStep.childIndex);

    // Away from the edge it stops; back at it, the ticks run to the end of the list and stop there.
    hover(middle);
    EXPECT_FALSE(outline->isAutoscrolling());
    hover(nearBottom);
    for (int tick = 0; tick < 10000 && outline->isAutoscrolling(); ++tick)
        outline->autoscrollStep();
    EXPECT_FALSE(outline->isAutoscrolling());
    EXPECT_EQ(bar->value(), bar->maximum());

    // Near the top it scrolls back up; leaving the outline stops it.
    hover(nearTop);
    ASSERT_TRUE(outline->isAutoscrolling());
    outline->autoscrollStep();
    EXPECT_LT(bar->value(), bar->maximum());
    QDragLeaveEvent leave;
    QApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(outline->isAutoscrolling());
    // A tick that comes after all the same does nothing.
    const int left = bar->value();
    outline->autoscrollStep();
    EXPECT_EQ(bar->value(), left);

    // A drop near the bottom edge, below Annexe's level, lands where the outline showed it, and
    // ends the scrolling.
    QDragEnterEvent again(nearBottom, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &again);
    hover(nearBottom);
    ASSERT_TRUE(outline->isAutoscrolling());
    outline->autoscrollStep();
    const Drops::Decision shownAtDrop = outline->shownDrop();
    ASSERT_TRUE(shownAtDrop.accepted);
    QDropEvent drop(nearBottom, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(outline->isAutoscrolling());
    EXPECT_EQ(level->parentBuilding(), annexe);
}
