#pragma once

#include "ORBriskenAPMarkers.h"

#include <memory>
#include <vector>

class BriskenPredictiveSnapshot;
class BriskenSurveyZone;

// The walk over the shown snapshot (and the active snapshots of the levels nearby) that gives the
// canvas its marker sources: every selected network with a position, in drawing order (other
// levels first, then the current one; a planning snapshot's radios 2.4 GHz first).
struct ORBriskenAPMarkerWalk {
    // Canvas view point = plan metres x pixelsPerMeter x zoomScale + mapOrigin.
    double pixelsPerMeter = 1.0;
    double zoomScale = 1.0;
    QPointF mapOrigin;
    double minRSSI = -96.0;
    bool showCurrentLevel = true;
    bool showOtherLevels = true;

    QPointF viewPointForPlanPoint(const QPointF& metres) const;
    std::vector<ORBriskenAPMarkerSource> sourcesForZone(const std::shared_ptr<BriskenSurveyZone>& zone) const;
    // The planned access points of a planning snapshot, one per name, at their first radio.
    std::vector<ORBriskenPlannedAPMarker> plannedMarkers(const BriskenPredictiveSnapshot& snapshot) const;

    // The whole marker layout of one canvas layout pass: in heat-map mode every walked marker,
    // clustered; in editing mode the planned access points of a planning snapshot; nothing for a
    // survey snapshot in editing mode. `mapRect` bounds the markers of other levels.
    void layout(ORBriskenAPMarkerLayout& layout, bool heatMapMode, const std::shared_ptr<BriskenSurveyZone>& zone,
                const ORBriskenAPMarkerSettings& settings, const QRectF& mapRect, double baseZ) const;
};
