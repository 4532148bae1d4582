#pragma once

#include "BriskenRouter.h"

#include <QList>
#include <QPointF>
#include <QString>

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

    // ---- planned access points (planning snapshots): the canvas's menus and keys ask for these.
    // Opens the access-point editor for these radios (none: a new access point) at a map point.
    virtual void editRouters(const QList<BriskenRouterPtr>& /*routers*/, const QPointF& /*mapPoint*/) {}
    virtual void addRoutersToPasteboard(const QList<BriskenRouterPtr>& /*routers*/) {}
    // Deletes with one undo step.
    virtual void removeRouters(const QList<BriskenRouterPtr>& /*routers*/) {}
    // Copies near a position in metres, with one undo step.
    virtual void addRoutersCopy(const QList<BriskenRouterPtr>& /*routers*/, const QPointF& /*position*/) {}
    // What a paste would add; empty when the clipboard holds no access point of ours.
    virtual QList<BriskenRouterPtr> routersFromPasteboard() { return {}; }
    virtual void selectAPWithBSSID(const QString& /*bssid*/) {}
};
