#pragma once

#include "BriskenSurveyZoneSnapshot.h"
#include "mapcanvas/ORBriskenMapView.h"

#include <QPointF>

#include <optional>

// The workspace's canvas until the heat-map canvas takes its place: the active zone's map and
// walls with the measured points of the active snapshot, the path between them and the marker
// of a running measurement. A press and release without panning is a click, reported with its
// map-image point; what a click does is the workspace's decision.
class BriskenWorkspaceCanvas : public ORBriskenMapView {
    Q_OBJECT
public:
    explicit BriskenWorkspaceCanvas(QWidget* parent = nullptr);

    BriskenSurveyZoneSnapshotPtr activeSnapshot() const { return snapshot_.lock(); }
    void setActiveSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot);
    // Shows (or hides) the measurement marker at a map-image point.
    void setIsScanning(bool scanning, const QPointF& planPoint);
    bool isScanMarkerShown() const { return scanMarker_.has_value(); }
    // 0 to 100; ignored while the marker is hidden.
    void setScanProgress(double percent);
    double scanProgress() const { return progress_; }
    // The measured points changed (a point was added, removed or undone).
    void scanPointsChanged();

    // Fits the whole map in the view, and keeps fitting it as the view is shown or resized
    // until the user zooms, pans or clicks.
    void showWholeMap();

    // Map-image point of a data point in metres.
    QPointF planPointFromDataPoint(const QPointF& metres) const { return metres * pixelsPerMeter(); }

Q_SIGNALS:
    // A click without drag, in map-image pixels, with its viewport point.
    void pointClicked(const QPointF& planPoint);

protected:
    void paintContent(QPainter& painter, const QRectF& exposed) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintScanPoints(QPainter& painter);
    void paintScanMarker(QPainter& painter);

    std::weak_ptr<BriskenSurveyZoneSnapshot> snapshot_;
    std::optional<QPointF> scanMarker_;
    std::optional<QPointF> pressAt_;
    double progress_ = 0;
    bool keepFitting_ = false;
};
