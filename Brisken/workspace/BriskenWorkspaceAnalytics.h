#pragma once

#include <QVariantMap>

class BriskenSurveyZoneSnapshot;

// The parameters of the workspace's usage events.
namespace BriskenWorkspaceAnalytics {

// "buildHeatmap": a planning snapshot counts its access points ("routersNum"); a survey snapshot
// its points ("scanPointsNum") and its speed-test choice ("activeScan": 1 the joined network
// only, 2 chosen networks, 0 none).
QVariantMap buildHeatmapParameters(BriskenSurveyZoneSnapshot& snapshot);

}
