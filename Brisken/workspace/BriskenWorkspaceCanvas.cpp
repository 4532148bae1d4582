#include "BriskenWorkspaceCanvas.h"

#include "WSPointWithValue.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// How far a press may travel and still count as a click, in viewport pixels.
constexpr double kClickSlop = 4.0;

}

BriskenWorkspaceCanvas::BriskenWorkspaceCanvas(QWidget* parent)
    : ORBriskenMapView(parent)
{
    setObjectName(QStringLiteral("visualizationView"));
    setViewMode(ModeMap);
}

void BriskenWorkspaceCanvas::setActiveSnapshot(const BriskenSurveyZoneSnapshotPtr& snapshot)
{
    snapshot_ = snapshot;
    viewport()->update();
}

void BriskenWorkspaceCanvas::setIsScanning(bool scanning, const QPointF& planPoint)
{
    if (scanning)
        scanMarker_ = planPoint;
    else
        scanMarker_.reset();
    progress_ = 0;
    viewport()->update();
}

void BriskenWorkspaceCanvas::setScanProgress(double percent)
{
    if (!scanMarker_)
        return;
    progress_ = std::clamp(percent, 0.0, 100.0);
    viewport()->update();
}

void BriskenWorkspaceCanvas::scanPointsChanged()
{
    viewport()->update();
}

void BriskenWorkspaceCanvas::paintContent(QPainter& painter, const QRectF& exposed)
{
    ORBriskenMapView::paintContent(painter, exposed);
    paintScanPoints(painter);
    paintScanMarker(painter);
}

void BriskenWorkspaceCanvas::paintScanPoints(QPainter& painter)
{
    const auto snapshot = activeSnapshot();
    if (!snapshot || !mapImage())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = 6.0;
    for (quint64 pathNum = 0; pathNum < snapshot->pathsCount(); ++pathNum) {
        const auto points = snapshot->dataPointsForPathWithNum(pathNum);
        if (!points || points->empty())
            continue;
        QPainterPath path;
        QList<QPointF> centres;
        for (const auto& point : *points) {
            if (!point)
                continue;
            const QPointF view = viewPointFromPlanPoint(planPointFromDataPoint(point->point()));
            centres.append(view);
            if (path.elementCount() == 0)
                path.moveTo(view);
            else
                path.lineTo(view);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 120, 200, 180), 2.0));
        painter.drawPath(path);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(QColor(0, 198, 199));
        for (const QPointF& centre : centres)
            painter.drawEllipse(centre, radius, radius);
    }
    painter.restore();
}

void BriskenWorkspaceCanvas::paintScanMarker(QPainter& painter)
{
    if (!scanMarker_ || !mapImage())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = viewPointFromPlanPoint(*scanMarker_);
    const double radius = 24.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 58, 115, 200));
    painter.drawEllipse(centre, radius + 4, radius + 4);
    // The progress: a white arc growing clockwise from the top.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.drawArc(ring, 90 * 16, -int(progress_ / 100.0 * 360.0 * 16));
    painter.restore();
}

void BriskenWorkspaceCanvas::showWholeMap()
{
    keepFitting_ = true;
    zoomShowAll();
}

void BriskenWorkspaceCanvas::wheelEvent(QWheelEvent* event)
{
    keepFitting_ = false;
    ORBriskenMapView::wheelEvent(event);
}

void BriskenWorkspaceCanvas::keyPressEvent(QKeyEvent* event)
{
    keepFitting_ = false;
    ORBriskenMapView::keyPressEvent(event);
}

void BriskenWorkspaceCanvas::resizeEvent(QResizeEvent* event)
{
    ORBriskenMapView::resizeEvent(event);
    if (keepFitting_)
        zoomShowAll();
}

void BriskenWorkspaceCanvas::showEvent(QShowEvent* event)
{
    ORBriskenMapView::showEvent(event);
    if (keepFitting_)
        zoomShowAll();
}

void BriskenWorkspaceCanvas::mousePressEvent(QMouseEvent* event)
{
    keepFitting_ = false;
    if (event->button() == Qt::LeftButton)
        pressAt_ = event->position();
    ORBriskenMapView::mousePressEvent(event);
}

void BriskenWorkspaceCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<QPointF> press = pressAt_;
    pressAt_.reset();
    const bool scrolled = isScrolled();
    ORBriskenMapView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !press || scrolled || !mapImage())
        return;
    if (QLineF(*press, event->position()).length() > kClickSlop)
        return;
    const QPointF plan = planPointFromViewPoint(viewPointFromViewport(event->position()));
    if (!planRectFromViewRect(mapRect()).contains(plan))
        return;
    Q_EMIT pointClicked(plan);
}
