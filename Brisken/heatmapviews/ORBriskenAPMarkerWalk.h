#pragma once

#include "ORBriskenAPMarkers.h"

#include <memory>
#include <vector>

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
};
