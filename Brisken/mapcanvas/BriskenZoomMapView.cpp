/*
 * Shows one map image in a scroll area, with a ruler along the top and one along the left. A
 * single geometry object holds image size, zoom and viewport size; scroll bar ranges, rulers and
 * painting are derived from it, so it has to be current before they are. Wheel, keys and gestures
 * end in zoomToAbsoluteScale, which updates geometry and bars, restores the scroll position, then
 * calls the subclass hook and emits the signals. Dragging moves the scroll bars, whose changes
 * come back through scrollContentsBy. Painting runs in document coordinates: background and map
 * tiles first, then the subclass's content.
 */
#include "BriskenZoomMapView.h"

#include "platform/BriskenMapImage.h"
#include "utilities/BriskenLocalization.h"
#include "controls/ORSplitViewDelegate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLocale>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

// ---------------------------------------------------------------- ruler

BriskenMapRuler::BriskenMapRuler(Qt::Orientation orientation, BriskenZoomMapView* view)
    : QWidget(view)
    , orientation_(orientation)
    , view_(view)
{
    // paintEvent fills the whole rectangle first, so Qt need not erase the ruler beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BriskenMapRuler::setMark(double position)
{
    if (position == mark_)
        return;
    mark_ = position;
    update();
}

// The rulers begin where the viewport begins, so a map edge at 100 in the document with the view
// scrolled by 30 gives 70. The result turns negative once the map's edge is scrolled out of sight.
double BriskenMapRuler::origin() const
{
    const QRectF map = view_->mapRect();
    const QPointF scroll = view_->scrollOffset();
    // The ruler starts where the viewport starts.
    return orientation_ == Qt::Horizontal ? map.x() - scroll.x() : map.y() - scroll.y();
}

double BriskenMapRuler::pointsPerUnit() const
{
    return view_->mapGeometry().rulerPointsPerUnit(view_->isMetrics());
}

QList<QPair<double, QString>> BriskenMapRuler::labels() const
{
    QList<QPair<double, QString>> result;
    const double perUnit = pointsPerUnit();
    // Written as a negation so that NaN is turned away along with zero and negative values; the
    // divisions below rely on it.
    if (!(perUnit > 0) || !view_->mapImage())
        return result;
    const double step = BriskenMapGeometry::rulerLabelStep(perUnit);
    const double length = orientation_ == Qt::Horizontal ? width() : height();
    const double start = origin();
    // Index of the last label at or before the ruler's start. With a step of 5 units at 10 points
    // each and an origin of -120, 120 / 50 = 2.4 gives index 2, at position -20.
    const long first = long(std::floor(-start / (step * perUnit)));
    const long last = long(std::ceil((length - start) / (step * perUnit)));
    const QLocale locale;
    for (long i = first; i <= last; ++i) {
        const double position = start + i * step * perUnit;
        // Labels up to 40 points outside are kept, because a number drawn beside its tick can
        // still reach into the ruler.
        if (position < -40 || position > length + 40)
            continue;
        const double value = i * step;
        const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
        QString text = locale.toString(std::abs(value) < step / 2 ? 0.0 : value, 'f', decimals);
        const QString point = locale.decimalPoint();
        // Zeros are cut only behind a decimal point: "2.0" becomes "2", while "100" keeps its
        // zeros.
        if (text.contains(point)) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(point))
                text.chop(point.size());
        }
        result.append({position, text});
    }
    return result;
}

void BriskenMapRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const bool horizontal = orientation_ == Qt::Horizontal;
    const QColor line = palette().color(QPalette::Mid);
    painter.setPen(line);
    if (horizontal)
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    else
        painter.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
    const double perUnit = pointsPerUnit();
    if (!(perUnit > 0) || !view_->mapImage())
        return;
    const double step = BriskenMapGeometry::rulerLabelStep(perUnit);
    // Ten parts only if the ticks stay at least 5 points apart. Labels 60 points apart give ten
    // parts of 6; labels 40 points apart would give 4, so they get five parts of 8.
    const int subdivisions = step * perUnit / 10 >= 5 ? 10 : 5;
    const double minor = step * perUnit / subdivisions;
    const double start = origin();
    const double length = horizontal ? width() : height();
    const long first = long(std::floor(-start / minor)) - 1;
    const long last = long(std::ceil((length - start) / minor)) + 1;
    painter.setPen(palette().color(QPalette::WindowText));
    for (long i = first; i <= last; ++i) {
        // The half point puts the line on the middle of a pixel rather than on the border between
        // two.
        const double position = std::round(start + i * minor) + 0.5;
        // Ticks and labels() count from the same origin, and a label step is exactly
        // `subdivisions` ticks, so the long ticks fall on the numbers. Negative indexes work too,
        // as only a remainder of zero is tested.
        const double tick = i % subdivisions == 0 ? thickness * 0.55 : (i % (subdivisions / 2) == 0 ? thickness * 0.35 : thickness * 0.2);
        if (horizontal)
            painter.drawLine(QPointF(position, thickness - tick), QPointF(position, thickness));
        else
            painter.drawLine(QPointF(thickness - tick, position), QPointF(thickness, position));
    }
    QFont font = painter.font();
    // A font sized in pixels reports a point size of -1; the lower limit turns that into 6 as
    // well.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.75));
    painter.setFont(font);
    for (const auto& [position, text] : labels()) {
        if (horizontal) {
            painter.drawText(QPointF(position + 3, 10), text);
        } else {
            painter.save();
            // After the turn by -90 degrees the text runs upwards and negative x points down.
            // Starting at minus its width, the number lies below its tick and ends 6 points short
            // of it.
            painter.translate(10, position + 3);
            painter.rotate(-90);
            painter.drawText(QPointF(-painter.fontMetrics().horizontalAdvance(text) - 3, 0), text);
            painter.restore();
        }
    }
    // Drawn last so that the marker stays visible over ticks and numbers.
    if (mark_ >= 0) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        if (horizontal)
            painter.drawLine(QPointF(mark_ + 0.5, 0), QPointF(mark_ + 0.5, height()));
        else
            painter.drawLine(QPointF(0, mark_ + 0.5), QPointF(width(), mark_ + 0.5));
    }
}

// ---------------------------------------------------------------- canvas

BriskenZoomMapView::BriskenZoomMapView(QWidget* parent)
    : OROverlayScrollView(parent)
    , metric_(defaultRulerUnitsAreMetric())
{
    hRuler_ = new BriskenMapRuler(Qt::Horizontal, this);
    vRuler_ = new BriskenMapRuler(Qt::Vertical, this);
    // Without tracking, moves arrive only while a button is held, and the ruler markers would not
    // follow a hovering pointer.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
    setFocusPolicy(Qt::StrongFocus);
    // Needs both rulers to exist; with no map yet it hides them and sets the margins to zero.
    layoutRulers();
}

BriskenZoomMapView::~BriskenZoomMapView() = default;

QColor BriskenZoomMapView::mapBackgroundColor()
{
    return QColor(0xE4, 0xE6, 0xE9);
}

bool BriskenZoomMapView::defaultRulerUnitsAreMetric()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem;
}

QString BriskenZoomMapView::rulerUnitName() const
{
    return metric_ ? localizedString(QStringLiteral("METERS_UNIT_NAME"), QStringLiteral("Meters"))
                   : localizedString(QStringLiteral("FEETS_UNIT_NAME"), QStringLiteral("Feet"));
}

// The same pointer is ignored, so an image altered in place is not picked up here. A null pointer
// clears the map and hides the rulers.
void BriskenZoomMapView::setMapImage(std::shared_ptr<BriskenMapImage> image)
{
    if (image == mapImage_)
        return;
    mapImage_ = std::move(image);
    tiles_.setImage(mapImage_);
    geometry_.imageSize = mapImage_ ? mapImage_->size() : QSizeF();
    // The margins depend on whether there is a map, so they are set before updateScrollBars asks
    // for a new layout.
    layoutRulers();
    updateScrollBars();
    viewport()->update();
}

QPointF BriskenZoomMapView::scrollOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QPointF BriskenZoomMapView::centredPointInDocView() const
{
    return scrollOffset() + QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0);
}

QSizeF BriskenZoomMapView::fullArea() const
{
    const int t = mapImage_ ? BriskenMapRuler::thickness : 0;
    const QRect area = contentsRect();
    return QSizeF(std::max(0, area.width() - t), std::max(0, area.height() - t));
}

void BriskenZoomMapView::updateScrollBars()
{
    // Which scroll bars the zoomed map needs decides the viewport, so both are settled here
    // rather than left to the scroll area's own later layout.
    const QSizeF full = fullArea();
    const double bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    geometry_.viewportSize = full;
    QSizeF document = geometry_.documentSize();
    bool needH = document.width() > full.width(), needV = document.height() > full.height();
    // A bar in one direction takes room from the other. In an area of 800 by 600 with bars of 10,
    // a document of 900 by 600 needs the horizontal bar; that leaves a height of 590, so the
    // vertical one is needed too.
    if (needH && !needV)
        needV = document.height() > full.height() - bar;
    if (needV && !needH)
        needH = document.width() > full.width() - bar;
    const QSizeF visible(std::max(0.0, full.width() - (needV ? bar : 0)), std::max(0.0, full.height() - (needH ? bar : 0)));
    // documentSize is asked again now that the geometry knows the area the bars leave; the ranges
    // come from this second answer.
    geometry_.viewportSize = visible;
    document = geometry_.documentSize();
    // Rounded up so that the last fraction can be reached: a document 1000.3 wide in a view of 790
    // gives a range of 211.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(document.width() - visible.width()))));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(document.height() - visible.height()))));
    horizontalScrollBar()->setPageStep(int(visible.width()));
    verticalScrollBar()->setPageStep(int(visible.height()));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // Let the scroll area show or hide its bars now, so the viewport is the one computed here.
    QEvent relayout(QEvent::LayoutRequest);
    // sendEvent delivers before it returns, which is why the event may live on the stack.
    QCoreApplication::sendEvent(this, &relayout);
}

void BriskenZoomMapView::layoutRulers()
{
    const bool shown = bool(mapImage_);
    const int t = shown ? BriskenMapRuler::thickness : 0;
    setViewportMargins(t, t, 0, 0);
    hRuler_->setVisible(shown);
    vRuler_->setVisible(shown);
    const QRect area = contentsRect();
    // Shifted by the thickness so that position 0 on the ruler matches the viewport's left edge;
    // the vertical ruler does the same downwards. origin() and the markers depend on this.
    hRuler_->setGeometry(area.left() + t, area.top(), std::max(0, area.width() - t), t);
    vRuler_->setGeometry(area.left(), area.top() + t, t, std::max(0, area.height() - t));
    hRuler_->update();
    vRuler_->update();
}

// Every zoom change ends here. The scale is clamped first, so callers may pass any value; without
// a map nothing but a repaint happens and no signal goes out.
void BriskenZoomMapView::zoomToAbsoluteScale(double scale, std::optional<QPointF> pointer)
{
    updateScrollBars();
    if (!geometry_.hasMap()) {
        viewport()->update();
        return;
    }
    // Old geometry and old scroll position are taken together, before the new ranges can clamp the
    // bars. scrollAfterZoom needs both to keep the pointer's place.
    const BriskenMapGeometry before = geometry_;
    const QPointF scrollBefore = scrollOffset();
    geometry_.zoomScale = geometry_.clampedZoomScale(scale);
    updateScrollBars();
    const QPointF scroll = geometry_.scrollAfterZoom(before, scrollBefore, pointer);
    {
        // With the bars' signals blocked, scrollContentsBy does not run, so boundsChanged is not
        // emitted from here for a half-finished zoom. The repaints it would have asked for follow
        // below.
        QSignalBlocker h(horizontalScrollBar()), v(verticalScrollBar());
        horizontalScrollBar()->setValue(int(std::round(scroll.x())));
        verticalScrollBar()->setValue(int(std::round(scroll.y())));
    }
    // The hook runs before the signals, so a subclass has refreshed its copies of the geometry by
    // the time listeners ask.
    mapLayoutChanged();
    Q_EMIT zoomScaleChanged(geometry_.zoomScale);
    Q_EMIT unitsChanged(rulerUnitName());
    hRuler_->update();
    vRuler_->update();
    viewport()->update();
}

void BriskenZoomMapView::zoomWithScale(double factor, std::optional<QPointF> pointer)
{
    if (!mapImage_)
        return;
    const double product = geometry_.zoomScale * factor;
    // A factor of 0 or less, such as a pinch reporting -1, fits the map instead of asking for an
    // impossible scale.
    if (product <= 0)
        zoomShowAll();
    else
        zoomToAbsoluteScale(product, pointer);
}

std::optional<QPointF> BriskenZoomMapView::pointerInViewport() const
{
    const QPointF local = viewport()->mapFromGlobal(QCursor::pos());
    // underMouse also rules out a pointer that is inside the rectangle but over another window.
    // Without a point, the zoom keeps the centre in place.
    if (!viewport()->rect().contains(local.toPoint()) || !viewport()->underMouse())
        return std::nullopt;
    return local;
}

void BriskenZoomMapView::zoomIn()
{
    if (mapImage_)
        zoomWithScale(1.5, pointerInViewport());
}

void BriskenZoomMapView::zoomOut()
{
    // The inverse of zoomIn's 1.5, so one step in and one step out return to the same scale unless
    // a limit was hit.
    if (mapImage_)
        zoomWithScale(2.0 / 3.0, pointerInViewport());
}

void BriskenZoomMapView::zoomShowAll()
{
    updateScrollBars();
    if (!mapImage_) {
        viewport()->update();
        return;
    }
    // Fit the area without scroll bars, so a fitting map does not bring them in.
    BriskenMapGeometry fit = geometry_;
    fit.viewportSize = fullArea();
    zoomToAbsoluteScale(fit.showAllScale(), std::nullopt);
}

void BriskenZoomMapView::changeScale()
{
    if (geometry_.pixelsPerMeter == 0)
        geometry_.pixelsPerMeter = 100;
    // setPixelsPerMeter only stores its value. Zooming to the present scale again is what brings
    // limits, bars, rulers and subclasses into line with it.
    zoomToAbsoluteScale(geometry_.zoomScale, std::nullopt);
}

void BriskenZoomMapView::scrollPointToCentre(const QPointF& viewPoint)
{
    // In a viewport of 600 by 400, centring (500, 400) asks for the scroll position (200, 200),
    // which is then held within the document.
    const QPointF target = geometry_.clampedScroll(viewPoint - QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
    horizontalScrollBar()->setValue(int(std::round(target.x())));
    verticalScrollBar()->setValue(int(std::round(target.y())));
}

void BriskenZoomMapView::setRulerUnits(bool metric)
{
    metric_ = metric;
    hRuler_->update();
    vRuler_->update();
    Q_EMIT unitsChanged(rulerUnitName());
    viewport()->update();
}

void BriskenZoomMapView::paintContent(QPainter&, const QRectF&) {}

void BriskenZoomMapView::leaveMapTilesAway()
{
    mapTilesAway_ = true;
}

void BriskenZoomMapView::makeMapTilesAway(std::vector<BriskenMapTileCache::TileJob> jobs)
{
    // The null images count as not made. Once the last is answered, the flag drops and the next
    // paint makes the tiles itself.
    for (const auto& job : jobs)
        keepMapTile(job, QImage());
}

// Has to run in the widget's thread, as it changes the tile cache and asks for a repaint without
// any lock. The key goes even when the tile is not kept, so that it can be asked for again.
void BriskenZoomMapView::keepMapTile(const BriskenMapTileCache::TileJob& job, const QImage& tile)
{
    mapTilesOnTheWay_.remove(job.key);
    if (tiles_.keep(job, tile))
        ++mapTilesMadeAway_;
    if (mapTilesOnTheWay_.isEmpty())
        mapTilesAway_ = false;
    viewport()->update();
}

void BriskenZoomMapView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (!mapImage_) {
        painter.fillRect(event->rect(), mapBackgroundColor());
        return;
    }
    const QPointF scroll = scrollOffset();
    // From here on the painter works in document coordinates, and the exposed rectangle is moved
    // to match: scrolled by 300, viewport x 0 is document x 300.
    painter.translate(-scroll);
    const QRectF exposed = QRectF(event->rect()).translated(scroll);
    paintBackground(painter, exposed);
    paintContent(painter, exposed);
}

void BriskenZoomMapView::paintBackground(QPainter& painter, const QRectF& exposed)
{
    painter.fillRect(exposed, mapBackgroundColor());
    const QRectF map = geometry_.mapRect();
    std::vector<BriskenMapTileCache::TileJob> leftOut;
    if (drawsMapImage())
        tiles_.draw(painter, map, exposed, viewport()->devicePixelRatioF(), mapTilesAway_ ? &leftOut : nullptr);
    else
        painter.fillRect(map, Qt::white);
    // All keys are entered before the jobs are handed over. An answer given at once from inside
    // makeMapTilesAway therefore cannot empty the set, and end the waiting, too early.
    std::vector<BriskenMapTileCache::TileJob> due;
    for (auto& job : leftOut)
        if (!mapTilesOnTheWay_.contains(job.key)) {
            mapTilesOnTheWay_.insert(job.key);
            due.push_back(std::move(job));
        }
    // Nothing left out and nothing on the way: the map shows whole, and paints make their tiles again.
    if (!due.empty())
        makeMapTilesAway(std::move(due));
    else if (mapTilesOnTheWay_.isEmpty())
        mapTilesAway_ = false;
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width outwards, so the border lies around the map rather than over its edge.
    painter.drawRect(map.adjusted(-0.25, -0.25, 0.25, 0.25));
}

void BriskenZoomMapView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRulers();
    // The zoom is kept; the map is centred in the new area again.
    zoomToAbsoluteScale(geometry_.zoomScale, std::nullopt);
}

void BriskenZoomMapView::scrollContentsBy(int, int)
{
    // The deltas are not used: everything is repainted at the new offset instead of moving pixels
    // already drawn.
    viewport()->update();
    hRuler_->update();
    vRuler_->update();
    Q_EMIT boundsChanged();
}

void BriskenZoomMapView::wheelEvent(QWheelEvent* event)
{
    // A mouse wheel (no pixel deltas) or any wheel with Ctrl zooms; a touchpad scrolls.
    const bool zoom = (event->modifiers() & Qt::ControlModifier) || event->pixelDelta().isNull();
    if (!zoom || !mapImage_) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // 120 is one notch of an ordinary wheel; finer wheels give fractions. A purely sideways turn
    // gives 0 and is accepted without zooming.
    const double deltaY = event->angleDelta().y() / 120.0;
    if (deltaY != 0)
        zoomWithScale(BriskenMapGeometry::wheelZoomFactor(deltaY), event->position());
    event->accept();
}

// Returns true for a zoom key even without a map, where zoomIn and zoomOut do nothing.
bool BriskenZoomMapView::handleZoomKey(QKeyEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        zoomIn();
        return true;
    case Qt::Key_Minus:
        zoomOut();
        return true;
    case Qt::Key_0:
        zoomShowAll();
        return true;
    default:
        return false;
    }
}

void BriskenZoomMapView::keyPressEvent(QKeyEvent* event)
{
    if (handleZoomKey(event)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool BriskenZoomMapView::event(QEvent* event)
{
    // While focused the canvas keeps its zoom keys from the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt send the key as an ordinary press, which then reaches
        // handleZoomKey. The two key lists have to stay the same.
        if ((key->modifiers() & Qt::ControlModifier)
            && (key->key() == Qt::Key_Equal || key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus || key->key() == Qt::Key_0)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool BriskenZoomMapView::viewportEvent(QEvent* event)
{
    // Moving from the viewport onto a ruler leaves the viewport but not the whole widget, so
    // leaveEvent alone would keep a stale marker.
    if (event->type() == QEvent::Leave) {
        hRuler_->setMark(-1);
        vRuler_->setMark(-1);
    }
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a change, not a factor: 0.1 means a zoom by 1.1.
            zoomWithScale(gesture->value() + 1.0, gesture->position());
            return true;
        }
        if (gesture->gestureType() == Qt::SmartZoomNativeGesture) {
            if (geometry_.smartMagnifyShowsAll())
                zoomShowAll();
            else
                zoomToAbsoluteScale(1.0, gesture->position());
            return true;
        }
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void BriskenZoomMapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        isScrolled_ = false;
        // Global coordinates do not shift when the content scrolls under the pointer. A subclass
        // that keeps a press to itself leaves the anchor unset, and so no pan starts.
        panAnchor_ = event->globalPosition();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void BriskenZoomMapView::mouseMoveEvent(QMouseEvent* event)
{
    updateRulerMarks(event->position());
    if (panAnchor_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF delta = *panAnchor_ - event->globalPosition();
        if (std::abs(delta.x()) >= 1 || std::abs(delta.y()) >= 1)
            isScrolled_ = true;
        // The map follows the hand: 10 points to the right take a bar from 200 to 190. The anchor
        // then moves along, so each event adds only its own step.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::round(delta.x())));
        verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::round(delta.y())));
        panAnchor_ = event->globalPosition();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void BriskenZoomMapView::mouseReleaseEvent(QMouseEvent* event)
{
    // isScrolled_ is left as it is, so that release handlers can still read it; the next left
    // press handled here clears it.
    panAnchor_.reset();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void BriskenZoomMapView::leaveEvent(QEvent* event)
{
    hRuler_->setMark(-1);
    vRuler_->setMark(-1);
    QAbstractScrollArea::leaveEvent(event);
}

void BriskenZoomMapView::updateRulerMarks(const QPointF& p)
{
    hRuler_->setMark(p.x());
    vRuler_->setMark(p.y());
}
