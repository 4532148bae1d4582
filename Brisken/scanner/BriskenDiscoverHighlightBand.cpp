/*
 * Sweeps a translucent gradient strip across the parent widget. A 50 ms timer advances position_
 * and asks for a repaint; paintEvent turns that position into the strip's left edge through
 * bandLeft. Starting rewinds the sweep and raises the widget, stopping halts the timer and hides
 * it, and an event filter on the parent keeps both sizes equal.
 */
#include "BriskenDiscoverHighlightBand.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr double kBandWidth = 400;
constexpr double kStep = 0.0125;
}

BriskenDiscoverHighlightBand::BriskenDiscoverHighlightBand(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("discoverHighlightBand"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] {
        position_ += kStep;
        if (position_ > 1)
            position_ = 0;
        update();
    });
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

double BriskenDiscoverHighlightBand::bandLeft(double position, double width)
{
    // For a width of 1000, position 0 gives -400 and position 1 gives 1400, so near the end of a
    // sweep the strip is already out of sight.
    return position * (width + 2 * kBandWidth) - kBandWidth;
}

void BriskenDiscoverHighlightBand::startShadowAnimation()
{
    position_ = 0;
    timer_.stop();
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    timer_.start();
}

void BriskenDiscoverHighlightBand::stopShadowAnimation()
{
    timer_.stop();
    hide();
}

bool BriskenDiscoverHighlightBand::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base filter lets the event through, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void BriskenDiscoverHighlightBand::paintEvent(QPaintEvent*)
{
    const double left = bandLeft(position_, width());
    QColor centre = palette().color(QPalette::Highlight);
    centre.setAlphaF(0.7f * 0.28f);
    QColor edge = centre;
    // The same colour at zero alpha, so the sides fade without shifting in hue.
    edge.setAlpha(0);
    QLinearGradient gradient(left, 0, left + kBandWidth, 0);
    gradient.setColorAt(0, edge);
    gradient.setColorAt(0.35, centre);
    gradient.setColorAt(0.65, centre);
    gradient.setColorAt(1, edge);
    QPainter painter(this);
    painter.fillRect(QRectF(left, 0, kBandWidth, height()), gradient);
}
