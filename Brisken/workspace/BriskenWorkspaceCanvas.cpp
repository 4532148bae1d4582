/*
 * Adapts the general heat-map view to the workspace. The view calls its delegate, a private
 * Answers object, which turns the calls into signals, optional handlers, cursor-value updates or
 * requests to the access-point delegate. Separately, a flag keeps the whole map fitted through
 * show and resize events until the user acts on the canvas. The point helpers convert between
 * plan, view and screen coordinates for hit tests and popovers.
 */
#include "BriskenWorkspaceCanvas.h"

#include <QKeyEvent>
#include "model/BriskenSurveyZone.h"

#include <QScrollBar>

// Holds only a pointer back to its canvas, which owns it. Being a nested class, it can reach the
// canvas's private cursor tracker.
class BriskenWorkspaceCanvas::Answers : public ORBriskenVisualizationViewDelegate {
public:
    explicit Answers(BriskenWorkspaceCanvas* canvas)
        : canvas_(canvas)
    {
    }
    // Accepts the scan in every case: a signal returns no answer, so a refusal by the receiver
    // cannot be passed back.
    bool scanOnPoint(const QPointF& mapPoint) override
    {
        Q_EMIT canvas_->measureRequested(mapPoint);
        return true;
    }
    void scanPointsChanged() override { Q_EMIT canvas_->pointsEdited(); }
    void scanPointStartRelocation() override { Q_EMIT canvas_->relocationChanged(true); }
    void scanPointFinishRelocation() override { Q_EMIT canvas_->relocationChanged(false); }
    void cancelScan() override { Q_EMIT canvas_->cancelScanRequested(); }
    void buildHeatmap() override { Q_EMIT canvas_->buildHeatmapRequested(); }
    void editSnapshot() override { Q_EMIT canvas_->editSnapshotRequested(); }
    // The zone is dropped, because the signal stands for the active zone.
    void editZone(const std::shared_ptr<BriskenSurveyZone>&) override { Q_EMIT canvas_->editZoneRequested(); }
    void visualizationViewModeChanged(quint64 mode) override { Q_EMIT canvas_->canvasModeChanged(mode); }
    void previewModeChanged() override { Q_EMIT canvas_->previewSwitched(); }
    void mouseMovedToPoint(const QPointF& mapPoint) override { canvas_->cursorValues_->mouseMovedToPoint(mapPoint); }
    void mouseExitedFromView() override { canvas_->cursorValues_->mouseExitedFromView(); }
    void beginCropPathEditing() override
    {
        // Calling an empty std::function throws, so an unset handler makes the menu item do
        // nothing.
        if (canvas_->beginCropPathEditingHandler)
            canvas_->beginCropPathEditingHandler();
    }
    void editCutoutForFloor() override
    {
        if (canvas_->editCutoutHandler)
            canvas_->editCutoutHandler();
    }
    void apPositionChanged() override { forward([](auto* d) { d->apPositionChanged(); }); }
    void routersChanged() override { forward([](auto* d) { d->routersChanged(); }); }
    void editRouters(const QList<BriskenRouterPtr>& routers, const QPointF& mapPoint) override
    {
        forward([&](auto* d) { d->editRouters(routers, mapPoint); });
    }
    void addRoutersToPasteboard(const QList<BriskenRouterPtr>& routers) override
    {
        forward([&](auto* d) { d->addRoutersToPasteboard(routers); });
    }
    void removeRouters(const QList<BriskenRouterPtr>& routers) override { forward([&](auto* d) { d->removeRouters(routers); }); }
    void addRoutersCopy(const QList<BriskenRouterPtr>& routers, const QPointF& position) override
    {
        forward([&](auto* d) { d->addRoutersCopy(routers, position); });
    }
    QList<BriskenRouterPtr> routersFromPasteboard() override
    {
        // Written out because forward() returns nothing; without a delegate the pasteboard counts
        // as empty.
        return canvas_->accessPointDelegate ? canvas_->accessPointDelegate->routersFromPasteboard() : QList<BriskenRouterPtr>();
    }
    void selectAPWithBSSID(const QString& bssid) override { forward([&](auto* d) { d->selectAPWithBSSID(bssid); }); }

private:
    // Reads the delegate at each call, so it can be set or cleared at any time. A request made
    // without one is dropped.
    template <class Call>
    void forward(Call call)
    {
        if (canvas_->accessPointDelegate)
            call(canvas_->accessPointDelegate);
    }

    BriskenWorkspaceCanvas* canvas_;
};

// The tracker has the canvas as its QObject parent and is deleted with it. The delegate is set in
// the body, when both members it relies on exist.
BriskenWorkspaceCanvas::BriskenWorkspaceCanvas(QWidget* parent)
    : ORBriskenVisualizationView(parent)
    , answers_(std::make_unique<Answers>(this))
    , cursorValues_(new BriskenCursorValueTracker(this, this))
{
    setObjectName(QStringLiteral("visualizationView"));
    setDelegate(answers_.get());
}

BriskenWorkspaceCanvas::~BriskenWorkspaceCanvas()
{
    // The base class destructor runs after `answers_` is destroyed, so the base must let go of the
    // pointer here.
    setDelegate(nullptr);
}

void BriskenWorkspaceCanvas::scanPointsChanged()
{
    layout();
}

void BriskenWorkspaceCanvas::showWholeMap()
{
    // Set as well as fitting at once, because a canvas not yet shown may still have another size;
    // showEvent and resizeEvent then fit again.
    keepFitting_ = true;
    zoomShowAll();
}

void BriskenWorkspaceCanvas::wheelEvent(QWheelEvent* event)
{
    // Cleared before the base handles the event, so a resize during the zoom does not fit the map
    // again and undo it.
    keepFitting_ = false;
    ORBriskenVisualizationView::wheelEvent(event);
}

void BriskenWorkspaceCanvas::keyPressEvent(QKeyEvent* event)
{
    // Any key that arrives here ends the fitting, whether or not it moves the map.
    keepFitting_ = false;
    ORBriskenVisualizationView::keyPressEvent(event);
}

void BriskenWorkspaceCanvas::mousePressEvent(QMouseEvent* event)
{
    keepFitting_ = false;
    ORBriskenVisualizationView::mousePressEvent(event);
}

void BriskenWorkspaceCanvas::resizeEvent(QResizeEvent* event)
{
    // The base goes first so that the fit is worked out after it has handled the new size.
    ORBriskenVisualizationView::resizeEvent(event);
    if (keepFitting_)
        zoomShowAll();
}

void BriskenWorkspaceCanvas::showEvent(QShowEvent* event)
{
    ORBriskenVisualizationView::showEvent(event);
    if (keepFitting_)
        zoomShowAll();
}

// The hit tests ask the markers as the canvas last laid them out and drew them, so a click on a
// drawn marker always finds it (highlight, drag and zoom included).
bool BriskenWorkspaceCanvas::isAPMarkerAtPlanPoint(const QPointF& planPoint) const
{
    // Markers are laid out in view coordinates, so the plan point is converted before the test.
    return apMarkers().markerAtPoint(viewPointFromPlanPoint(planPoint)) != nullptr;
}

bool BriskenWorkspaceCanvas::isAPMarkerForSnapshot(const void* snapshot, const QString& bssid, const QPointF& planPoint) const
{
    return apMarkers().isAPMarkerRepresentedAtPoint(snapshot, bssid, viewPointFromPlanPoint(planPoint));
}

QPoint BriskenWorkspaceCanvas::globalPointFromPlanPoint(const QPointF& planPoint) const
{
    // Subtracting the view point of the viewport's corner removes the scrolling. With the corner
    // at (200, 100), the view point (250, 130) lies at (50, 30) in the viewport.
    const QPointF inViewport = viewPointFromPlanPoint(planPoint) - viewPointFromViewport(QPointF());
    return viewport()->mapToGlobal(inViewport.toPoint());
}
