#pragma once

#include <QPointF>

#include <memory>

class BriskenSurveyZone;

// What the heat-map canvas tells the survey workspace. Every method has a default that does
// nothing (or answers "not handled"), so a workspace implements only what it offers.
class ORBriskenVisualizationViewDelegate {
public:
    virtual ~ORBriskenVisualizationViewDelegate() = default;

    virtual void visualizationViewModeChanged(quint64 /*mode*/) {}
    virtual void previewModeChanged() {}
    virtual void hideInfoPopover() {}
    virtual void shapeInstrumentsChanged(quint64 /*instrument*/) {}
    virtual void shapeInstrumentsUndoStateChanged() {}
    // A click at a map point; true when the workspace handled it (no menu then).
    virtual bool pointClickedHitInMarker(const QPointF& /*mapPoint*/, bool /*hitInMarker*/) { return false; }
    virtual bool scanOnPoint(const QPointF& /*mapPoint*/) { return false; }
    virtual void mouseMovedToPoint(const QPointF& /*mapPoint*/) {}
    virtual void mouseExitedFromView() {}
    virtual void cancelScan() {}
    virtual void editSnapshot() {}
    virtual void buildHeatmap() {}
    virtual void editZone(const std::shared_ptr<BriskenSurveyZone>& /*zone*/) {}
    virtual void beginCropPathEditing() {}
    virtual void editCutoutForFloor() {}
    virtual void apPositionChanged() {}
    virtual void routersChanged() {}
    virtual void scanPointsChanged() {}
    virtual void scanPointStartRelocation() {}
    virtual void scanPointFinishRelocation() {}
};
