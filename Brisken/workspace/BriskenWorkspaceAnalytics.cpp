/*
 * Builds the heat-map event's parameters, with the snapshot's runtime type deciding which keys
 * appear.
 */
#include "BriskenWorkspaceAnalytics.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyZoneSnapshot.h"

QVariantMap BriskenWorkspaceAnalytics::buildHeatmapParameters(BriskenSurveyZoneSnapshot& snapshot)
{
    if (auto* planning = dynamic_cast<BriskenPredictiveSnapshot*>(&snapshot))
        return { { QStringLiteral("routersNum"), int(planning->allRoutersNames().size()) } };
    int activeScan = 0;
    // The connected-only setting wins over a list of chosen networks. An unset list counts as
    // empty, so it leaves the value at 0.
    if (snapshot.isActiveScanOnlyConnected())
        activeScan = 1;
    else if (!snapshot.activeScanningNetworksSSIDs().value_or(QStringList()).isEmpty())
        activeScan = 2;
    return { { QStringLiteral("scanPointsNum"), qulonglong(snapshot.pointsCount()) }, { QStringLiteral("activeScan"), activeScan } };
}
