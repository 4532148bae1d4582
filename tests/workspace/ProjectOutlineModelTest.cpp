/*
 * Checks the project outline model without a view: each test builds a project, hands it to the
 * model and reads rows, heights, kinds, ids or selections back. Root rows come in threes per
 * building (a row above, the building, a row below), except when there are only free zones, which
 * then are the root rows themselves. Positions are written as plain row numbers, so a change to
 * the triple or to the rows under a building shifts the indexes used here.
 */
#include "SidebarsTestSupport.h"

#include "workspace/BriskenProjectOutlineModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sidebars_test;
using Kind = BriskenProjectOutlineModel::RowKind;

namespace {

// Renders the direct children of parent as "kind name/height", joined by commas; an empty name
// leaves just "spacer/20". It does not descend, so a deeper level needs its own call with that row
// as parent.
QString describe(const BriskenProjectOutlineModel& model, const QModelIndex& parent = {})
{
    // Indexed by the integer value of RowKind, so the words must follow the order of the enum. A
    // kind added there needs its word here, or the lookup gives a wrong word or reads past the
    // array.
    static const char* const kinds[] = { "zone", "building", "level", "slab", "frame", "spacer", "add", "align" };
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex at = model.index(r, 0, parent);
        QString text = QString::fromLatin1(kinds[int(model.kindOf(at))]);
        const QString name = model.data(at).toString();
        if (!name.isEmpty())
            text += QLatin1Char(' ') + name;
        rows << text + QStringLiteral("/%1").arg(model.rowHeight(at));
    }
    return rows.join(QStringLiteral(", "));
}

}

TEST(ProjectOutlineModel, OneBuildingIsAFlatListOfZones)
{
    auto project = BriskenPredictiveProjectData::create();
    addFreeZones(project, { "Office", "Lab" });
    BriskenProjectOutlineModel model;
    model.setProject(project);
    EXPECT_EQ(describe(model), QStringLiteral("zone Office/32, zone Lab/32"));
    EXPECT_FALSE(model.hasChildren(model.index(0, 0)));
}

TEST(ProjectOutlineModel, TriplesPerBuildingWithLevelsTopFirst)
{
    auto project = BriskenPredictiveProjectData::create();
    addFreeZones(project, { "Free" });
    auto tower = addBuilding(project, "Tower", { "L0", "L1" });
    BriskenProjectOutlineModel model;
    model.setProject(project);
    // The real building first, the free zones last.
    EXPECT_EQ(describe(model), QStringLiteral("spacer/20, building Tower/16, spacer/10, spacer/10, building Other zones/16, spacer/10"));
    const QModelIndex towerRow = model.index(1, 0);
    // Names are given to addBuilding from the bottom up, while the outline runs top first: L1 sits
    // under Level 2 in child row 1, L0 under Level 1 in child row 3.
    EXPECT_EQ(describe(model, towerRow), QStringLiteral("frame/5, level Level 2/32, align/10, level Level 1/32"));
    EXPECT_EQ(describe(model, model.index(1, 0, towerRow)), QStringLiteral("zone L1/32, slab Overlap/32"));
    EXPECT_EQ(describe(model, model.index(4, 0)), QStringLiteral("frame/5, zone Free/32"));
    // The align row carries the upper level of its pair.
    EXPECT_EQ(model.zoneAt(model.index(2, 0, towerRow))->name(), QStringLiteral("L1"));
    EXPECT_EQ(model.alignRowForLevel(model.zoneAt(model.index(2, 0, towerRow))), model.index(2, 0, towerRow));
    // Tower is the first triple, rows 0 to 2, and the free zones are the second, rows 3 to 5,
    // although their building is first in the project's own list.
    EXPECT_EQ(model.bottomRowOfBuilding(tower), 2);
    EXPECT_EQ(model.bottomRowOfBuilding(project->buildings().first()), 5);
}

TEST(ProjectOutlineModel, RootArithmeticTable)
{
    auto project = BriskenPredictiveProjectData::create();
    addFreeZones(project, { "Free" });
    auto a = addBuilding(project, "A", { "a0" });
    auto b = addBuilding(project, "B", { "b0" });
    BriskenProjectOutlineModel model;
    model.setProject(project);
    const auto free = project->buildings().first();
    struct Case {
        int row;
        int position;
        BriskenSurveyBuildingPtr building;
    };
    // The position is the row modulo 3 and the building is the row divided by 3, in display order
    // a, b, free: row 5 is position 2 of triple 1, which is b. Row 9 is one past the end, so it
    // still has position 0 but no building.
    const Case cases[] = { { 0, 0, a }, { 1, 1, a }, { 2, 2, a }, { 3, 0, b }, { 5, 2, b }, { 6, 0, free }, { 8, 2, free }, { 9, 0, nullptr } };
    for (const Case& c : cases) {
        EXPECT_EQ(BriskenProjectOutlineModel::rootPosition(c.row), c.position) << c.row;
        EXPECT_EQ(model.rootBuilding(c.row), c.building) << c.row;
    }
    EXPECT_EQ(model.rowCount(), 9);
    // The free zones' triple is gone once its last zone joins a building.
    a->addZone(project->zoneWithName("Free"));
    // The rows are read after an explicit reload. Nine rows less one triple leave six, so row 6,
    // which belonged to the free zones, now has no building.
    model.reload();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.rootBuilding(6), nullptr);
}

TEST(ProjectOutlineModel, AddLevelRowOnlyUnderAnExpandedPlanningBuilding)
{
    auto project = BriskenPredictiveProjectData::create();
    auto tower = addBuilding(project, "Tower", { "L0" });
    BriskenProjectOutlineModel model;
    model.setProject(project);
    // Created after setProject, so it counts only resets caused by expanding and folding. A reset
    // makes attached views lose selection and expansion, so row 2 has to change its kind and
    // height in place.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    EXPECT_EQ(model.kindOf(model.index(2, 0)), Kind::RootSpacer);
    model.setBuildingExpanded(tower, true);
    EXPECT_EQ(model.kindOf(model.index(2, 0)), Kind::AddLevel);
    EXPECT_EQ(model.rowHeight(model.index(2, 0)), 52);
    EXPECT_TRUE(model.shouldShowAddLevel(2));
    model.setBuildingExpanded(tower, false);
    EXPECT_EQ(model.rowHeight(model.index(2, 0)), 10);
    EXPECT_EQ(resets.count(), 0);

    auto survey = BriskenSurveyProjectData::create();
    auto hall = addBuilding(survey, "Hall", { "H0" });
    model.setProject(survey);
    model.setBuildingExpanded(hall, true);
    EXPECT_FALSE(model.shouldShowAddLevel(2));
}

TEST(ProjectOutlineModel, AlignRowIdsAreStableAcrossReloads)
{
    auto project = BriskenPredictiveProjectData::create();
    auto tower = addBuilding(project, "Tower", { "L0", "L1", "L2" });
    BriskenProjectOutlineModel model;
    model.setProject(project);
    // Three levels give the children frame, level, align, level, align, level, which puts the
    // align rows at 2 and 4.
    const QModelIndex towerRow = model.index(1, 0);
    const QVariant upper = model.data(model.index(2, 0, towerRow), BriskenProjectOutlineModel::AlignRowIdRole);
    const QVariant middle = model.data(model.index(4, 0, towerRow), BriskenProjectOutlineModel::AlignRowIdRole);
    EXPECT_NE(upper, middle);
    model.reload();
    // The building's index is fetched again, because a QModelIndex is not meant to be kept across
    // a change of the model.
    EXPECT_EQ(model.data(model.index(2, 0, model.index(1, 0)), BriskenProjectOutlineModel::AlignRowIdRole), upper);
}

TEST(ProjectOutlineModel, SelectionRules)
{
    auto project = BriskenPredictiveProjectData::create();
    addFreeZones(project, { "F1", "F2" });
    auto tower = addBuilding(project, "Tower", { "L0", "L1" });
    BriskenProjectOutlineModel model;
    model.setProject(project);
    const QModelIndex towerRow = model.index(1, 0);
    const QModelIndex topLevel = model.index(1, 0, towerRow);
    const QModelIndex topZone = model.index(0, 0, topLevel);
    const QModelIndex slab = model.index(1, 0, topLevel);
    const QModelIndex freeRow = model.index(4, 0);
    const QModelIndex f1 = model.index(1, 0, freeRow);
    const QModelIndex f2 = model.index(2, 0, freeRow);
    const QModelIndex align = model.index(2, 0, towerRow);
    // The selection before the proposal; the cases that reject a proposal must hand exactly this
    // back.
    const QModelIndexList current { f1 };
    int expanded = 0;
    auto expand = [&expanded](const QModelIndex&) { ++expanded; };
    struct Case {
        const char* name;
        QModelIndexList proposed;
        QModelIndex clicked;
        QModelIndexList expected;
    };
    const Case cases[] = {
        { "empty without click keeps", {}, {}, current },
        { "building selects its top level's zone", { towerRow }, towerRow, { topZone } },
        { "level selects its zone", { topLevel }, topLevel, { topZone } },
        { "slab stands", { slab }, slab, { slab } },
        { "align row keeps the selection", { align }, align, current },
        { "two free zones stay", { f1, f2 }, f2, { f1, f2 } },
        { "free zone with a level keeps the clicked", { f1, topZone }, topZone, { topZone } },
        { "free zone with a level, no click: the first", { f1, topZone }, {}, { f1 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.selectionForProposal(c.proposed, c.clicked, current, expand), c.expected) << c.name;
    // Counted over the whole table: exactly one of the eight proposals may ask for a row to be
    // expanded.
    EXPECT_EQ(expanded, 1);
}
