#pragma once

#include "BriskenNetworkGrouping.h"

#include "BriskenNodeTableModel.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// The groups of one zone as the networks sidebar lists them.
struct BriskenZoneNetworkGroups {
    std::shared_ptr<BriskenSurveyZone> zone;
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
    std::vector<BriskenNetworkGroup> groups;
    // Every network of the zone's snapshot: the zone's box is on when all of them are ticked.
    std::vector<WSNetworkPtr> allNetworks;
};

// The tree of the networks sidebar: zone -> group -> network, or group -> network for a free zone.
// Column 0 holds the tick, the name and the alias edit; column 1 the value at the cursor.
// A tick changes only the rows it touches (dataChanged), so the outline keeps its expansion and
// selection; the tree itself is rebuilt only when the groups are.
class BriskenNetworksOutlineModel : public BriskenNodeTableModel<BriskenNetworksOutlineModel> {
    Q_OBJECT
public:
    enum class RowKind { Zone, Group, Network };
    enum Role {
        KindRole = Qt::UserRole + 1,
        BssidRole,
        GroupNameRole,
    };
    static constexpr int kNamesColumn = 0;
    static constexpr int kValuesColumn = 1;
    static const char* const kDragMimeType;

    explicit BriskenNetworksOutlineModel(QObject* parent = nullptr);

    // New content: the zones top level first. With `flat` (a free zone) the root holds the first
    // zone's groups and no zone rows. `ticked` are the BSSIDs the snapshots have selected.
    void setContent(std::vector<BriskenZoneNetworkGroups> zones, bool flat, const QStringList& ticked,
                    BriskenNetworkGroupType groupType);
    const std::vector<BriskenZoneNetworkGroups>& zones() const { return zones_; }
    bool isFlat() const { return flat_; }
    void setActiveZone(const std::shared_ptr<BriskenSurveyZone>& zone) { activeZone_ = zone; }

    // Whether a network has a value for the shown kind; without one its row is greyed and its box
    // disabled.
    void setHasDataFunction(std::function<bool(const WSNetwork&)> hasData) { hasData_ = std::move(hasData); }
    // The project's aliases (read and write); an empty text removes the alias.
    void setAliasFunctions(std::function<QString(const QString&)> aliasFor,
                           std::function<void(const QString& alias, const QString& bssid)> setAlias);
    // What a tick written back to the snapshots sets off: the running heat-map build is cancelled
    // once before the first snapshot changes, the heat map is rebuilt and the change marked once after.
    std::function<void()> cancelHeatmapBuild;
    std::function<void()> rebuildVisualization;
    std::function<void()> markChanged;
    // A drop of networks on another custom group of the same zone.
    std::function<void(const QStringList& bssids, const QString& groupName,
                       const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot)> moveNetworks;

    // The end of an in-place rename of a custom group (its row is editable only with this set).
    std::function<void(const QString& oldName, const QString& typed,
                       const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot)> renameCustomGroup;

    void setValues(const QHash<QString, QVariant>& values, const QString& units);
    // While a planning snapshot is edited the value column shows each network's preview colour (a
    // dot of `levelColor`(level), none when it is unset) instead of its value; in heat-map mode it
    // shows the value as text.
    void setValuesAsPreviewDots(bool dots, std::function<QColor(int level)> levelColor);
    bool valuesAsPreviewDots() const { return valuesAsDots_; }
    // The 16-point dot of a preview colour (an invalid colour draws the no-level grey).
    static QIcon previewDot(const QColor& color);

    bool isTicked(const QString& bssid) const { return ticks_.value(bssid, false); }
    Qt::CheckState checkStateOf(const QModelIndex& index) const;
    RowKind kindOf(const QModelIndex& index) const;
    WSNetworkPtr networkAt(const QModelIndex& index) const;
    // The zone a row belongs to (its own zone row, or the active zone for groups at the root).
    const BriskenZoneNetworkGroups* zoneEntryOf(const QModelIndex& index) const;
    // The group of a group or network row; none for a zone row.
    const BriskenNetworkGroup* groupOf(const QModelIndex& index) const;

    // The text Copy puts on the clipboard: "SSID BSSID" for a network, the name for a group.
    QString copyTextFor(const QModelIndex& index) const;
    QString tooltipFor(const WSNetwork& network) const;
    // "36 (5 GHz, 80 MHz)" when the band is known; "-" below channel 1.
    static QString channelTextFor(const WSNetwork& network);

    // Writes the ticks into the snapshots' selected networks; true when any snapshot changed.
    bool writeTicksToSnapshots();

    QModelIndex indexForNetwork(const QString& bssid) const;
    QModelIndex indexForZone(const std::shared_ptr<BriskenSurveyZone>& zone) const;
    QModelIndex indexForGroup(const BriskenSurveyZone* zone, const QString& name) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    friend class BriskenNodeTableModel<BriskenNetworksOutlineModel>;
    struct Node {
        RowKind kind = RowKind::Network;
        int parent = -1; // node index, -1 at the root
        int row = 0;
        int zone = 0;
        int group = 0;
        int network = 0;
        std::vector<int> children;
    };
    struct DropSource;

    void rebuildNodes();
    std::vector<WSNetworkPtr> networksUnder(const Node& node) const;
    void emitRowChanged(int node);
    bool hasData(const WSNetwork& network) const { return !hasData_ || hasData_(network); }
    std::optional<DropSource> dropSource(const QMimeData* data) const;

    std::vector<BriskenZoneNetworkGroups> zones_;
    bool flat_ = false;
    BriskenNetworkGroupType groupType_ = BriskenNetworkGroupType::Ssid;
    std::shared_ptr<BriskenSurveyZone> activeZone_;
    QHash<QString, bool> ticks_;
    QHash<QString, QVariant> values_;
    QString units_;
    std::vector<Node> nodes_;
    std::vector<int> rootChildren_;
    std::function<bool(const WSNetwork&)> hasData_;
    bool valuesAsDots_ = false;
    std::function<QColor(int)> levelColor_;
    std::function<QString(const QString&)> aliasFor_;
    std::function<void(const QString&, const QString&)> setAlias_;
};
