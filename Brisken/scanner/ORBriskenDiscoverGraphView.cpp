/*
 * Draws signal and noise curves for the chosen networks over a window of time and lets the user
 * browse that window. A drag, the wheel and the range slider each put the wanted left edge into
 * interval_.sliderLeft and end in setIsAutoscroll(false), whose updateShownInterval() settles the
 * real span against the model's history and passes it back to the slider. paintEvent() reads that
 * span, builds lines_ from the history under the model's lock and keeps them, so that a later
 * click is matched against what was last painted.
 */
#include "ORBriskenDiscoverGraphView.h"

#include "BriskenFormatting.h"
#include "BriskenGraphPainting.h"
#include "BriskenLocalization.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace signalGeo = BriskenSignalGraphGeometry;

ORBriskenDiscoverGraphView::ORBriskenDiscoverGraphView(BriskenScannerModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("discoverGraphDrawView"));
    setMinimumSize(300, 200);
    slider_ = new ORRangeSlider(this);
    slider_->setObjectName(QStringLiteral("timeRangeSlider"));
    slider_->setDelegate(this);
    slider_->setBackgroundColor(QColor::fromRgbF(0.67f, 0.67f, 0.67f, 0.2f));
    slider_->setKnobColor(QColor::fromRgbF(0.67f, 0.67f, 0.67f));
    slider_->setAltIncrementvalue(signalGeo::timeScale(0).gridStep);
    // Until the first history arrives updateShownInterval() changes nothing, and paintEvent()
    // draws nothing unless maxTime is above minTime. This span lets the empty chart show its grid.
    const double now = double(QDateTime::currentSecsSinceEpoch());
    interval_.maxTime = now;
    interval_.minTime = now - signalGeo::timeScale(0).window();
}

void ORBriskenDiscoverGraphView::setSelectedNetworkBSSIDs(QStringList b) { selected_ = std::move(b); update(); }
void ORBriskenDiscoverGraphView::setActiveNetworkBSSID(const QString& b) { active_ = b; update(); }
// Unlike the two setters above, this asks for no repaint; new colours show with the next one.
void ORBriskenDiscoverGraphView::setColorsDict(QHash<QString, QColor> c) { colours_ = std::move(c); }

void ORBriskenDiscoverGraphView::setTimeScale(int scale)
{
    timeScale_ = std::clamp(scale, 0, 2);
    updateShownInterval();
    if (delegate_)
        delegate_->graphScaleChanged(timeScale_);
    update();
}

// The delegate is told after the flag changes but before the span is worked out again, so
// minTime() and maxTime() read in its callback still give the old span. The recalculation runs
// even when the flag stays the same, because a pan while browsing depends on it.
void ORBriskenDiscoverGraphView::setIsAutoscroll(bool on)
{
    const bool changed = on != autoscroll_;
    autoscroll_ = on;
    if (changed && delegate_)
        delegate_->autoscrollChanged(on);
    updateShownInterval();
    update();
}

void ORBriskenDiscoverGraphView::historyChanged()
{
    updateShownInterval();
    update();
}

bool ORBriskenDiscoverGraphView::isSliderHidden() const
{
    return slider_->isHidden();
}

// The lock is held to the end because dates is a reference into the model. The old sliderLeft and
// sliderRight_ go in and the new ones come out, which carries the browsing position from one
// history change to the next. An empty history leaves span and slider as they were.
void ORBriskenDiscoverGraphView::updateShownInterval()
{
    std::lock_guard guard(model_.lock());
    const QStringList& dates = model_.historyDatesArray();
    if (dates.isEmpty())
        return;
    const double window = signalGeo::timeScale(timeScale_).window();
    interval_ = signalGeo::shownInterval(dates.constLast().toDouble(), dates.constFirst().toDouble(), window, autoscroll_,
                                   interval_.sliderLeft, sliderRight_);
    sliderRight_ = interval_.maxTime;
    // Bounds first: the knob's width and place are kept inside them.
    slider_->setMinValue(interval_.sliderMinimum);
    slider_->setMaxValue(interval_.sliderMaximum);
    slider_->setValueRange(window);
    slider_->setLeftValue(interval_.sliderLeft);
    slider_->setAltIncrementvalue(signalGeo::timeScale(timeScale_).gridStep);
    slider_->setHidden(interval_.sliderHidden);
}

void ORBriskenDiscoverGraphView::valueChangedOnRangeSlider(ORRangeSlider* slider)
{
    // A move of the knob browses: autoscroll ends, the chart shows the knob's window.
    interval_.sliderLeft = slider->leftValue();
    sliderRight_ = slider->rightValue();
    setIsAutoscroll(false);
}

// In chart coordinates, so top() is the lower edge on screen. A widget of 300 by 200 gives a plot
// 198 wide and 117 high, from y 43 to 160, which is 157 up to 40 in widget coordinates.
QRectF ORBriskenDiscoverGraphView::plotRect() const
{
    return QRectF(20, 43, width() - 102, height() - 83);
}

void ORBriskenDiscoverGraphView::resizeEvent(QResizeEvent*)
{
    // Same left edge and width as plotRect(), so the slider lines up with the plot above it.
    slider_->setGeometry(20, height() - 22, std::max(0, width() - 102), 18);
}

void ORBriskenDiscoverGraphView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF g = plotRect();
    if (g.width() <= 0 || g.height() <= 0 || interval_.maxTime <= interval_.minTime)
        return;
    const BriskenGraphPainting::Style style = BriskenGraphPainting::styleOf(*this);
    const QColor& grid = style.grid;
    const QColor& ink = style.ink;
    const QFontMetricsF fm = BriskenGraphPainting::begin(p, style);
    const double sx = g.width() / (interval_.maxTime - interval_.minTime);

    // Time grid with clock labels, taller at midnight with the date.
    const double step = signalGeo::timeScale(timeScale_).gridStep;
    // The first line falls on the first multiple of step after minTime. With a step of 60 and
    // minTime 1000, r is 40 and t starts at 1020, 20 seconds into the plot.
    const double r = std::fmod(interval_.minTime, step);
    double t = interval_.minTime - r + step;
    for (double x = std::floor((step - r) * sx + g.x()); x < g.right(); x += step * sx, t += step) {
        const QDateTime moment = localDateFromUnixTime(std::floor(t));
        const bool midnight = moment.time().hour() == 0 && moment.time().minute() == 0;
        const double top = g.top() + g.height() + (midnight ? 42 : 25);
        p.setPen(QPen(grid, 1));
        p.drawLine(toWidget({std::floor(x) + 0.5, g.y()}), toWidget({std::floor(x) + 0.5, top}));
        const QString label = QLocale().toString(moment.time(), QLocale::ShortFormat);
        // A label that would not fit before the right edge is left out; its grid line stays.
        if (g.right() - x >= fm.horizontalAdvance(label) + 10) {
            p.setPen(ink);
            const QPointF at = toWidget({x + 5, g.top() + g.height() + 25});
            p.drawText(QPointF(at.x(), at.y() - 2), label);
            if (midnight)
                p.drawText(QPointF(at.x(), at.y() - 19), QLocale().toString(moment.date(), QStringLiteral("MMM d")));
        }
    }
    BriskenGraphPainting::drawValueGrid(p, g, [this](const QPointF& c) { return toWidget(c); }, grid, ink, fm);

    // The lines, clipped to the plot, drawn y-up.
    {
        std::lock_guard guard(model_.lock());
        lines_ = signalGeo::buildLines(model_.historyDatesArray(), model_.historyDict(), selected_, g, interval_.minTime,
                                 interval_.maxTime);
    }
    p.save();
    // The clip is set in widget coordinates, so it has to come before the flip below. After the
    // flip chart points are drawn as they are, and text would come out mirrored.
    p.setClipRect(QRectF(toWidget({g.left(), g.top() + g.height()}), g.size()));
    p.translate(0, height());
    p.scale(1, -1);
    auto pathOf = [](const QList<QPointF>& points) {
        QPainterPath path;
        for (qsizetype i = 0; i < points.size(); ++i)
            i == 0 ? path.moveTo(points[i]) : path.lineTo(points[i]);
        return path;
    };
    for (const QString& bssid : selected_) {
        QColor colour = colours_.value(bssid, QColor(120, 120, 120));
        colour.setAlphaF(0.6);
        p.setPen(QPen(colour, 2));
        p.drawPath(pathOf(lines_.signal.value(bssid)));
        // The dash pattern counts in pen widths: 2 pixels drawn, 2 left open. Flat caps keep the
        // gaps, which square caps would fill.
        QPen dashed(colour, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
        dashed.setDashPattern({1, 1});
        p.setPen(dashed);
        p.drawPath(pathOf(lines_.noise.value(bssid)));
    }
    // Painted last, so the highlighted network lies over the others. The band runs along the
    // signal line and back along the noise line, hence the reverse walk.
    if (lines_.signal.contains(active_) && selected_.contains(active_)) {
        const QColor colour = colours_.value(active_, QColor(120, 120, 120));
        const QList<QPointF> signal = lines_.signal.value(active_);
        QList<QPointF> noise = lines_.noise.value(active_);
        QPainterPath band = pathOf(signal);
        for (auto it = noise.crbegin(); it != noise.crend(); ++it)
            band.lineTo(*it);
        band.closeSubpath();
        p.fillPath(band, BriskenGraphPainting::fadingGradient(colour, g.top() + g.height(), g.y(), 0.25, 0));
        p.setPen(QPen(colour, 2));
        p.drawPath(pathOf(signal));
    }
    p.restore();
}

// Positive seconds go back in time. On a plot 198 pixels wide showing 300 seconds, a drag of 66
// pixels to the right moves the window 100 seconds into the past.
void ORBriskenDiscoverGraphView::panBySeconds(double seconds)
{
    if (std::fabs(seconds) < 0.001)
        return;
    interval_.sliderLeft -= seconds;
    sliderRight_ = interval_.sliderLeft + signalGeo::timeScale(timeScale_).window();
    setIsAutoscroll(false);
}

void ORBriskenDiscoverGraphView::pressAt(const QPointF& at)
{
    pressed_ = at;
    dragged_ = false;
}

void ORBriskenDiscoverGraphView::dragTo(const QPointF& at)
{
    if (!pressed_)
        return;
    const double dx = at.x() - pressed_->x();
    if (signalGeo::movedEnoughToDrag(*pressed_, at))
        dragged_ = true;
    // The reference point follows the pointer, so the next move pans by its own distance and not
    // again by the whole drag.
    pressed_ = at;
    const QRectF g = plotRect();
    if (g.width() > 0 && interval_.maxTime > interval_.minTime)
        panBySeconds(dx / (g.width() / (interval_.maxTime - interval_.minTime)));
}

void ORBriskenDiscoverGraphView::releaseAt(const QPointF& at)
{
    // A gesture that became a drag picks nothing. The point is turned to chart coordinates because
    // lines_ is stored y-up.
    if (pressed_ && !dragged_) {
        const QString picked = signalGeo::pickLine(lines_.signal, selected_, toChart(at));
        if (delegate_)
            delegate_->selectionChangedToBSSID(picked);
    }
    pressed_.reset();
}

void ORBriskenDiscoverGraphView::mousePressEvent(QMouseEvent* e) { pressAt(e->position()); }
void ORBriskenDiscoverGraphView::mouseMoveEvent(QMouseEvent* e) { dragTo(e->position()); }
void ORBriskenDiscoverGraphView::mouseReleaseEvent(QMouseEvent* e) { releaseAt(e->position()); }

void ORBriskenDiscoverGraphView::wheelEvent(QWheelEvent* e)
{
    double delta = e->pixelDelta().x();
    if (std::fabs(delta) < 0.001) {
        // A mouse wheel pans with its vertical turn; a trackpad's vertical scroll does not.
        if (!e->pixelDelta().isNull())
            return;
        // The angle comes in eighths of a degree. A usual notch of 120 makes 15 degrees, then 150
        // pixels of panning.
        delta = e->angleDelta().y() / 8.0;
        if (std::fabs(delta) < 0.001)
            return;
        delta *= 10;
    }
    const QRectF g = plotRect();
    if (g.width() > 0 && interval_.maxTime > interval_.minTime)
        panBySeconds(delta / (g.width() / (interval_.maxTime - interval_.minTime)));
}
