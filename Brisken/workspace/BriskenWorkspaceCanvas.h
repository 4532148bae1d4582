#pragma once

#include "BriskenCursorValues.h"
#include "geometry/BriskenMapToPixel.h"
#include "heatmapviews/ORBriskenAPMarkers.h"
#include "heatmapviews/ORBriskenVisualizationView.h"
#include "support/BriskenEditCommands.h"

#include <QPointF>

#include <functional>
#include <memory>

// The workspace's canvas: the heat-map canvas with the workspace's answers to it. Mouse and key
// events go to the tool the workspace document chose (setActiveTool); pointer moves feed the
// values under the pointer.
class BriskenWorkspaceCanvas : public ORBriskenVisualizationView, public BriskenEditTarget {
    Q_OBJECT
public:
    explicit BriskenWorkspaceCanvas(QWidget* parent = nullptr);
    ~BriskenWorkspaceCanvas() override;

    // The canvas menu's "Edit Heatmap Area" and "Cutout Editing".
    std::function<void()> beginCropPathEditingHandler;
    std::function<void()> editCutoutHandler;
    // The measured points changed (a point was added, removed or undone).
    void scanPointsChanged();
    bool isScanMarkerShown() const { return isScanMarkerVisible(); }

    // Fits the whole map in the view, and keeps fitting it as the view is shown or resized
    // until the user zooms, pans or clicks.
    void showWholeMap();
    // A zoom the user chose elsewhere (the footer's pop-up) ends the fitting like a wheel turn.
    void stopFittingWholeMap() { keepFitting_ = false; }

    // Map-image point of a data point in metres.
    QPointF planPointFromDataPoint(const QPointF& metres) const
    {
        return BriskenMapToPixel::fromPixelsPerMetre(pixelsPerMeter()).metresToPixels(metres);
    }
    // Access-point markers as the canvas drew them: whether a marker lies under a map-image
    // point, and whether the marker there stands for a snapshot's network.
    bool isAPMarkerAtPlanPoint(const QPointF& planPoint) const;
    bool isAPMarkerForSnapshot(const void* snapshot, const QString& bssid, const QPointF& planPoint) const;
    // Where a map-image point is on the screen (popovers open there).
    QPoint globalPointFromPlanPoint(const QPointF& planPoint) const;
    // The values of the selected networks under the pointer.
    BriskenCursorValueTracker& cursorValues() { return *cursorValues_; }

    // Planned access points: the canvas's access-point requests (menus, marker drags) go to this
    // delegate when set; Edit-menu commands go to the hooks.
    ORBriskenVisualizationViewDelegate* accessPointDelegate = nullptr;
    std::function<bool(BriskenEditCommand command)> canEdit;
    std::function<void(BriskenEditCommand command)> performEdit;
    bool canPerformEditCommand(BriskenEditCommand command) const override { return canEdit && canEdit(command); }
    void performEditCommand(BriskenEditCommand command) override
    {
        if (performEdit)
            performEdit(command);
    }

Q_SIGNALS:
    // The canvas's own menu removed a measured point, or a relocation put one in its new place.
    void pointsEdited();
    // A measured point started or stopped following the pointer (Relocate point, then a click or
    // a cancel).
    void relocationChanged(bool relocating);
    // The canvas's menu: Create Data Point at a map point, Cancel Data Point, Heatmaps, Edit.
    void measureRequested(const QPointF& planPoint);
    void cancelScanRequested();
    void buildHeatmapRequested();
    void editSnapshotRequested();
    // The menu's "Edit zone": the active zone's map and walls in the zone wizard.
    void editZoneRequested();
    // The canvas went to editing (0) or heat-map (1) mode, or its preview was switched.
    void canvasModeChanged(quint64 mode);
    void previewSwitched();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Answers;
    std::unique_ptr<Answers> answers_;
    BriskenCursorValueTracker* cursorValues_;
    bool keepFitting_ = false;
};
