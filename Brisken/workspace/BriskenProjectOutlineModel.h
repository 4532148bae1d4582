#pragma once

#include "BriskenNodeTableModel.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

class BriskenSurveyBuilding;
class BriskenSurveyProjectData;
class BriskenSurveyZone;

// The project side of the workspace sidebar: buildings, their levels top first with an align row
// between two levels, each level's zone and floor slab, and the free zones. A project with only
// the free-zones building is a flat list of zones. Between two or more buildings each building
// sits in a triple of root rows: a top spacer, the building and a bottom row that becomes the
// add-level row while a planning building is expanded.
class BriskenProjectOutlineModel : public BriskenNodeTableModel<BriskenProjectOutlineModel> {
    Q_OBJECT
public:
    enum class RowKind { Zone, Building, Level, Slab, BuildingFrameTop, RootSpacer, AddLevel, AlignButton };
    enum Role {
        KindRole = Qt::UserRole + 1,
        // Align rows: the stable number of the row, kept while its level lives.
        AlignRowIdRole,
        // Zone rows of planning levels: "n AP(s)", else empty.
        AccessPointsRole,
        // Level rows: the level's index in its building (0 the bottom) and the number of levels.
        LevelIndexRole,
        LevelCountRole,
        // Rows inside a level frame, as the delegate paints them.
        FrameFlagsRole,
    };
    // Bits of FrameFlagsRole, for the frame painter.
    enum FrameFlag { IsLevel = 1, IsFirstRowInLevel = 2, IsLastRowInLevel = 4, IsFirstRowInBuilding = 8,
                     IsLastRowInBuilding = 16, IsBuilding = 32 };

    explicit BriskenProjectOutlineModel(QObject* parent = nullptr);

    void setProject(const std::shared_ptr<BriskenSurveyProjectData>& project);
    std::shared_ptr<BriskenSurveyProjectData> project() const { return project_; }
    // Rebuilds the rows from the project (after any change of its buildings or zones).
    void reload();

    // The add-level row shows only under an expanded building of a planning project.
    void setBuildingExpanded(const std::shared_ptr<BriskenSurveyBuilding>& building, bool expanded);
    bool isBuildingExpanded(const std::shared_ptr<BriskenSurveyBuilding>& building) const;

    // Renames from the in-place fields; each answers the name the object has afterwards.
    std::function<QString(const QString& oldName, const QString& text)> renameZone;
    std::function<QString(const std::shared_ptr<BriskenSurveyZone>& zone, const QString& text)> renameSlab;
    std::function<QString(const std::shared_ptr<BriskenSurveyBuilding>& building, const QString& text)> renameBuilding;

    // Root arithmetic of the building triples.
    static int rootPosition(int rootRow) { return rootRow % 3; }
    std::shared_ptr<BriskenSurveyBuilding> rootBuilding(int rootRow) const;
    int bottomRowOfBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building) const;
    bool shouldShowAddLevel(int rootRow) const;
    bool hasManyBuildings() const;

    RowKind kindOf(const QModelIndex& index) const;
    std::shared_ptr<BriskenSurveyBuilding> buildingAt(const QModelIndex& index) const;
    // The zone of a zone, level or slab row, and the level an align row carries.
    std::shared_ptr<BriskenSurveyZone> zoneAt(const QModelIndex& index) const;
    // Row height in points.
    int rowHeight(const QModelIndex& index) const;

    QModelIndex indexForZoneName(const QString& name) const;
    QModelIndex indexForBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building) const;
    QModelIndex indexForSlab(const std::shared_ptr<BriskenSurveyZone>& zone) const;
    QModelIndex alignRowForLevel(const std::shared_ptr<BriskenSurveyZone>& level) const;

    // What a proposed selection becomes: buildings and levels select their first zone row, other
    // rows nothing; several rows stay only when all are free zones, else the clicked one (or the
    // first). `expand` is asked to open a collapsed building that is clicked.
    QModelIndexList selectionForProposal(const QModelIndexList& proposed, const QModelIndex& clicked,
                                         const QModelIndexList& current,
                                         const std::function<void(const QModelIndex&)>& expand = {}) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    friend class BriskenNodeTableModel<BriskenProjectOutlineModel>;
    struct Node {
        RowKind kind = RowKind::Zone;
        int parent = -1;
        int row = 0;
        int rootRow = -1;
        std::shared_ptr<BriskenSurveyBuilding> building;
        std::shared_ptr<BriskenSurveyZone> zone;
        std::vector<int> children;
    };
    int add(Node node);
    int frameFlags(const Node& node) const;
    quint64 alignIdFor(const std::shared_ptr<BriskenSurveyZone>& level) const;

    std::shared_ptr<BriskenSurveyProjectData> project_;
    std::vector<Node> nodes_;
    std::vector<int> rootChildren_;
    std::vector<std::weak_ptr<BriskenSurveyBuilding>> expanded_;
    // Align row numbers handed out so far; a level keeps its number across reloads.
    mutable std::vector<std::pair<std::weak_ptr<BriskenSurveyZone>, quint64>> alignIds_;
    mutable quint64 nextAlignId_ = 1;
};
