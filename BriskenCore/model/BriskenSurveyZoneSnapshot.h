#pragma once

#include "BriskenAtomicProperty.h"
#include "BriskenCoding.h"
#include "BriskenSnapshotNetworkLists.h"
#include "BriskenSnapshotTriangulation.h"
#include "BriskenSnapshotUndo.h"
#include "BriskenSurveySnapshotInfo.h"
#include "WSDelauney.h"
#include "WSVector.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

class BriskenKeyedArchiver;
class BriskenKeyedUnarchiver;
class BriskenSurveyZone;
class WSPlanData;

// One survey of one zone: numbered scan paths of measured points (data coordinates, metres; the
// value of a point is its merged scan result), with what heat maps and reports draw from them:
// triangulations, isolines, interpolated values, value ranges, surveyed areas, network lists and
// access-point positions. A snapshot measured directly has path 0 only; a merged snapshot holds
// one path per snapshot it was made from.
//
// Threads: the snapshot's own recursive lock (snapshotLock) guards the paths and the undo
// history. Caches are published whole under
// a separate lock and are never modified once published, except the corner values of a
// triangulation, which are written under an exclusive values lock that every reader of vertex
// values shares.
class BriskenSurveyZoneSnapshot : public BriskenCoding,
                                  public BriskenUndoable,
                                  public std::enable_shared_from_this<BriskenSurveyZoneSnapshot> {
public:
    using GroupsDictionary = QMap<QString, QStringList>;
    using PositionDictionary = QMap<QString, WSPointWithValuePtr>;
    using PositionDictionaries = QHash<quint64, PositionDictionary>;

    BriskenSurveyZoneSnapshot();
    ~BriskenSurveyZoneSnapshot() override;
    static std::shared_ptr<BriskenSurveyZoneSnapshot> create();

    // An independent copy of the receiver's own class: points copied (values shared), choices
    // copied; caches, undo history, estimates, guid and visible rectangle start afresh.
    virtual std::shared_ptr<BriskenSurveyZoneSnapshot> copy() const;

    QString archiveClassName() const override { return QStringLiteral("BriskenSurveyZoneSnapshot"); }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenSurveyZoneSnapshot> initWithCoder(BriskenKeyedUnarchiver& coder);
    // A snapshot converted from a survey of the old document (one scan path per plan of a
    // merged survey), its points moved from centimetres with y up into the zone's metres.
    static std::shared_ptr<BriskenSurveyZoneSnapshot> initWithPlanData(const std::shared_ptr<WSPlanData>& plan,
                                                                       const std::shared_ptr<BriskenSurveyZone>& zone);

    // ---- properties
    QString name() const { return name_.get(); }
    void setName(const QString& value) { name_.set(value); }
    QString description() const { return description_.get(); }
    void setDescription(const QString& value) { description_.set(value); }
    // Creation date; moved back to the scan date of any point added with an earlier one.
    QDateTime date() const { return date_.get(); }
    void setDate(const QDateTime& value) { date_.set(value); }

    bool isPredictive() const { return isPredictive_.get(); }
    void setIsPredictive(bool value) { isPredictive_.set(value); }

    std::shared_ptr<BriskenSurveyZone> parentZone() const { return parentZone_.get().lock(); }
    void setParentZone(const std::weak_ptr<BriskenSurveyZone>& zone) { parentZone_.set(zone); }

    QDateTime timeModified() const { return timeModified_.get(); }
    // Stores the time and passes it on to the zone, which passes it to its building. A snapshot
    // without a creation date takes the same time as its date.
    void setTimeModified(const QDateTime& value);

    std::optional<QStringList> selectedNetworksBSSIDs() const { return selectedNetworksBSSIDs_.get(); }
    virtual void setSelectedNetworksBSSIDs(std::optional<QStringList> value) { selectedNetworksBSSIDs_.set(std::move(value)); }
    std::optional<GroupsDictionary> customGroupsDictionary() const { return customGroupsDictionary_.get(); }
    void setCustomGroupsDictionary(std::optional<GroupsDictionary> value) { customGroupsDictionary_.set(std::move(value)); }
    std::optional<PositionDictionary> apManualPositionDictionary() const { return apManualPositionDictionary_.get(); }
    void setApManualPositionDictionary(std::optional<PositionDictionary> value)
    {
        apManualPositionDictionary_.set(std::move(value));
    }
    std::optional<PositionDictionaries> apPositionDictionaries() const;
    void setApPositionDictionaries(std::optional<PositionDictionaries> value);
    QList<QStringList> collapsedGroups() const { return collapsedGroups_.get(); }
    void setCollapsedGroups(const QList<QStringList>& value) { collapsedGroups_.set(value); }
    std::optional<QStringList> activeScanningNetworksSSIDs() const { return activeScanningNetworksSSIDs_.get(); }
    void setActiveScanningNetworksSSIDs(std::optional<QStringList> value)
    {
        activeScanningNetworksSSIDs_.set(std::move(value));
    }
    bool isActiveScanOnlyConnected() const { return isActiveScanOnlyConnected_.get(); }
    void setIsActiveScanOnlyConnected(bool value) { isActiveScanOnlyConnected_.set(value); }
    QString snapshotGuid() const { return snapshotGuid_.get(); }
    void setSnapshotGuid(const QString& value) { snapshotGuid_.set(value); }
    QRectF visibleRect() const { return visibleRect_.get(); }
    void setVisibleRect(const QRectF& value) { visibleRect_.set(value); }

    // The lock that guards the paths.
    std::recursive_mutex& snapshotLock() const { return lock_; }

    // ---- paths and points (N is a path number; points are in data coordinates)
    // Adds the point to path N (creating paths up to N). A point equal to, or closer than
    // 0.0099 m to, a point of that path is refused: the answer is false and nothing changes,
    // not even the undo history. With rebuild the change is undoable and the triangulations are
    // rebuilt, and the modification time stays as it was; without, only path N's caches drop.
    // A measured survey's new point is worked out (network list, triangulation, frame values,
    // surveyed area, access-point positions) before it is published: until then readers keep
    // what the path held before and never wait for the rebuild.
    bool addScanPointToPathWithNum(const WSPointWithValuePtr& point, quint64 pathNum, bool rebuildTriangulation = true);
    // Appends a new path of copies of the points: no undo state, no cache reset, no triangulation.
    void addPath(const BriskenScanPath& points);
    void removePointAtIndexForPathWithNum(qint64 index, quint64 pathNum);
    // Moves the point object (its value stays) to the data position of the view point.
    void movePointAtIndexForPathWithNumToPosition(qint64 index, quint64 pathNum, const QPointF& viewPosition);
    std::optional<BriskenScanPath> dataPointsForPathWithNum(quint64 pathNum) const;
    BriskenScanPath dataPointsForAllPaths() const;
    // The working copies of the scan points as triangulated (values completed for every network).
    std::optional<std::vector<WSPointWithValuePtr>> fixedDataPointsForPathWithNum(quint64 pathNum);
    std::vector<WSPointWithValuePtr> fixedDataPointsForAllPaths();
    WSPointWithValuePtr dataPointAtIndexForPathNum(qint64 index, quint64 pathNum) const;
    WSMathValue valueForPointAtIndexForPathNum(qint64 index, quint64 pathNum) const;
    virtual quint64 pathsCount() const;
    virtual quint64 pointsCount() const;
    virtual bool isMerged() const { return pathsCount() > 1; }
    // Index of the point of path N nearest to the view point among those within the radius (or
    // within 1 cm), or -1.
    qint64 pointIndexForPointForPathNumHitRadius(const QPointF& viewPoint, quint64 pathNum, double hitRadius) const;

    // ---- coordinates, through the parent zone
    WSPointWithValuePtr dataPointFromViewPoint(const QPointF& viewPoint) const;
    QPointF viewPointFromDataPoint(const WSPoint& dataPoint) const;
    double viewLenFromDataLen(double dataLength) const;

    // ---- undo of paths
    BriskenScanPaths currentPathsState() const;
    virtual void addUndoState();
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;
    // The undo history against the saved project: whether the state shown is the one last
    // saved, marking it so, and how many changes it ever recorded.
    virtual bool isUndoClean() const;
    virtual void markUndoClean();
    virtual quint64 undoPushCount() const;

    // ---- dates, summaries
    // Earliest and latest scan date of the points; `date` when the first (last) path's first
    // (last) point has no scan result.
    virtual QDateTime startDate() const;
    virtual QDateTime finishDate() const;
    // Whether a heat map of the kind (ORVisualizationType) has anything to show.
    virtual bool hasDataForVisualization(int visualizationType);
    virtual std::shared_ptr<BriskenSurveySnapshotInfo> snapshotInfo() const;

    // ---- triangulation, isolines and values
    void updateDelauney();
    void updateDelauneyForPathNum(quint64 pathNum);
    std::optional<std::vector<WSPointWithValuePtr>> cornerPointsForPathNum(quint64 pathNum) const;
    void resetCacheForPathWithNum(quint64 pathNum);
    // View rectangle spanned by the corner points of all paths, clipped to the map, y upwards.
    QRectF boundingDataRect() const;
    std::optional<WSSegmentsDictionary> calcIsolineDictionaryForValue(double level, WSValueSelector selector,
                                                                      const std::optional<QStringList>& bssids,
                                                                      quint64 pathNum);
    std::optional<std::vector<QPainterPath>> bezierPathsArrayForValue(double level, WSValueSelector selector,
                                                                      const std::optional<QStringList>& bssids,
                                                                      quint64 pathNum);
    std::optional<QPainterPath> bezierPathsFromVectors(const WSVectorArray& vectors, bool isClockwise,
                                                       quint64 pathNum) const;
    // The plain-number values behind the path's level lines, read once for many levels and kept
    // while the path's triangulation and its values stay the same; null when cancelled.
    std::shared_ptr<const BriskenSnapshotTriangulation::IsolineTable> isolineTableForValues(
        WSValueSelector selector, const std::optional<QStringList>& bssids, quint64 pathNum);
    // Where the path's outlines are closed along the border (data coordinates) and the factor
    // that takes them to view coordinates; none without corners or zone.
    struct OutlineFrame {
        QRectF bounds;
        double viewFactor = 1;
    };
    std::optional<OutlineFrame> outlineFrameForPathNum(quint64 pathNum) const;
    static WSVectorArray removeCounterVectorsFromArray(const WSVectorArray& vectors);
    virtual WSMathValue valueForPointForPathWithNum(const QPointF& viewPoint, quint64 pathNum) const;
    virtual WSMathValue valueForPoint(const QPointF& viewPoint);
    std::optional<QHash<QString, double>> minValuesForNetworksWithBSSIDs(const QStringList& bssids,
                                                                         WSValueSelector selector, quint64 pathNum,
                                                                         bool includeCornerValues = true);
    std::optional<double> maxValueForNetworksWithBSSIDs(const QStringList& bssids, WSValueSelector selector,
                                                        quint64 pathNum, bool includeCornerValues = true);
    std::optional<double> maxOfMinValuesForNetworksWithBSSIDs(const QStringList& bssids, WSValueSelector selector,
                                                              quint64 pathNum, bool includeCornerValues = true);
    std::optional<double> minHeatmapValueForNetworksWithBSSIDs(const QStringList& bssids, WSValueSelector selector,
                                                               quint64 pathNum, bool includeCornerValues);
    void calculateCornerValue();
    void calculateCornerValueForPathWithNum(quint64 pathNum);
    void calculateDummyCornerValue();
    virtual bool canCalculate();
    std::optional<QPainterPath> surveyedAreaForPathWithNum(quint64 pathNum, bool fillAreaBetweenPoints);
    bool isPointInBounds(const QPointF& viewPoint, bool fillAreaBetweenPoints);
    bool isPointInBoundsForPathNum(const QPointF& viewPoint, quint64 pathNum, bool fillAreaBetweenPoints);

    // ---- network lists and access-point positions
    virtual std::optional<BriskenNetworkList> allNetsListForPathWithNum(quint64 pathNum);
    virtual BriskenNetworkList allNetsList();
    static WSNetworkPtr networkWithBSSIDFormNetworksArray(const QString& bssid,
                                                          const std::optional<BriskenNetworkList>& networks);
    std::optional<std::vector<int>> maxValuePointIndexesWithNetworkBssidForPathNum(const QString& bssid,
                                                                                  quint64 pathNum) const;
    WSPointWithValuePtr briskenPointForNetworkWithBSSIDForPathNum(const QString& bssid, quint64 pathNum) const;
    WSPointWithValuePtr briskenPointForNetworkWithBSSIDWithMinRssiForPathNum(const QString& bssid, double minRssi,
                                                                            quint64 pathNum);
    void setAPViewPositionForNetworkWithBSSIDForPathNum(const QPointF& viewPoint, const QString& bssid,
                                                        quint64 pathNum);
    virtual void setAPViewPositionForNetworkWithBSSID(const QPointF& viewPoint, const QString& bssid)
    {
        setAPViewPositionForNetworkWithBSSIDForPathNum(viewPoint, bssid, 0);
    }

    // ---- hooks of planning snapshots; a survey snapshot has no prediction caches
    virtual void clearPointsCache() { }
    virtual void clearPointsCacheDirect() { }
    virtual void resetCalculatedData() { }
    // Highest planned access point in metres; 0 for a survey snapshot.
    virtual double maxRouterHeight() const { return 0; }
    // Lets a planning snapshot file its antennas with the project it has just joined.
    virtual void registerAntennasWithProject() { }

protected:
    // Copies everything a copy takes (see copy()) into a fresh snapshot of the caller's class.
    void copyBaseInto(BriskenSurveyZoneSnapshot& target) const;
    // Reads the keys of this class into a fresh snapshot of the caller's class.
    static void decodeBaseFields(BriskenSurveyZoneSnapshot& target, BriskenKeyedUnarchiver& coder);
    // Drops every path and its caches (planning snapshots recompute them).
    void dropAllPaths();
    // Stores the modification time without passing it to the zone (copies keep their source's).
    void storeTimeModified(const QDateTime& value) { timeModified_.set(value); }

private:
    // The archive form reads and writes the paths under the snapshot's lock.
    friend class BriskenSnapshotArchive;
    struct Caches;
    // Lets replaced caches go; those holding triangulations on a worker of their own.
    static void releaseInBackground(std::unique_ptr<Caches> caches);
    // The point added to the only path of a survey with everything computed from the path worked
    // out first and published with it. None when the snapshot is not in that state or changed
    // meanwhile (the caller then adds it the usual way); else whether the point was taken.
    std::optional<bool> addMeasuredPointPrepared(const WSPointWithValuePtr& point);

    std::shared_ptr<WSDelauney> triangulationForPath(quint64 pathNum, bool buildWhenMissing);
    std::shared_ptr<WSDelauney> storedTriangulation(quint64 pathNum) const;
    std::vector<WSPointPtr> rangePoints(quint64 pathNum, bool includeCornerValues);
    // Runs `compute` over the points of a value range while corner values cannot change.
    template <class Result, class Compute>
    std::optional<Result> overRangePoints(quint64 pathNum, bool includeCornerValues, bool noneWithoutPoints,
                                          Compute compute);
    void resetAllPathsAndRebuild();
    quint64 cacheGeneration() const;

    BriskenAtomicProperty<QString> name_;
    BriskenAtomicProperty<QString> description_;
    BriskenAtomicProperty<QDateTime> date_;
    BriskenAtomicProperty<bool> isPredictive_;
    BriskenAtomicProperty<std::weak_ptr<BriskenSurveyZone>> parentZone_;
    BriskenAtomicProperty<QDateTime> timeModified_;
    BriskenAtomicProperty<std::optional<QStringList>> selectedNetworksBSSIDs_;
    BriskenAtomicProperty<std::optional<GroupsDictionary>> customGroupsDictionary_;
    BriskenAtomicProperty<std::optional<PositionDictionary>> apManualPositionDictionary_;
    BriskenAtomicProperty<QList<QStringList>> collapsedGroups_;
    BriskenAtomicProperty<std::optional<QStringList>> activeScanningNetworksSSIDs_;
    BriskenAtomicProperty<bool> isActiveScanOnlyConnected_;
    BriskenAtomicProperty<QString> snapshotGuid_;
    BriskenAtomicProperty<QRectF> visibleRect_;

    // Guarded by lock_.
    mutable std::recursive_mutex lock_;
    std::optional<BriskenScanPaths> paths_;
    BriskenSnapshotUndo undo_;

    // Caches: replaced whole under cacheMutex_, never held across a call out.
    mutable std::mutex cacheMutex_;
    std::unique_ptr<Caches> caches_;
    // Corner values of published triangulations: written exclusively, read shared.
    mutable std::shared_mutex valuesMutex_;
    // Counts the writes under valuesMutex_, so that what was read from the values knows whether
    // it still holds.
    std::atomic<quint64> valuesVersion_{0};
};

using BriskenSurveyZoneSnapshotPtr = std::shared_ptr<BriskenSurveyZoneSnapshot>;
