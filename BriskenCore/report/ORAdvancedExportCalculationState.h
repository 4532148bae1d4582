#pragma once

#include "BriskenRouter.h"
#include "ORPredictiveWrapper.h"

#include <QList>
#include <memory>

class BriskenSurveyBuilding;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// The planning calculation state of the buildings a report draws from: the prediction bridge of
// each building and of each free zone, and the loss raster and outlines of every planned radio. A report rebuilds predictions freely; restoring this state
// afterwards leaves the program's own planning heat maps as they were. Records refer to the
// buildings and zones without owning them (the project outlives the export) and hold the bridges.
class ORAdvancedExportCalculationState {
public:
    // The state for a planning project; none for a survey project.
    static std::unique_ptr<ORAdvancedExportCalculationState> preservedPredictiveCalculationState(
        const std::shared_ptr<BriskenSurveyProjectData>& project,
        const QList<std::shared_ptr<BriskenSurveyZoneSnapshot>>& exportedSnapshots);

    void restore() const;

    struct BuildingRecord {
        std::weak_ptr<BriskenSurveyBuilding> building;
        ORPredictiveWrapperPtr buildingCalculator;
    };
    struct RouterRecord {
        std::weak_ptr<BriskenRouter> router;
        QByteArray signalLossData;
        qint32 signalLossDataWidth = 0;
        qint32 signalLossDataHeight = 0;
        std::optional<BriskenRouter::IsolineList> isolines;
        bool needRebuildData = false;
    };
    static RouterRecord calculationStateForRouter(const BriskenRouterPtr& router);
    struct ZoneRecord {
        std::weak_ptr<BriskenSurveyZone> zone;
        ORPredictiveWrapperPtr dataCalculator;
    };
    const QList<BuildingRecord>& buildingStates() const { return buildingStates_; }
    const QList<ZoneRecord>& zoneStates() const { return zoneStates_; }
    const QList<RouterRecord>& routerStates() const { return routerStates_; }

private:
    QList<RouterRecord> routerStates_;
    QList<BuildingRecord> buildingStates_;
    QList<ZoneRecord> zoneStates_;
};
