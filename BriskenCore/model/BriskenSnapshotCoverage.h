#pragma once

#include "BriskenSnapshotNetworkLists.h"

#include <QDateTime>
#include <QPainterPath>

#include <optional>

class BriskenSurveyZone;
class WSNetwork;

// What the measurements of a snapshot cover: the time they span, the visualizations they hold
// data for and the area of the plan around the points. Plain functions over paths and network
// lists; the snapshot locks, caches and forwards.
class BriskenSnapshotCoverage {
public:
    // The earliest (latest) scan date of any point; `fallback` when there is no path or the first
    // path's first point (the last path's last point) is missing or holds no scan result.
    static QDateTime startDate(const BriskenScanPaths& paths, const QDateTime& fallback);
    static QDateTime finishDate(const BriskenScanPaths& paths, const QDateTime& fallback);

    // Whether some network holds a value of the visualization above that visualization's floor
    // (and, for PHY-mode coverage, a known mode).
    static bool hasDataForVisualization(const BriskenNetworkList& networks, int visualizationType);

    // The area a path has surveyed, in view coordinates: a disc of `diameter` around each point
    // and, when asked, the triangles between the points.
    static QPainterPath surveyedArea(const BriskenScanPath& path, BriskenSurveyZone& zone, double diameter,
                                     bool fillAreaBetweenPoints);

private:
    static std::optional<double> fieldForVisualization(const WSNetwork& network, int kind);
    static double floorForVisualization(int kind);
};
