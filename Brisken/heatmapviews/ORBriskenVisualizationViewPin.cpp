// The pin of a running measurement: its frames (measuring, and the speed-test phase), the progress
// ring, and the animation that grows it out of its point and shrinks it back.

#include "ORBriskenVisualizationView.h"

#include <QDateTime>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The pin in its own points: a head of 22 round a centre 29 above the tip, the tip at the bottom
// centre. Frames are drawn at twice the resolution for high-density screens.
constexpr QSizeF kPinSize(28, 44);
constexpr QPointF kPinHeadCentre(14, 15);
constexpr double kPinRingRadius = 6;
constexpr double kPinPixelRatio = 2;
constexpr int kMeasuringFrames = 4;
constexpr int kSpeedTestFrames = 12;
constexpr double kMeasuringFramesPerSecond = 2;
constexpr double kSpeedTestFramesPerSecond = 8;
constexpr double kPinGrowSeconds = 0.5;

QPainterPath pinOutline()
{
    const QPointF tip(kPinSize.width() / 2, kPinSize.height());
    QPainterPath pin;
    pin.moveTo(tip);
    pin.lineTo(tip + QPointF(-7, -18));
    pin.arcTo(QRectF(tip.x() - 11, tip.y() - 40, 22, 22), 215, -250);
    pin.closeSubpath();
    return pin;
}

QImage blankPin()
{
    QImage image((kPinSize * kPinPixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPinPixelRatio);
    image.fill(Qt::transparent);
    return image;
}

void paintPinBody(QPainter& painter, const QColor& fill)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(fill);
    painter.drawPath(pinOutline());
}

// Measuring: a white dot in the head that breathes over the four frames.
const std::array<QImage, kMeasuringFrames>& measuringFrames()
{
    static const std::array<QImage, kMeasuringFrames> frames = [] {
        std::array<QImage, kMeasuringFrames> made;
        const double radii[kMeasuringFrames] = { 2.0, 2.8, 3.6, 2.8 };
        for (int i = 0; i < kMeasuringFrames; ++i) {
            made[size_t(i)] = blankPin();
            QPainter painter(&made[size_t(i)]);
            paintPinBody(painter, ORBriskenVisualizationView::scanPointCoverageColor());
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(kPinHeadCentre, radii[i], radii[i]);
        }
        return made;
    }();
    return frames;
}

// Speed test: a quarter arc turning round the head, one twelfth of a turn per frame, on a darker
// pin so that the phase reads at a glance.
const std::array<QImage, kSpeedTestFrames>& speedTestFrames()
{
    static const std::array<QImage, kSpeedTestFrames> frames = [] {
        std::array<QImage, kSpeedTestFrames> made;
        const QRectF circle(kPinHeadCentre.x() - kPinRingRadius, kPinHeadCentre.y() - kPinRingRadius, 2 * kPinRingRadius,
                            2 * kPinRingRadius);
        for (int i = 0; i < kSpeedTestFrames; ++i) {
            made[size_t(i)] = blankPin();
            QPainter painter(&made[size_t(i)]);
            paintPinBody(painter, QColor(0, 64, 191));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(255, 255, 255, 90), 2));
            painter.drawEllipse(circle);
            painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
            // Clockwise from twelve o'clock; Qt's angles turn the other way, in sixteenths.
            painter.drawArc(circle, int((90 - 30 * i) * 16), -90 * 16);
        }
        return made;
    }();
    return frames;
}

// The progress ring: from nine o'clock clockwise, as far as the measurement has come.
QPainterPath progressRing(const QPointF& centre, double percent)
{
    const QRectF circle(centre.x() - kPinRingRadius, centre.y() - kPinRingRadius, 2 * kPinRingRadius, 2 * kPinRingRadius);
    QPainterPath arc;
    arc.arcMoveTo(circle, 180);
    arc.arcTo(circle, 180, -3.6 * std::clamp(percent, 0.0, 100.0));
    return arc;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

QImage ORBriskenVisualizationView::scanPinFrame(double seconds, double percent, bool activeScanning)
{
    const double t = std::max(0.0, seconds);
    if (activeScanning)
        return speedTestFrames()[size_t(qint64(std::floor(t * kSpeedTestFramesPerSecond)) % kSpeedTestFrames)];
    const QImage& plain = measuringFrames()[size_t(qint64(std::floor(t * kMeasuringFramesPerSecond)) % kMeasuringFrames)];
    if (percent <= 0)
        return plain;
    QImage frame = plain.copy();
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(progressRing(kPinHeadCentre, percent));
    }
    return frame;
}

QImage ORBriskenVisualizationView::imageForScanProgress(double percent) const
{
    return scanPinFrame((nowMs() - scanPhaseStartMs_) / 1000.0, percent, isActiveScanning_);
}

void ORBriskenVisualizationView::setIsActiveScanning(bool active)
{
    isActiveScanning_ = active;
    scanPhaseStartMs_ = nowMs();
    scanProgress_ = 0;
    layoutScanMarker();
    viewport()->update();
}

void ORBriskenVisualizationView::advanceScanPin()
{
    const double elapsed = (nowMs() - scanPinScaleStartMs_) / 1000.0;
    const double step = std::clamp(elapsed / kPinGrowSeconds, 0.0, 1.0);
    scanPinScale_ = scanPinGrowing_ ? step : 1.0 - step;
    if (!isScanMarkerVisible_ && scanPinScale_ <= 0)
        scanPinTimer_.stop();
    const QImage previous = scanPinImage_;
    layoutScanMarker();
    // Only the pin changes between frames: repaint its place, not the canvas.
    if (const auto* marker = layers_.find(QStringLiteral("scanMarker"))) {
        const QRectF area = QRectF(viewPointFromPlanPoint(scanPoint_) - QPointF(kPinSize.width(), kPinSize.height() + 4),
                                   QSizeF(kPinSize.width() * 2, kPinSize.height() + 8));
        if (scanPinImage_.cacheKey() != previous.cacheKey() || !marker->hidden || scanPinScale_ <= 0)
            viewport()->update(area.translated(-scrollOffset()).toAlignedRect());
    }
}

void ORBriskenVisualizationView::layoutScanMarker()
{
    auto* marker = layers_.find(QStringLiteral("scanMarker"));
    auto* ring = layers_.find(QStringLiteral("scanMarkerRing"));
    if (!marker || !ring)
        return;
    const QPointF v = viewPointFromPlanPoint(scanPoint_);
    marker->hidden = scanPinScale_ <= 0 && !isScanMarkerVisible_;
    if (!marker->hidden) {
        // Measuring frames are drawn without the ring; the ring is its own layer so it stays
        // sharp and follows every progress report at once.
        const double t = (nowMs() - scanPhaseStartMs_) / 1000.0;
        scanPinImage_ = scanPinFrame(t, 0, isActiveScanning_);
        const double s = isScanMarkerVisible_ && scanPinScale_ <= 0 ? 0.0 : scanPinScale_;
        marker->image = scanPinImage_;
        marker->bounds = QRectF(v.x() - kPinSize.width() * s / 2, v.y() - kPinSize.height() * s, kPinSize.width() * s,
                                kPinSize.height() * s);
    } else {
        scanPinImage_ = QImage();
        marker->image = QImage();
    }
    ring->hidden = !isScanMarkerVisible_ || isActiveScanning_ || scanProgress_ <= 0;
    if (!ring->hidden)
        ring->path = progressRing(v - QPointF(0, kPinSize.height() - kPinHeadCentre.y()), scanProgress_);
}
