/*
 * Draws the diagram and lets the user turn its marker. Setters for pattern, range and start angle,
 * and a resize, go through rebuildCurve, which strokes the curve once into an image; painting then
 * only rotates that image by the current angle. Drag and wheel input both end in setAngle, so
 * limits, signal and repaint are handled in one place. Mouse positions have y downwards and the
 * geometry y upwards, with toDiagram converting between them.
 */
#include "ORAntennaDiagramView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace {

const QColor kAntennaPatternColour(0x1E, 0x88, 0xE5);

// The constant is the largest double below 0.5. Adding 0.5 itself to that same value would round
// up to 1, and the text would read 1 instead of 0.
QString antennaDbText(double value)
{
    // Half away from zero, so -25 reads -25 and 12.5 reads 13.
    return QString::number(std::trunc(value + std::copysign(0.49999999999999994, value)), 'f', 0);
}

} // namespace

ORAntennaDiagramView::ORAntennaDiagramView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(120, 100);
    setFocusPolicy(Qt::WheelFocus);
}

// The signal goes out on each call, even when the angle stays the same, so a slot that calls back
// here unconditionally would recurse without end.
void ORAntennaDiagramView::setAngle(double angle)
{
    angle_ = ORAntennaDiagramGeometry::wrappedAngle(angle, minAngle_, maxAngle_);
    emit angleChanged(angle_);
    update();
}

// The current angle is left as it is; new limits take effect at the next setAngle.
void ORAntennaDiagramView::setAngleLimits(double minAngle, double maxAngle)
{
    minAngle_ = minAngle;
    maxAngle_ = maxAngle;
}

void ORAntennaDiagramView::setDiagrammStartAngle(double angle)
{
    // The start angle is part of the curve's points, unlike the marker angle, so changing it needs
    // a rebuild.
    startAngle_ = angle;
    rebuildCurve();
}

void ORAntennaDiagramView::setEditable(bool editable)
{
    editable_ = editable;
    // Ends a drag in progress, so later mouse moves no longer turn the marker.
    dragging_ = false;
    updateCursor();
    update();
}

void ORAntennaDiagramView::setDbRange(double minDbValue, double maxDbValue)
{
    // Stored before the check: the getters report even a range that is not drawn, and
    // setGridStepInDb passes these unrounded values in again.
    minDbValue_ = minDbValue;
    maxDbValue_ = maxDbValue;
    if (maxDbValue_ - minDbValue_ <= 0)
        return;
    range_ = ORAntennaDiagramGeometry::roundedRange(minDbValue_, maxDbValue_, gridStep_);
    rebuildCurve();
}

void ORAntennaDiagramView::setGridStepInDb(double step)
{
    gridStep_ = step > 0 ? step : 10.0;
    setDbRange(minDbValue_, maxDbValue_);
}

void ORAntennaDiagramView::setPatternValues(const QList<double>& values)
{
    pattern_ = values;
    rebuildCurve();
}

// Reads the pattern, the rounded range, the start angle and the widget size, so it must run after
// any of them changes.
void ORAntennaDiagramView::rebuildCurve()
{
    const double r = ORAntennaDiagramGeometry::radius(size());
    curve_ = ORAntennaDiagramGeometry::patternCurve(pattern_, range_, r, startAngle_);
    ++curveBuilds_;
    curveImage_ = QImage();
    if (!curve_.isEmpty()) {
        // A long pattern is thousands of segments: stroking it on every drag step would cost a
        // frame, turning the finished image costs little.
        const double ratio = devicePixelRatioF();
        // The 6 extra units leave 3 on each side for the pen and for a curve that bulges past the
        // rim. A radius of 98 at ratio 2 gives 404 pixels.
        const int side = int(std::ceil((2 * r + 6) * ratio));
        curveImage_ = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        curveImage_.setDevicePixelRatio(ratio);
        curveImage_.fill(Qt::transparent);
        QPainter p(&curveImage_);
        p.setRenderHint(QPainter::Antialiasing);
        // Taken from the rounded-up side, so the curve's origin sits exactly in the middle of the
        // image, the point it is later turned about.
        const double half = side / ratio / 2;
        p.translate(half, half);
        p.scale(1, -1); // undone when the image is drawn in the flipped diagram
        p.setPen(QPen(kAntennaPatternColour, 2));
        p.drawPath(curve_);
    }
    update();
}

// The flip is its own inverse, so markerPosition uses it for the way back to widget coordinates.
QPointF ORAntennaDiagramView::toDiagram(QPointF p) const
{
    return {p.x(), height() - p.y()};
}

QPointF ORAntennaDiagramView::markerPosition() const
{
    const QSizeF s = size();
    const QPointF c = ORAntennaDiagramGeometry::centre(s);
    const double r = ORAntennaDiagramGeometry::radius(s);
    return toDiagram(c + r * QPointF(std::sin(angle_), std::cos(angle_)));
}

void ORAntennaDiagramView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuildCurve();
}

void ORAntennaDiagramView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = size();
    const QPointF c = ORAntennaDiagramGeometry::centre(s);
    const double r = ORAntennaDiagramGeometry::radius(s);
    const QPalette pal = palette();
    QColor grid = pal.color(QPalette::WindowText);
    grid.setAlphaF(0.18);
    QColor secondary = pal.color(QPalette::WindowText);
    secondary.setAlphaF(0.55);
    QColor tertiary = pal.color(QPalette::WindowText);
    tertiary.setAlphaF(0.4);

    // Diagram coordinates have y upwards: flip once here.
    painter.save();
    painter.translate(0, s.height());
    painter.scale(1, -1);

    const double span = range_.maxDb - range_.minDb;
    const double k = span > 0 ? r / span : 0;
    const double step = gridStep_ > 0 ? gridStep_ : 10.0;
    painter.setPen(QPen(grid, 1));
    painter.setBrush(Qt::NoBrush);
    // Rings run from the rim inwards: radius 98 over 10 to -30 dB with step 10 gives 98, 73.5, 49
    // and 24.5. Without the test on k an empty span would leave the ring radius unchanged and the
    // loop endless.
    for (double ring = r; ring > 0 && k > 0; ring -= step * k)
        painter.drawEllipse(c, ring, ring);
    // Spokes stand 30 degrees apart, counted from the marker; the first is the marker's own and is
    // drawn stronger.
    for (int i = 0; i < 12; ++i) {
        const double t = angle_ + i * std::numbers::pi / 6;
        if (i == 0)
            painter.setPen(QPen(secondary, 1));
        else
            painter.setPen(QPen(grid, 1));
        painter.drawLine(c, c + r * QPointF(std::sin(t), std::cos(t)));
    }

    if (!curveImage_.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The transforms reach the image from last to first: it is flipped, turned about its
        // middle, then moved to the centre.
        painter.translate(c);
        // The curve is built for a marker angle of 0; angles grow clockwise with y up.
        painter.rotate(-angle_ * 180 / std::numbers::pi);
        painter.scale(1, -1);
        const double half = curveImage_.width() / curveImage_.devicePixelRatio() / 2;
        painter.drawImage(QRectF(-half, -half, 2 * half, 2 * half), curveImage_);
        painter.restore();
    }
    if (editable_) {
        const QPointF m = c + r * QPointF(std::sin(angle_), std::cos(angle_));
        painter.setPen(QPen(secondary, 1));
        painter.setBrush(secondary);
        painter.drawEllipse(m, dragging_ ? 3.0 : 2.0, dragging_ ? 3.0 : 2.0);
    }
    // Back to y downwards before the labels, which would otherwise come out mirrored.
    painter.restore();

    QFont font = painter.font();
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(tertiary);
    const double x = s.width() - 21;
    // The outer ring's value stands at top and bottom, where the vertical through the centre meets
    // the ring; the centre's value stands halfway.
    painter.drawText(QRectF(x - 4, 6, 25, 13), Qt::AlignRight | Qt::AlignVCenter, antennaDbText(range_.maxDb));
    painter.drawText(QRectF(x - 4, s.height() - 19.5, 25, 13), Qt::AlignRight | Qt::AlignVCenter, antennaDbText(range_.maxDb));
    painter.drawText(QRectF(x - 4, s.height() / 2 - 6.5, 25, 13), Qt::AlignRight | Qt::AlignVCenter,
                     antennaDbText(range_.minDb));
}

void ORAntennaDiagramView::mousePressEvent(QMouseEvent* event)
{
    if (!editable_ || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPointF d = markerPosition() - event->position();
    // A press only takes hold of the marker; the angle stays put until the first move.
    if (std::hypot(d.x(), d.y()) <= ORAntennaDiagramGeometry::kMarkerGrabDistance) {
        dragging_ = true;
        updateCursor();
        update();
    }
}

void ORAntennaDiagramView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return QWidget::mouseMoveEvent(event);
    // Only the direction from the centre counts, so the pointer may leave the ring during a drag.
    setAngle(ORAntennaDiagramGeometry::angleOfPoint(size(), toDiagram(event->position())));
}

void ORAntennaDiagramView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    updateCursor();
    update();
}

void ORAntennaDiagramView::wheelEvent(QWheelEvent* event)
{
    if (!editable_)
        return QWidget::wheelEvent(event);
    // One degree per unit: a mouse notch is 120 eighths of a degree, one unit.
    const double units = event->angleDelta().y() / 120.0;
    // Purely horizontal scrolling has no y part and must not signal a change.
    if (units != 0)
        setAngle(angle_ + units * std::numbers::pi / 180);
    // Accepted even without a turn, so a scrolling parent does not move as well.
    event->accept();
}

void ORAntennaDiagramView::updateCursor()
{
    if (!editable_)
        unsetCursor();
    else
        setCursor(dragging_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}
