#pragma once

#include <QImage>
#include <QStringList>

#include <memory>

class BriskenSurveyZone;
class BriskenSurveyZoneSnapshot;

// A small office surveyed in code, for pictures: a 20 m x 12 m floor plan, a walk
// of data points through its rooms, and three access points (two on 2.4 GHz, one on 5 GHz) whose
// signals fall off with distance and walls.
struct BriskenHeatmapDemoSurvey {
    std::shared_ptr<BriskenSurveyZone> zone;
    std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot;
    QStringList bssids;

    // `extraPaths` adds a second, shorter walk as a path of its own.
    static BriskenHeatmapDemoSurvey make(bool extraPaths = false);
    static QImage floorPlan(QSize size);
    // The same office as a planning snapshot: the three access points planned where they hang,
    // each with its five preview outlines (weakest first), shaped by the walls they cross.
    static BriskenHeatmapDemoSurvey makePlanning();
};
