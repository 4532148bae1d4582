/*
 * Checks a tree model that lists survey zones, their network groups and the networks, with tick
 * boxes, values, aliases and drags. A shared fixture fills the model through setContent and then
 * installs callbacks that count heat map cancels, rebuilds and change marks. The tests act through
 * setData, setValues and dropMimeData, and read the outcome from model indexes, signal spies and
 * the zone snapshots. A tick goes from a box into the model and on to the snapshot of the zone
 * concerned. Indexes are reached from the top down, zone to group to network, except for a free
 * zone, whose groups sit at the root.
 */
#include "SidebarsTestSupport.h"

#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "workspace/BriskenNetworksOutlineModel.h"

#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using sidebars_test::network;

namespace {

// Two levels: the upper one with groups "a" (2 networks) and "b" (1), the lower one with "c" (1).
struct TwoZones {
    std::shared_ptr<BriskenSurveyZone> upper = BriskenSurveyZone::create();
    std::shared_ptr<BriskenSurveyZone> lower = BriskenSurveyZone::create();
    std::shared_ptr<BriskenSurveyZoneSnapshot> upperSnapshot = BriskenSurveyZoneSnapshot::create();
    std::shared_ptr<BriskenSurveyZoneSnapshot> lowerSnapshot = BriskenSurveyZoneSnapshot::create();
    WSNetworkPtr a1 = network("a", "00:00:00:00:00:01");
    WSNetworkPtr a2 = network("a", "00:00:00:00:00:02");
    WSNetworkPtr b1 = network("b", "00:00:00:00:00:03");
    WSNetworkPtr c1 = network("c", "00:00:00:00:00:04");
    BriskenNetworksOutlineModel model;
    int cancels = 0;
    int rebuilds = 0;
    int marks = 0;

    // The ticked BSSIDs go straight into setContent, so a test can start from a given selection
    // without clicking. The callbacks below capture this, so the fixture has to stay where it was
    // built.
    explicit TwoZones(BriskenNetworkGroupType type = BriskenNetworkGroupType::Ssid, const QStringList& ticked = {})
    {
        upper->setName(QStringLiteral("Upper"));
        lower->setName(QStringLiteral("Lower"));
        std::vector<BriskenZoneNetworkGroups> zones;
        // Each network is given twice: inside its group, and again in the flat list that ends the
        // entry. Keep the two in step when adding a network.
        zones.push_back({ upper, upperSnapshot, { { "a", false, { a1, a2 } }, { "b", false, { b1 } } }, { a1, a2, b1 } });
        zones.push_back({ lower, lowerSnapshot, { { "c", false, { c1 } } }, { c1 } });
        model.setContent(std::move(zones), false, ticked, type);
        // The counters are hooked up after setContent, so they start from zero for the test's own
        // actions, whatever filling the model does.
        model.cancelHeatmapBuild = [this] { ++cancels; };
        model.rebuildVisualization = [this] { ++rebuilds; };
        model.markChanged = [this] { ++marks; };
    }
    QModelIndex zoneRow(int z) const { return model.index(z, 0); }
    QModelIndex groupRow(int z, int g) const { return model.index(g, 0, zoneRow(z)); }
};

}

TEST(NetworksOutlineModel, TreeOfZonesGroupsAndNetworks)
{
    TwoZones f;
    ASSERT_EQ(f.model.rowCount(), 2);
    EXPECT_EQ(f.model.kindOf(f.zoneRow(0)), BriskenNetworksOutlineModel::RowKind::Zone);
    EXPECT_EQ(f.model.rowCount(f.zoneRow(0)), 2);
    EXPECT_EQ(f.model.rowCount(f.groupRow(0, 0)), 2);
    // QModelIndex equality compares row, column, internal pointer and model, so parent() has to
    // rebuild exactly the index that index() handed out.
    EXPECT_EQ(f.model.parent(f.model.index(1, 0, f.groupRow(0, 0))), f.groupRow(0, 0));
    EXPECT_EQ(f.model.parent(f.groupRow(1, 0)), f.zoneRow(1));
    EXPECT_EQ(f.model.data(f.model.index(0, 0, f.groupRow(0, 0))).toString(), QStringLiteral("a / 00:00:00:00:00:01"));
}

TEST(NetworksOutlineModel, GroupBoxTicksEveryNetworkWithoutReset)
{
    TwoZones f;
    // The spies are attached after the fixture has filled the model, so signals sent while filling
    // are not counted.
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&f.model, &QAbstractItemModel::dataChanged);
    // A click on a partially ticked box proposes the mixed state; anything but off ticks all.
    ASSERT_TRUE(f.model.setData(f.groupRow(0, 0), Qt::PartiallyChecked, Qt::CheckStateRole));
    EXPECT_EQ(resets.count(), 0);
    // One dataChanged range covers rows of a single parent. The zone row, the group row and the
    // two network rows have three different parents, hence at least three signals.
    EXPECT_GE(changes.count(), 3);
    EXPECT_TRUE(f.model.isTicked("00:00:00:00:00:01"));
    EXPECT_TRUE(f.model.isTicked("00:00:00:00:00:02"));
    EXPECT_EQ(f.model.checkStateOf(f.groupRow(0, 0)), Qt::Checked);
    // Two of the upper zone's three networks are ticked at this point; b1 is still off, so the
    // zone shows the mixed state until group "b" is ticked too.
    EXPECT_EQ(f.model.checkStateOf(f.zoneRow(0)), Qt::PartiallyChecked);
    ASSERT_TRUE(f.model.setData(f.groupRow(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(f.model.checkStateOf(f.zoneRow(0)), Qt::Checked);
    EXPECT_EQ(f.model.checkStateOf(f.zoneRow(1)), Qt::Unchecked);
}

// The zone's box is worked out from the ticks of the networks below it: none gives off, one of
// three gives mixed, three of three gives on.
TEST(NetworksOutlineModel, ZoneBoxTableFromItsNetworks)
{
    struct Case {
        QStringList ticked;
        Qt::CheckState upper;
    };
    const Case cases[] = {
        { {}, Qt::Unchecked },
        { { "00:00:00:00:00:01" }, Qt::PartiallyChecked },
        { { "00:00:00:00:00:01", "00:00:00:00:00:02", "00:00:00:00:00:03" }, Qt::Checked },
        // A tick elsewhere does not count.
        { { "00:00:00:00:00:04" }, Qt::Unchecked },
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps the ticks of one case from leaking into the next.
        TwoZones f(BriskenNetworkGroupType::Ssid, c.ticked);
        EXPECT_EQ(f.model.data(f.zoneRow(0), Qt::CheckStateRole).value<Qt::CheckState>(), c.upper) << c.ticked.join(',').toStdString();
    }
}

TEST(NetworksOutlineModel, TicksWrittenBackCancelAndRebuildOnce)
{
    TwoZones f;
    // One click that changes both zones' selections: one cancel, one rebuild, one change mark.
    ASSERT_TRUE(f.model.setData(f.zoneRow(0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(f.cancels, 1);
    EXPECT_EQ(f.rebuilds, 1);
    EXPECT_EQ(f.marks, 1);
    // value_or turns a selection that was not written into an empty list, so a missing write shows
    // up as a failed comparison instead of an exception.
    EXPECT_EQ(f.upperSnapshot->selectedNetworksBSSIDs().value_or(QStringList()),
              QStringList({ "00:00:00:00:00:01", "00:00:00:00:00:02", "00:00:00:00:00:03" }));
    // The lower zone's selection stays unset, which is not the same as an empty list: its snapshot
    // was not written to at all.
    EXPECT_FALSE(f.lowerSnapshot->selectedNetworksBSSIDs().has_value());
    // Writing the same ticks again changes nothing.
    EXPECT_FALSE(f.model.writeTicksToSnapshots());
    // A write that finds the snapshots already up to date returns false and leaves the callbacks
    // alone, so repeated calls do not restart a heat map build.
    EXPECT_EQ(f.cancels, 1);
    EXPECT_EQ(f.rebuilds, 1);
}

TEST(NetworksOutlineModel, NetworkWithoutDataHasDisabledBox)
{
    TwoZones f;
    // The predicate answers false for a2 alone, so the two networks of group "a" differ in nothing
    // but having data.
    f.model.setHasDataFunction([](const WSNetwork& net) { return net.bssid() != QLatin1String("00:00:00:00:00:02"); });
    const QModelIndex with = f.model.index(0, 0, f.groupRow(0, 0));
    const QModelIndex without = f.model.index(1, 0, f.groupRow(0, 0));
    EXPECT_TRUE(f.model.flags(with) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(f.model.flags(without) & Qt::ItemIsEnabled);
    EXPECT_FALSE(f.model.flags(without) & Qt::ItemIsUserCheckable);
}

TEST(NetworksOutlineModel, CopyTextAndAliasLimit)
{
    TwoZones f;
    QString stored;
    // Both lambdas share one string and ignore the BSSID, so whatever alias the model stores is
    // what it reads back at the next data() call.
    f.model.setAliasFunctions([&stored](const QString&) { return stored; },
                              [&stored](const QString& alias, const QString&) { stored = alias; });
    const QModelIndex first = f.model.index(0, 0, f.groupRow(0, 0));
    EXPECT_EQ(f.model.copyTextFor(first), QStringLiteral("a 00:00:00:00:00:01"));
    // The copied text depends on the kind of row: SSID and BSSID with a space for a network, the
    // title for a group, and nothing for a zone.
    EXPECT_EQ(f.model.copyTextFor(f.groupRow(0, 1)), QStringLiteral("b"));
    EXPECT_EQ(f.model.copyTextFor(f.zoneRow(0)), QString());
    // No role is given, so this is Qt::EditRole, the same path as typing in the row. The 40
    // characters are cut to 32 before the alias is stored, and the alias then replaces the "SSID /
    // BSSID" text.
    ASSERT_TRUE(f.model.setData(first, QString(40, QLatin1Char('x'))));
    EXPECT_EQ(stored.size(), 32);
    EXPECT_EQ(f.model.data(first).toString(), stored);
    // SSIDs are plain text: the tooltip escapes them.
    f.a1->setSsid(QStringLiteral("<b>lab</b>"));
    EXPECT_TRUE(f.model.data(first, Qt::ToolTipRole).toString().contains(QStringLiteral("&lt;b&gt;lab")));
}

TEST(NetworksOutlineModel, DragsCarryBssidsOnlyBetweenCustomGroupsOfOneZone)
{
    {
        TwoZones ssid;
        // Grouping by SSID follows from the networks themselves, so there is nothing to drag: the
        // model hands out no MIME data at all.
        EXPECT_EQ(ssid.model.mimeData({ ssid.model.index(0, 0, ssid.groupRow(0, 0)) }), nullptr);
    }
    TwoZones f(BriskenNetworkGroupType::Custom);
    QStringList moved;
    QString target;
    // The model reports a drop through this callback with the BSSIDs, the target group's name and
    // the snapshot. The check inside runs when the callback does; the checks on moved and target
    // at the end prove that it ran.
    f.model.moveNetworks = [&](const QStringList& bssids, const QString& group, const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot) {
        moved = bssids;
        target = group;
        EXPECT_EQ(snapshot, f.upperSnapshot);
    };
    // mimeData returns a heap object that belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(f.model.mimeData({ f.model.index(0, 0, f.groupRow(0, 0)) }));
    ASSERT_TRUE(mime);
    // Row and column -1 mean a drop directly on the given index, not between two rows.
    EXPECT_FALSE(f.model.canDropMimeData(mime.get(), Qt::MoveAction, -1, -1, f.groupRow(0, 0))); // its own group
    EXPECT_FALSE(f.model.canDropMimeData(mime.get(), Qt::MoveAction, -1, -1, f.groupRow(1, 0))); // another zone
    EXPECT_FALSE(f.model.canDropMimeData(mime.get(), Qt::MoveAction, -1, -1, f.zoneRow(0)));
    // Data that claims to come from another process is refused.
    QMimeData foreign;
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end. The target is group "b", where the model's own drag is accepted below, so the
    // refusal is down to the data.
    foreign.setData(BriskenNetworksOutlineModel::kDragMimeType, QByteArray("\x00\x00\x00\x01", 4));
    EXPECT_FALSE(f.model.canDropMimeData(&foreign, Qt::MoveAction, -1, -1, f.groupRow(0, 1)));
    ASSERT_TRUE(f.model.dropMimeData(mime.get(), Qt::MoveAction, -1, -1, f.groupRow(0, 1)));
    EXPECT_EQ(moved, QStringList({ "00:00:00:00:00:01" }));
    EXPECT_EQ(target, QStringLiteral("b"));
}

TEST(NetworksOutlineModel, FreeZoneListsGroupsAtTheRoot)
{
    auto zone = BriskenSurveyZone::create();
    BriskenNetworksOutlineModel model;
    std::vector<BriskenZoneNetworkGroups> zones;
    zones.push_back({ zone, BriskenSurveyZoneSnapshot::create(), { { "a", false, { network("a", "00:00:00:00:00:01") } } }, {} });
    // The second argument, true here, marks a free zone: the zone row is left out and the groups
    // move up one level.
    model.setContent(std::move(zones), true, {}, BriskenNetworkGroupType::Ssid);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.kindOf(model.index(0, 0)), BriskenNetworksOutlineModel::RowKind::Group);
    // From the network up to its group, and from there to the root, which Qt represents by an
    // invalid index.
    EXPECT_FALSE(model.parent(model.index(0, 0, model.index(0, 0))).parent().isValid());
}

// New values under the pointer reach every row's value cell, for a view to paint, in one change
// per set of siblings: a listener that redoes work per change must not redo it for every row at
// every pointer move.
TEST(NetworksOutlineModel, NewValuesReachEveryValueCellInOneChangePerParent)
{
    TwoZones f;
    QSignalSpy changes(&f.model, &QAbstractItemModel::dataChanged);
    // A value is given for one network of four, yet the cells of the others must be announced as
    // well.
    f.model.setValues({ { QStringLiteral("00:00:00:00:00:01"), -61 } }, QStringLiteral("dBm"));
    // Every row of the tree, each reached through its parent.
    std::vector<QModelIndex> cells;
    // A std::function is used because the lambda has to call itself. It collects cells in the
    // value column but descends through column 0, where the model hangs its children.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < f.model.rowCount(parent); ++row) {
            cells.push_back(f.model.index(row, BriskenNetworksOutlineModel::kValuesColumn, parent));
            walk(f.model.index(row, 0, parent));
        }
    };
    walk({});
    ASSERT_EQ(cells.size(), 9u); // 2 zones, 3 groups, 4 networks
    for (const QModelIndex& cell : cells) {
        // Arguments 0 and 1 of dataChanged are the top left and bottom right corners. A cell
        // counts as covered when it has the same parent and lies within both corners.
        const bool covered = std::any_of(changes.cbegin(), changes.cend(), [&](const QList<QVariant>& change) {
            const auto from = change.at(0).toModelIndex();
            const auto to = change.at(1).toModelIndex();
            return from.parent() == cell.parent() && from.row() <= cell.row() && cell.row() <= to.row()
                && from.column() <= cell.column() && cell.column() <= to.column();
        });
        EXPECT_TRUE(covered) << cell.row() << " under " << cell.parent().row();
    }
    // The root, the two zones and the three groups each have children.
    EXPECT_EQ(changes.count(), 6);
    // as_const keeps the range loop from detaching the spy's list. The ranges must span the value
    // column alone, so that names and boxes are not reported as changed.
    for (const QList<QVariant>& change : std::as_const(changes)) {
        EXPECT_EQ(change.at(0).toModelIndex().column(), BriskenNetworksOutlineModel::kValuesColumn);
        EXPECT_EQ(change.at(1).toModelIndex().column(), BriskenNetworksOutlineModel::kValuesColumn);
    }
}
