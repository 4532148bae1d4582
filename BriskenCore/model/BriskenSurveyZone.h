#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenCoding.h"
#include "BriskenFloorOverlap.h"
#include "BriskenMapToPixel.h"
#include "BriskenSurveyZoneInfo.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "BriskenUndoHistory.h"
#include "BriskenWall.h"
#include "BriskenWallMaterialCatalog.h"
#include "WSPath.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class BriskenMapImage;
class WSPlanData;
class QPainter;
class BriskenSurveyBuilding;
class BriskenSurveyProjectInterface;
// The propagation bridge lives above the model; zones and buildings only hold it for it.
class ORPredictiveWrapper;
using ORPredictiveWrapperPtr = std::shared_ptr<ORPredictiveWrapper>;
class WSPoint;
class WSPointWithValue;

// One floor plan of a project: a map image with its scale, the walls on it, the slab under it,
// the crop outlines of its heat maps and its snapshots. Inside a real building it is a level;
// in the project's first building it is a free zone.
//
// Every position in a zone is in data coordinates: metres, origin at the top-left corner of the
// map, y downwards. A map pixel is the data coordinate times scale() times 100, so the scale is
// map pixels per centimetre. A scale that is not a positive finite number never enters a zone:
// until a valid one is set the scale reads 0 and the conversions answer 0 instead of dividing.
//
// Zones live in shared pointers (create(), copy(), initWithCoder()): the building links back
// through weak pointers.
class BriskenSurveyZone : public BriskenCoding,
                          public WSDataToViewTransformDelegate,
                          public BriskenUndoable,
                          public std::enable_shared_from_this<BriskenSurveyZone> {
public:
    using PathList = QList<std::shared_ptr<WSPath>>;
    using WallList = QList<BriskenWallPtr>;
    using SnapshotList = QList<BriskenSurveyZoneSnapshotPtr>;

    // Height 2.5 m, a default slab named "Overlap", created now; everything else zero or none.
    static std::shared_ptr<BriskenSurveyZone> create();
    BriskenSurveyZone();
    ~BriskenSurveyZone() override;

    // An independent zone: new crop paths, slab, walls and snapshots. Level alignment, row id,
    // identifiers of the database, the active snapshot and calculations are not copied.
    std::shared_ptr<BriskenSurveyZone> copy() const;

    QString archiveClassName() const override { return QStringLiteral("BriskenSurveyZone"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenSurveyZone> initWithCoder(BriskenKeyedUnarchiver& coder);
    // A zone converted from one zone of the old survey document: survey name -> old plan. Every
    // plan becomes a snapshot; the zone takes the map, scale and scan diameter of the last plan
    // in natural key order. None, with *error filled, when no plan gives a usable map scale.
    static std::shared_ptr<BriskenSurveyZone> initWithZoneData(
        const std::vector<std::pair<QString, std::shared_ptr<WSPlanData>>>& zoneData, QString* error = nullptr);

    // --- plain properties
    QString name() const { return name_.get(); }
    void setName(const QString& value) { name_.set(value); }
    QString description() const { return description_.get(); }
    void setDescription(const QString& value) { description_.set(value); }
    double scanDiameterCm() const { return scanDiameterCm_.get(); }
    void setScanDiameterCm(double value) { scanDiameterCm_.set(value); }

    double scale() const { return scale_.get(); }
    // Metres <-> map pixels at this zone's scale; invalid while the scale is unset.
    BriskenMapToPixel mapToPixel() const { return BriskenMapToPixel::fromScale(scale()); }
    // False (and the scale unchanged) for a value that is not finite or not above 0.
    bool setScale(double value);
    static bool isValidScale(double value);

    std::shared_ptr<BriskenMapImage> mapImage() const { return mapImage_.get(); }
    void setMapImage(std::shared_ptr<BriskenMapImage> image) { mapImage_.set(std::move(image)); }

    double height() const { return height_.get(); }
    void setHeight(double value) { height_.set(value); }

    BriskenFloorOverlapPtr floor() const { return floor_.get(); }
    // Owns the slab and makes this zone its parent.
    void setFloor(BriskenFloorOverlapPtr slab);

    std::optional<PathList> cropPaths() const { return cropPaths_.get(); }
    // Owns the list and becomes the coordinate delegate of every path in it.
    void setCropPaths(std::optional<PathList> paths);

    std::optional<WallList> walls() const { return walls_.get(); }
    void setWalls(std::optional<WallList> walls) { walls_.set(std::move(walls)); }

    // --- walls: editing, drawing and undo (the wall editor's operations)
    // Appends the wall with the default colour when it has none, a name unique among the walls
    // and its material matched against the catalogue (none: the project's, which a zone without
    // a planning catalogue lacks); sets timeModified to now.
    void addWall(const BriskenWallPtr& wall);
    void addWall(const BriskenWallPtr& wall, const BriskenWallMaterialCatalog* materials);
    // addWall for each wall in order, the names gathered once (a paste of many walls).
    void addWalls(const WallList& walls);
    // By identity; no time change, no undo state.
    void removeWall(const BriskenWallPtr& wall);
    // Drops every wall equal to an earlier one; the first of each group stays.
    void removeDuplicateWalls();
    // "Wall 1", "Door 2", ...: the first numbered default name of that type no wall uses.
    QString uniqueWallNameForType(quint64 type) const;
    // The walls, in order, whose start or end is that very point object; none without a list.
    std::optional<WallList> wallsForWallPoint(const BriskenWallPointPtr& point) const;
    // The distinct end points (by identity) in order of first appearance, start before end.
    QList<BriskenWallPointPtr> allWallPoints() const;
    // New walls whose end points are shared exactly as in `walls`, and with none of them.
    static WallList wallsCopy(const WallList& walls);
    // `state` as a list that may stand for the live walls: a wall of `live` with the settings and
    // end locations of a wall of `state`, whose ends are shared with the same walls as there,
    // stands for it; the other walls are new copies sharing nothing with `state`, on the live
    // points they meet. Undo and redo change only the walls that differ, so what was computed
    // for the others (joints, outlines) stays.
    static WallList wallsReusing(const WallList& live, const WallList& state);

    // Draws the walls at `scale` pixels per metre; `flipped` puts data y = 0 at the bottom of a
    // drawing of the zone's height. Computes the joints that are not yet current first.
    void drawWallsWithScale(QPainter& painter, double scale, bool flipped, double lineWidth);
    void drawWallsWithScale(QPainter& painter, double scale, bool flipped) { drawWallsWithScale(painter, scale, flipped, 1.0); }
    void drawWallsWithScale(QPainter& painter, double scale) { drawWallsWithScale(painter, scale, false, 1.0); }

    // Wall undo. A state is a copy of the walls sharing nothing with the live list. At most 1001
    // states are kept; a new state drops the redo tail.
    WallList currentState() const;
    void beginUndoAction();
    void cancelUndoAction();
    void rollbackUndoAction();
    bool commitUndoAction();
    void addUndoState(const WallList& state);
    void addUndoState() { addUndoState(currentState()); }
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;
    // The wall history against the saved project (as a snapshot's history).
    bool isUndoClean() const;
    void markUndoClean();
    quint64 undoPushCount() const;
    void backup();
    void restoreBackup();
    // For inspection: the number of kept states and the position among them.
    qsizetype undoStateCount() const;
    qint64 undoPosition() const;

    QDateTime timeCreated() const { return timeCreated_.get(); }
    void setTimeCreated(const QDateTime& value) { timeCreated_.set(value); }
    QDateTime timeModified() const { return timeModified_.get(); }
    // Stores the time and hands it to the building, which hands it to the project.
    void setTimeModified(const QDateTime& value);

    void* contextFloor() const { return contextFloor_.get(); }
    void setContextFloor(void* floor) { contextFloor_.set(floor); }
    void* radiantContextFloor() const { return radiantContextFloor_.get(); }
    void setRadiantContextFloor(void* floor) { radiantContextFloor_.set(floor); }

    quint64 dbId() const { return dbId_.get(); }
    void setDbId(quint64 value) { dbId_.set(value); }
    std::shared_ptr<BriskenSurveyBuilding> parentBuilding() const { return parentBuilding_.get().lock(); }
    void setParentBuilding(const std::weak_ptr<BriskenSurveyBuilding>& building) { parentBuilding_.set(building); }
    QString mapGuid() const { return mapGuid_.get(); }
    void setMapGuid(const QString& value) { mapGuid_.set(value); }
    QString zoneGuid() const { return zoneGuid_.get(); }
    void setZoneGuid(const QString& value) { zoneGuid_.set(value); }
    double step() const { return step_.get(); }
    void setStep(double value) { step_.set(value); }

    // The parent building's project; none without a building.
    std::shared_ptr<BriskenSurveyProjectInterface> parentProject() const;

    // --- snapshots
    SnapshotList snapshots() const;
    void addSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot);
    BriskenSurveyZoneSnapshotPtr snapshotWithName(const QString& name) const;
    void removeSnaphotWithName(const QString& name);
    // The stored active snapshot, or the first snapshot (which then becomes the active one).
    BriskenSurveyZoneSnapshotPtr activeSnapshot();
    void setActiveSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot);
    void clearSnapshotsCache();
    double maxRouterHeight() const;

    // --- coordinates: "view" means map-image pixels
    // A valued point without value.
    WSPointPtr dataPointFromViewPoint(const QPointF& viewPoint) const override;
    QPointF viewPointFromDataPoint(const WSPoint& dataPoint) const override;
    // (0, 0) for no point.
    QPointF viewPointFromDataPoint(const WSPoint* dataPoint) const;
    QPointF viewPointFromDataPoint(const QPointF& dataPoint) const;
    double viewLenFromDataLen(double length) const override;
    double dataLenFromViewLen(double length) const override;
    // Extent in metres: map size / (scale x 100); (0, 0) without a map or a valid scale.
    QSizeF size() const;

    // --- levels
    // Index in the building's zones; 0 without a building; notFoundLevel when the building
    // does not hold the zone.
    qint64 levelNumber() const;
    static constexpr qint64 notFoundLevel = std::numeric_limits<qint64>::max();
    QString levelTitle() const;
    // The bottom level always reads as aligned (and the flag is set so).
    bool isAligned();
    void setIsAligned(bool value) { isAligned_.set(value); }
    // The bottom level, and a zone without building, read (0, 0) (and the offset is reset so).
    QPointF alignPoint();
    void setAlignPoint(const QPointF& value) { alignPoint_.set(value); }
    // The sum of the offsets from the bottom level up to this one.
    QPointF localionInBuildingPoint() const;

    // --- dates of the measurements
    QDateTime date() const;
    QDateTime finishDate() const;

    // --- prediction
    void calculatePredictiveHeatmapParams();
    // A free zone keeps its own bridge; a level reads and writes its building's.
    ORPredictiveWrapperPtr dataCalculator() const;
    void setDataCalculator(ORPredictiveWrapperPtr calculator);

    // --- images (sizes in pixels; doubles truncated where a bitmap is made)
    // A new transparent RGBA bitmap of that many pixels.
    static std::shared_ptr<BriskenMapImage> createImageWithPixelDimensions(const QSizeF& pixels);
    // The page re-rendered as a one-page PDF of that size.
    static std::shared_ptr<BriskenMapImage> resizedPdfImage(const std::shared_ptr<BriskenMapImage>& image,
                                                            const QSizeF& pixels);
    // A PDF stays a PDF; a bitmap becomes a new bitmap of exactly that many pixels. None for an
    // invalid image.
    static std::shared_ptr<BriskenMapImage> resizedImage(const std::shared_ptr<BriskenMapImage>& image,
                                                         const QSizeF& pixels);

    // --- summary record with a thumbnail of the map
    BriskenSurveyZoneInfoPtr zoneInfo() const;

private:
    friend class BriskenSurveyBuilding;
    qint64 indexInBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building) const;
    bool storedIsAligned() const { return isAligned_.get(); }
    QPointF storedAlignPoint() const { return alignPoint_.get(); }
    // The accessors' answers without storing them.
    bool readIsAligned() const;
    QPointF readAlignPoint() const;
    void clearEngineFloors();

    BriskenAtomicProperty<QString> name_;
    BriskenAtomicProperty<QString> description_;
    BriskenAtomicProperty<double> scanDiameterCm_;
    BriskenAtomicProperty<double> scale_;
    BriskenAtomicProperty<std::shared_ptr<BriskenMapImage>> mapImage_;
    BriskenAtomicProperty<std::optional<SnapshotList>> snapshots_;
    BriskenAtomicProperty<std::optional<WallList>> walls_;
    BriskenAtomicProperty<std::optional<PathList>> cropPaths_;
    BriskenAtomicProperty<double> height_;
    BriskenAtomicProperty<QPointF> alignPoint_;
    BriskenAtomicProperty<bool> isAligned_;
    BriskenAtomicProperty<BriskenFloorOverlapPtr> floor_;
    BriskenAtomicProperty<std::weak_ptr<BriskenSurveyZoneSnapshot>> activeSnapshot_;
    BriskenAtomicProperty<QDateTime> timeCreated_;
    BriskenAtomicProperty<QDateTime> timeModified_;
    BriskenAtomicProperty<ORPredictiveWrapperPtr> dataCalculator_;
    BriskenAtomicProperty<void*> contextFloor_;
    BriskenAtomicProperty<void*> radiantContextFloor_;
    BriskenAtomicProperty<quint64> dbId_;
    BriskenAtomicProperty<std::weak_ptr<BriskenSurveyBuilding>> parentBuilding_;
    BriskenAtomicProperty<QString> mapGuid_;
    BriskenAtomicProperty<QString> zoneGuid_;
    BriskenAtomicProperty<double> step_;
    void appendWall(const BriskenWallPtr& wall, const BriskenWallMaterialCatalog* materials, bool matchMaterial);
    void appendWalls(const WallList& walls, const BriskenWallMaterialCatalog* materials, bool matchMaterial);
    void setLiveWalls(const WallList& walls);

    // The wall undo history: 1000 states before the newest one, so undo goes back at most 1001
    // steps. Only undo, redo and the saved-state accessors take the lock, which may be re-entered.
    static constexpr std::size_t kMaxWallUndoSteps = 1001;
    BriskenUndoHistory<WallList> wallsHistory_ {kMaxWallUndoSteps};
    std::optional<WallList> wallsBackup_;
    std::optional<WallList> wallsTempState_;
    mutable std::recursive_mutex wallsUndoMutex_;
    // Snapshot list edits are read-modify-write; this keeps two of them from losing one.
    mutable std::mutex snapshotsMutex_;
};

using BriskenSurveyZonePtr = std::shared_ptr<BriskenSurveyZone>;

// The same as BriskenSurveyZone::wallsCopy.
BriskenSurveyZone::WallList wallsCopy(const BriskenSurveyZone::WallList& walls);
