#pragma once

#include "BriskenRouter.h"
#include "ORAntennaModel.h"
#include "ORRouterModels.h"
#include "ORWallMaterials.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// What planning snapshots (and the drawing above them) ask of the planning project that holds
// them: its copies of the catalogues and the project-wide map from BSSID to planned radio. The
// planning project implements this beside BriskenSurveyProjectInterface; a snapshot finds it by
// casting its zone's project.
class BriskenPredictiveProjectInterface {
public:
    using RouterMap = QHash<QString, BriskenRouterPtr>;

    virtual ~BriskenPredictiveProjectInterface() = default;

    // --- catalogues and registry
    virtual ORRouterModelsPtr routerModels() const = 0;
    virtual ORWallMaterialsPtr wallMaterials() const = 0;
    // The antenna the registry holds for the model: the radio's instance from now on.
    virtual ORAntennaModelPtr registeredAntennaForAntenna(const ORAntennaModelPtr& antenna) const = 0;

    // --- the project-wide BSSID map of planned radios
    // A copy of the map; none until a planning snapshot first used it.
    virtual std::optional<RouterMap> routerForBSSIDs() const = 0;
    // Held by planning snapshots while they read and change the map in several steps.
    virtual std::recursive_mutex& routerMapLock() const = 0;
    virtual BriskenRouterPtr routerForBSSID(const QString& bssid) const = 0;
    // The key under which this very router object is filed; null when it is not.
    virtual QString bssidOfRouter(const BriskenRouter* router) const = 0;
    virtual bool containsBSSID(const QString& bssid) const = 0;
    // Files the router under the BSSID, creating the map when missing.
    virtual void setRouterForBSSID(const BriskenRouterPtr& router, const QString& bssid) = 0;
    virtual void removeRouterForBSSID(const QString& bssid) = 0;

protected:
    BriskenPredictiveProjectInterface() = default;
    BriskenPredictiveProjectInterface(const BriskenPredictiveProjectInterface&) = default;
    BriskenPredictiveProjectInterface& operator=(const BriskenPredictiveProjectInterface&) = default;
};
