// The heat-map canvas's pointer: mouse events and menus handed to the active tool, carrying a
// measurement point to a new place, and the cursor shown over each part of the plan.

#include "ORBriskenVisualizationMenus.h"
#include "ORBriskenVisualizationView.h"
#include "ORShapeEditor.h"

#include "mapcanvas/BriskenMapGeometry.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenNumericPolicy.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

// Both offsets must stay strictly under 1, measured per axis: a release at (10.9, 10.9) after a
// press at (10, 10) is a click, one at (11, 10) is not.
bool ORBriskenVisualizationView::isClickDistance(const QPointF& press, const QPointF& release)
{
    return std::abs(release.x() - press.x()) < 1 && std::abs(release.y() - press.y()) < 1;
}

// The result grows clockwise on screen from straight up and lies in [0, 2π). With the centre at
// (0, 0), a pointer at (0, -10) gives 0 and one at (10, 0) gives π/2; one at (-10, 0) comes out as
// -π/2 and is lifted to 3π/2.
double ORBriskenVisualizationView::directionAngle(const QPointF& centre, const QPointF& pointer)
{
    double a = std::atan2(centre.y() - pointer.y(), centre.x() - pointer.x()) - M_PI / 2;
    if (a < 0)
        a += 2 * M_PI;
    return a;
}

// The index counts within the data points of path 0. If it is out of range or its entry is null,
// the new location keeps its earlier value, although the id is still set.
void ORBriskenVisualizationView::startPointRelocation(qint64 index)
{
    relocatedScanPointId_ = index;
    if (activeSnapshot_) {
        const auto list = activeSnapshot_->dataPointsForPathWithNum(0);
        if (list && index >= 0 && size_t(index) < list->size() && (*list)[size_t(index)])
            relocatedPontNewLocation_ = activeSnapshot_->viewPointFromDataPoint(*(*list)[size_t(index)]);
    }
    if (delegate_)
        delegate_->scanPointStartRelocation();
    layout();
}

void ORBriskenVisualizationView::cancelPointRelocation()
{
    // Read before the id goes back to -1, the mark for no relocation; a cancel with none running
    // then neither tells the delegate nor lays out again.
    const bool running = relocatedScanPointId_ >= 0;
    relocatedScanPointId_ = -1;
    if (running && delegate_)
        delegate_->scanPointFinishRelocation();
    if (running)
        layout();
}

QMenu* ORBriskenVisualizationView::contextMenuForViewPoint(const QPointF& view)
{
    return ORBriskenVisualizationMenus(*this).menuForViewPoint(view);
}

// An empty name also comes back outside the map and, on a measured survey, within the click radius
// of an existing point, where a negative index would mean that no point was hit.
QString ORBriskenVisualizationView::cursorNameForViewPoint(const QPointF& view)
{
    if (!activeSnapshot_ || !mapRect().contains(view))
        return QString();
    const QPointF p = planPointFromViewPoint(view);
    if (mode_ == ModeHeatmap)
        return activeSnapshot_->isPointInBounds(p, display_.isShowDataBeetweenSamples) ? QStringLiteral("mouseValue") : QString();
    if (activeSnapshot_->isPredictive())
        return QStringLiteral("mouseRouter");
    return activeSnapshot_->pointIndexForPointForPathNumHitRadius(p, 0, BriskenNumeric::kPointClickRadius) >= 0 ? QString() : QStringLiteral("mouseScan");
}

// An explicitly set tool comes first, then the shape tools while the shape editor is on, then the
// pointer tool. The choice is made anew on each call, so switching the shape instrument redirects
// the next event without setActiveTool().
BriskenCanvasTool& ORBriskenVisualizationView::activeTool()
{
    if (tool_)
        return *tool_;
    if (shapeEditor_->isCropPathEditingInstrument())
        return shapeEditor_->isEditingFloorCutouts() ? static_cast<BriskenCanvasTool&>(*cutoutEditTool_) : *shapeEditTool_;
    return *pointerTool_;
}

void ORBriskenVisualizationView::setActiveTool(BriskenCanvasTool* tool)
{
    if (tool == tool_)
        return;
    // The old tool has to be fetched before tool_ changes, since activeTool() resolves through it.
    // A null tool hands over to the shape or pointer tool, which is then activated.
    activeTool().deactivate();
    tool_ = tool;
    activeTool().activate();
}

// Goes straight to the base handler; calling mouseReleaseEvent() from a tool would ask the active
// tool again.
void ORBriskenVisualizationView::releaseOnPlan(QMouseEvent* event)
{
    ORBriskenZoneView::mouseReleaseEvent(event);
}

void ORBriskenVisualizationView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (activeTool().press(*event, viewPointFromViewport(event->position()))) {
        event->accept();
        return;
    }
    ORBriskenZoneView::mousePressEvent(event);
}

void ORBriskenVisualizationView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF view = viewPointFromViewport(event->position());
    BriskenCanvasTool& tool = activeTool();
    // With a button held the cursor is left alone, so a drag keeps the one it started with.
    if (event->buttons() == Qt::NoButton)
        if (const auto shape = tool.cursor(view))
            viewport()->setCursor(*shape);
    if (tool.move(*event, view)) {
        event->accept();
        return;
    }
    ORBriskenZoneView::mouseMoveEvent(event);
}

void ORBriskenVisualizationView::mouseReleaseEvent(QMouseEvent* event)
{
    if (activeTool().release(*event, viewPointFromViewport(event->position()))) {
        event->accept();
        return;
    }
    ORBriskenZoneView::mouseReleaseEvent(event);
}

void ORBriskenVisualizationView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (activeTool().doubleClick(*event, viewPointFromViewport(event->position()))) {
        event->accept();
        return;
    }
    ORBriskenZoneView::mouseDoubleClickEvent(event);
}

void ORBriskenVisualizationView::leaveEvent(QEvent* event)
{
    if (delegate_)
        delegate_->mouseExitedFromView();
    ORBriskenZoneView::leaveEvent(event);
}

void ORBriskenVisualizationView::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = activeTool().contextMenu(viewPointFromViewport(QPointF(event->pos())))) {
        // popup() returns at once, so the menu cannot be deleted here and has to delete itself
        // when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        event->accept();
    }
}
