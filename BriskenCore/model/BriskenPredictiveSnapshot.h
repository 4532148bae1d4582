#pragma once

#include "BriskenNumericPolicy.h"
#include "BriskenRouter.h"
#include "BriskenSurveyZoneSnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class BriskenPredictiveProjectInterface;
class ORRouterModel;
class WSNetwork;
class WSWlanScanResult;

// A planning snapshot: the planned radios (BriskenRouter) of one zone of a planning project.
// Radios that share a name are one access point. Values are predicted: the propagation bridge
// fills each radio's loss raster and stores computed points on path 0; this class turns the
// rasters into scan results at any map point, keeps BSSIDs unique within the project, keeps the
// manual marker positions and the selection in step with the radios, and has an undo history of
// radio lists.
//
// Threads: the snapshot's lock (snapshotLock) guards the radio list, the selection and the radio
// history; the heat-map and report threads read predicted values while the main thread edits.
class BriskenPredictiveSnapshot : public BriskenSurveyZoneSnapshot {
public:
    using RouterList = QList<BriskenRouterPtr>;

    // Value of every manual marker of a radio.
    static constexpr double kManualMarkerValue = -10.0;
    // Strongest signal reported, and the floor below which a radio is not heard, dBm.
    static constexpr double kStrongestSignal = -10.0;
    static constexpr double kNotHeardSignal = BriskenNumeric::kSignalFloorDbm;
    // Prefix of generated BSSIDs when a radio's model names no vendor prefix: a locally
    // administered, unicast address block, so it never looks like a real vendor's.
    static inline const QString kFallbackBSSIDPrefix = QStringLiteral("02:00:00");

    BriskenPredictiveSnapshot();
    ~BriskenPredictiveSnapshot() override;
    static std::shared_ptr<BriskenPredictiveSnapshot> create();

    // The base copy, then a copy of every radio added (new BSSIDs where the project already has
    // them), then the modification time.
    std::shared_ptr<BriskenSurveyZoneSnapshot> copy() const override;

    QString archiveClassName() const override { return QStringLiteral("BriskenPredictiveSnapshot"); }
    QStringList archiveClassChain() const override
    {
        return {archiveClassName(), QStringLiteral("BriskenSurveyZoneSnapshot"), QStringLiteral("NSObject")};
    }
    void encodeWithCoder(BriskenKeyedArchiver& coder) const override;
    static std::shared_ptr<BriskenPredictiveSnapshot> initWithCoder(BriskenKeyedUnarchiver& coder);
    // What a planning snapshot archive may hold: the survey snapshot's classes, routers, antennas.
    static BriskenKeyedUnarchiver::AllowList archiveAllowList();

    // --- radios
    // Gives the radio a BSSID unique in the project, files it in the project map and the
    // project's antenna registry, selects it when checked, sets its manual marker and drops the
    // computed points.
    void addRouter(const BriskenRouterPtr& router);
    void removeRouter(const BriskenRouterPtr& router);
    // A copy of the radio list, in the order added (never the live list).
    RouterList routers() const;
    // The project map's radio for the BSSID; none outside a planning project.
    BriskenRouterPtr routerWithBSSID(const QString& bssid) const;
    // The radios of that exact name; none for a null name.
    std::optional<RouterList> routersWithName(const QString& name) const;
    // The distinct radio names, in order of first appearance.
    QStringList allRoutersNames() const;
    // Distinct names: the number of planned access points.
    quint64 pointsCount() const override;
    // Distinct names among checked radios.
    quint64 activeAPsCount() const;
    double maxRouterHeight() const override;
    // The radio's key in the project map, or the first free BSSID after "<prefix>:00:00:00" of
    // its model's vendor (a fixed local prefix when the vendor is unknown).
    QString bssidForRouter(const BriskenRouterPtr& router) const;
    // "Model, 5 GHz"; the model's name alone for an unknown band; null without a model.
    static QString defaultSSIDForRouter(const ORRouterModel* model, quint64 band);
    // A new network record describing the radio; none outside a planning project.
    std::shared_ptr<WSNetwork> networkForRouter(const BriskenRouterPtr& router) const;
    // The radio's own cached record, refreshed; none outside a planning project.
    std::shared_ptr<WSNetwork> representingNetworkForRouter(const BriskenRouterPtr& router) const;
    // Radios whose signal reaches this zone: those of the active planning snapshots of the zones
    // at most two levels away (in a free zone, of every snapshot of the zone).
    RouterList effectiveRouters() const;
    // Moves every radio of the access point named by the BSSID's radio to the view point.
    void setAPViewPositionForNetworkWithBSSID(const QPointF& viewPoint, const QString& bssid) override;

    bool isMerged() const override { return isMerged_.load(); }
    void setIsMerged(bool value) { isMerged_.store(value); }

    // --- values and caches
    WSMathValue valueForPoint(const QPointF& viewPoint) override;
    WSMathValue valueForPointForPathWithNum(const QPointF& viewPoint, quint64 pathNum) const override;
    // The predicted scan result at a view point (map pixels), or none.
    std::shared_ptr<WSWlanScanResult> rasterValueForPoint(const QPointF& viewPoint) const;
    // Transmit power (the model's, or 20, when the radio's is -96 or less) plus antenna gain.
    double routerPowerForRasterValue(const BriskenRouterPtr& router) const;
    void clearPointsCache() override;
    void clearPointsCacheDirect() override;
    // Nothing to do: the bridge calls it before computing rasters.
    void clearRasterPoints() { }
    void resetCalculatedData() override;
    bool canCalculate() override;

    // --- replaced members of the survey snapshot
    quint64 pathsCount() const override { return 1; }
    QDateTime startDate() const override { return date(); }
    QDateTime finishDate() const override;
    bool hasDataForVisualization(int visualizationType) override;
    std::optional<BriskenNetworkList> allNetsListForPathWithNum(quint64 pathNum) override;
    BriskenNetworkList allNetsList() override;
    // Clears the computed points, stores the selection and checks exactly the selected radios.
    void setSelectedNetworksBSSIDs(std::optional<QStringList> value) override;

    // --- radio undo history
    RouterList currentState() const;
    void addUndoState() override;
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;
    bool isUndoClean() const override;
    void markUndoClean() override;
    quint64 undoPushCount() const override;

    // Files the radios' antennas with the project's registry once the snapshot joins a zone of
    // a planning project.
    void registerAntennasWithProject() override;

    // The planning project of the snapshot's zone; none without one.
    std::shared_ptr<BriskenPredictiveProjectInterface> predictiveProject() const;

private:
    void addRouterLocked(const BriskenRouterPtr& router);
    void dropRoutersFromProjectMapLocked();

    RouterList routers_; // guarded by snapshotLock()
    std::atomic<bool> isMerged_ { false };
    // Radio states: copies of the radios, guarded by snapshotLock(). As many steps as the paths.
    static constexpr std::size_t kMaxRadioUndoSteps = BriskenSnapshotUndo::kMaxUndoSteps;
    BriskenUndoHistory<RouterList> radiosHistory_ {kMaxRadioUndoSteps};
};

using BriskenPredictiveSnapshotPtr = std::shared_ptr<BriskenPredictiveSnapshot>;
