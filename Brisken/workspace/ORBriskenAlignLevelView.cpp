/*
 * Lays one level's picture, half transparent, over the map of the active zone and lets the user
 * shift it. The state everything turns on is the align point: the aligning level's top-left
 * corner, in metres from the base level's. Dragging and arrow keys move it live and record a
 * single step at the end through moveAlignPointToPoint, which the align commands call directly.
 * Steps are recorded only while historyActive_ is set, as resetAlignUndoHistory does. Each change
 * of the point is followed by relayout, which adapts the smallest zoom and repaints.
 */
#include "ORBriskenAlignLevelView.h"

#include "model/BriskenSurveyZone.h"
#include "platform/BriskenMapImage.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool isAlignUndoKey(const QKeyEvent* event)
{
    // Shift is not excluded, so redo matches as well; keyPressEvent tells the two apart. On macOS
    // Qt reports the Command key as ControlModifier.
    return event->key() == Qt::Key_Z && (event->modifiers() & Qt::ControlModifier);
}

}

ORBriskenAlignLevelView::ORBriskenAlignLevelView(QWidget* parent)
    : ORBriskenZoneView(parent)
{
    setObjectName(QStringLiteral("viewAlignLevels"));
    setFocusPolicy(Qt::StrongFocus);
}

ORBriskenAlignLevelView::~ORBriskenAlignLevelView()
{
    delegate_ = nullptr;
    history_.clear();
    // The overlay holds a raw pointer to the aligning zone, so it goes before the zone is
    // released.
    aligningTiles_.setOverlay(nullptr);
    aligningTiles_.setImage(nullptr);
    aligningZone_.reset();
}

void ORBriskenAlignLevelView::setAligningZone(std::shared_ptr<BriskenSurveyZone> zone)
{
    // The old overlay still points into the previous zone until the refresh replaces it, so
    // nothing may paint between these two lines. The align point and the history stay as they are.
    aligningZone_ = std::move(zone);
    refreshAlignedPicture();
}

void ORBriskenAlignLevelView::setAlignPoint(const QPointF& metres)
{
    // The caller's offset is taken as given: it is not clamped, makes no undo step and is not
    // reported to the delegate.
    alignPoint_.set(metres);
    relayout();
}

void ORBriskenAlignLevelView::setIsShowMap(bool show)
{
    ORBriskenZoneView::setIsShowMap(show);
    // The aligning level has tiles of its own, so the base class's switch does not reach them; the
    // same holds for the walls below.
    refreshAlignedPicture();
}

void ORBriskenAlignLevelView::setIsShowWalls(bool show)
{
    ORBriskenZoneView::setIsShowWalls(show);
    refreshAlignedPicture();
}

void ORBriskenAlignLevelView::refreshAlignedPicture()
{
    const auto zone = aligningZone_;
    aligningTiles_.setImage(zone ? zone->mapImage() : nullptr);
    std::function<void(QPainter&)> walls;
    if (zone && isShowWalls()) {
        // The tiles live no longer than the zone is set: a new zone replaces the overlay.
        BriskenSurveyZone* raw = zone.get();
        walls = [raw](QPainter& painter) { raw->drawWallsWithScale(painter, raw->mapToPixel().pixelsPerMetre()); };
    }
    aligningTiles_.setOverlay(std::move(walls), isShowMap());
    relayout();
}

QSizeF ORBriskenAlignLevelView::baseSize() const
{
    const auto zone = activeZone();
    return zone ? zone->size() : QSizeF();
}

QSizeF ORBriskenAlignLevelView::aligningSize() const
{
    return aligningZone_ ? aligningZone_->size() : QSizeF();
}

QPointF ORBriskenAlignLevelView::validatedPointFromPoint(const QPointF& metres) const
{
    const QSizeF b = baseSize(), a = aligningSize();
    // With either level missing there are no limits to apply, so the point passes unchanged.
    if (b.isEmpty() || a.isEmpty())
        return metres;
    auto clamp = [](double value, double base, double aligning) {
        // With a base 20 m wide and an aligning level 10 m wide, x runs from minimumOverlap - 10
        // to 20 - minimumOverlap, so the two always share a strip. For levels so small that the
        // limits cross, the upper one wins; std::clamp would be undefined there.
        return std::min(std::max(value, minimumOverlap - aligning), base - minimumOverlap);
    };
    return QPointF(clamp(metres.x(), b.width(), a.width()), clamp(metres.y(), b.height(), a.height()));
}

// The live part of a key movement: it neither records a step nor tells the delegate.
// finishKeyboardMovement does both later.
void ORBriskenAlignLevelView::applyAlignPoint(const QPointF& metres)
{
    const QPointF clamped = validatedPointFromPoint(metres);
    if (clamped == alignPoint())
        return;
    alignPoint_.set(clamped);
    relayout();
}

// `from` is the point undo should return to, not necessarily the current one. After a drag from
// (0, 0) to (3, 1) the view already stands at (3, 1); the call then only records (0, 0) and
// reports. Equal points after clamping leave history and view alone.
void ORBriskenAlignLevelView::moveAlignPointToPoint(const QPointF& to, const QPointF& from)
{
    const QPointF target = validatedPointFromPoint(to);
    const QPointF previous = validatedPointFromPoint(from);
    if (target == previous)
        return;
    if (historyActive_)
        history_.push(previous);
    alignPoint_.set(target);
    relayout();
    tellDelegate();
}

void ORBriskenAlignLevelView::restoreAlignPoint(bool back)
{
    const QPointF* next = back ? history_.nextUndo() : history_.nextRedo();
    if (!next)
        return;
    // Clamped again, because the limits follow the levels' present sizes, which may differ from
    // those at recording. The value is copied before the history is changed below.
    const QPointF stored = validatedPointFromPoint(*next);
    const QPointF current = alignPoint();
    if (stored == current) {
        // A step that would not move the level is used up without one the other way.
        if (back)
            history_.dropNextUndo();
        else
            history_.dropNextRedo();
        return;
    }
    if (back)
        history_.undoFrom(current);
    else
        history_.redoFrom(current);
    alignPoint_.set(stored);
    relayout();
}

void ORBriskenAlignLevelView::resetAlignUndoHistory()
{
    // A key movement under way is forgotten as a step, though the offset it reached stays.
    keyboardAligning_ = false;
    history_.clear();
    historyActive_ = true;
    tellDelegate();
}

void ORBriskenAlignLevelView::undoAlign()
{
    // Closes a key movement first, so that undo takes back that movement. If a held key went from
    // x = 2 to x = 3, this records 2 and the next line returns to it.
    finishKeyboardMovement();
    restoreAlignPoint(true);
    tellDelegate();
}

void ORBriskenAlignLevelView::redoAlign()
{
    finishKeyboardMovement();
    restoreAlignPoint(false);
    tellDelegate();
}

bool ORBriskenAlignLevelView::canPerformEditCommand(BriskenEditCommand command) const
{
    // A held arrow key's movement becomes a step of its own when undo comes.
    if (command == BriskenEditCommand::Undo)
        return canUndoAlign() || keyboardAligning_;
    return command == BriskenEditCommand::Redo && canRedoAlign();
}

void ORBriskenAlignLevelView::performEditCommand(BriskenEditCommand command)
{
    // The check also covers a command that arrives while there is nothing to undo or redo.
    if (!canPerformEditCommand(command))
        return;
    if (command == BriskenEditCommand::Undo)
        undoAlign();
    else
        redoAlign();
}

void ORBriskenAlignLevelView::tellDelegate()
{
    if (delegate_)
        delegate_->alignLevelViewUndoRedoStateChanged(this);
}

void ORBriskenAlignLevelView::finishKeyboardMovement()
{
    if (!keyboardAligning_)
        return;
    // Cleared before the step is recorded, because the delegate is told inside the next call and
    // may ask what can be undone.
    keyboardAligning_ = false;
    // The level already stands at its target, so this call serves only to record where the
    // movement began.
    moveAlignPointToPoint(alignPoint(), keyboardStartOffset_);
}

void ORBriskenAlignLevelView::alignLeft()
{
    const QPointF p = alignPoint();
    // Offset 0 puts the two left edges together; y is kept.
    moveAlignPointToPoint(QPointF(0, p.y()), p);
}

void ORBriskenAlignLevelView::alignRight()
{
    const QPointF p = alignPoint();
    // For a base 20 m wide and a level 12 m wide this gives x = 8. A level wider than the base
    // gets a negative x, which is valid.
    moveAlignPointToPoint(QPointF(baseSize().width() - aligningSize().width(), p.y()), p);
}

void ORBriskenAlignLevelView::alignTop()
{
    const QPointF p = alignPoint();
    moveAlignPointToPoint(QPointF(p.x(), 0), p);
}

void ORBriskenAlignLevelView::alignBottom()
{
    const QPointF p = alignPoint();
    moveAlignPointToPoint(QPointF(p.x(), baseSize().height() - aligningSize().height()), p);
}

void ORBriskenAlignLevelView::alignHorizontally()
{
    const QPointF p = alignPoint();
    // Half the difference in width centres the level: (20 - 12) / 2 = 4. Only x changes.
    moveAlignPointToPoint(QPointF((baseSize().width() - aligningSize().width()) / 2, p.y()), p);
}

void ORBriskenAlignLevelView::alignVertically()
{
    const QPointF p = alignPoint();
    moveAlignPointToPoint(QPointF(p.x(), (baseSize().height() - aligningSize().height()) / 2), p);
}

QRectF ORBriskenAlignLevelView::aligningMapFrame() const
{
    const QSizeF a = aligningSize();
    // An empty frame tells callers there is nothing to draw, grab or fit; without a base map there
    // is no scale to place the level by.
    if (!aligningZone_ || a.isEmpty() || !mapImage())
        return QRectF();
    const double viewPerMetre = pixelsPerMeter() * zoomScale();
    return QRectF(mapGeometry().viewPointFromDataPoint(alignPoint()), a * viewPerMetre);
}

void ORBriskenAlignLevelView::relayout()
{
    // The smallest zoom keeps both levels on screen around the centred base map.
    const QRectF map = mapRect();
    const QRectF frame = aligningMapFrame();
    double share = BriskenMapGeometry::minImageShare;
    if (!map.isEmpty() && !frame.isEmpty()) {
        const QRectF both = map.united(frame);
        // Both rectangles grow alike with the zoom, so the ratio depends only on the offset and
        // the sizes. A map 400 wide inside a union 500 wide lowers the smallest share to 0.8 of
        // its usual value.
        share *= std::min(map.width() / both.width(), map.height() / both.height());
    }
    setMinimumImageShare(share);
    viewport()->update();
}

void ORBriskenAlignLevelView::mapLayoutChanged()
{
    // The base class goes first, since relayout reads the map geometry.
    ORBriskenZoneView::mapLayoutChanged();
    relayout();
}

void ORBriskenAlignLevelView::zoomShowAll()
{
    const QSizeF plan = mapImage() ? mapImage()->size() : QSizeF();
    const QSizeF a = aligningSize();
    if (plan.isEmpty() || a.isEmpty() || pixelsPerMeter() <= 0) {
        ORBriskenZoneView::zoomShowAll();
        return;
    }
    // Brings the smallest zoom in line with the present offset before a new scale is asked for.
    relayout();
    // The base map stays centred, so both levels fit when the farther edge on each side of the
    // centre fits in half the view.
    const QRectF aligning = mapGeometry().mapToPixel().metresToPixels(QRectF(alignPoint(), a));
    const QRectF both = QRectF(QPointF(0, 0), plan).united(aligning);
    // A plan 1000 pixels wide with a level spanning 200 to 1400 has its centre at 500 and reaches
    // 900 to the right. A view 600 wide then gives 0.96 * 300 / 900 = 0.32. The union includes the
    // plan, so the reach is at least half the plan and never zero.
    const double reachX = std::max(std::abs(both.left() - plan.width() / 2), std::abs(both.right() - plan.width() / 2));
    const double reachY = std::max(std::abs(both.top() - plan.height() / 2), std::abs(both.bottom() - plan.height() / 2));
    const QRect area = contentsRect();
    // The floor of 1 keeps the scale above zero when the view is smaller than its rulers.
    const double w = std::max(1, area.width() - BriskenMapRuler::thickness);
    const double h = std::max(1, area.height() - BriskenMapRuler::thickness);
    // A small margin keeps the frames and titles off the rulers.
    const double scale = 0.96 * std::min(w / 2 / reachX, h / 2 / reachY);
    zoomToAbsoluteScale(scale, std::nullopt);
}

QRectF ORBriskenAlignLevelView::labelFrame(const QString& title, const QRectF& anchor) const
{
    QFont measured = font();
    // Must match the size paintLabel draws with, or the box would not fit its text.
    measured.setPointSizeF(11);
    const QFontMetricsF metrics(measured);
    const QSizeF size(metrics.horizontalAdvance(title) + 10, metrics.height());
    const QPointF visible = scrollOffset();
    // When the map's corner is scrolled out of sight, the title sticks to the visible edge: an
    // anchor at x = 40 with the view scrolled to 120 puts the label at 124.
    return QRectF(QPointF(std::max(visible.x(), anchor.x()) + 4, std::max(visible.y(), anchor.y()) + 4), size);
}

QRectF ORBriskenAlignLevelView::baseLabelFrame() const
{
    const auto zone = activeZone();
    if (!zone || mapRect().isEmpty())
        return QRectF();
    return labelFrame(zone->levelTitle(), mapRect());
}

QRectF ORBriskenAlignLevelView::aligningLabelFrame() const
{
    const QRectF frame = aligningMapFrame();
    if (frame.isEmpty())
        return QRectF();
    QRectF label = labelFrame(aligningZone_->levelTitle(), frame);
    const QRectF base = baseLabelFrame();
    const QRectF grown = base.adjusted(-4, -4, 4, 4);
    // The titles would cover each other when both levels start near the same corner, so this one
    // drops below. A base label ending at 20 moves it to 24.
    if (!base.isEmpty() && label.intersects(grown))
        label.moveTop(grown.bottom());
    return label;
}

void ORBriskenAlignLevelView::paintLabel(QPainter& painter, const QRectF& frame, const QString& title) const
{
    if (frame.isEmpty())
        return;
    QFont font = this->font();
    font.setPointSizeF(11);
    font.setWeight(QFont::Medium);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.drawRoundedRect(frame, 3, 3);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(frame, Qt::AlignCenter, title);
    painter.restore();
}

void ORBriskenAlignLevelView::paintContent(QPainter& painter, const QRectF& exposed)
{
    // The order matters: the base map and its title lie under the aligning level, which lets them
    // show through.
    ORBriskenZoneView::paintContent(painter, exposed);
    if (const auto zone = activeZone())
        paintLabel(painter, baseLabelFrame(), zone->levelTitle());
    const QRectF frame = aligningMapFrame();
    if (frame.isEmpty())
        return;
    painter.save();
    painter.setOpacity(0.5);
    aligningTiles_.draw(painter, frame, exposed, viewport()->devicePixelRatioF());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the one-pixel outline inside the frame.
    painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
    // Drawn after restore(), so the title is opaque although the picture is not.
    paintLabel(painter, aligningLabelFrame(), aligningZone_->levelTitle());
}

void ORBriskenAlignLevelView::mousePressEvent(QMouseEvent* event)
{
    // A key movement still open becomes its own step before a drag can start from its end point.
    finishKeyboardMovement();
    if (event->button() == Qt::LeftButton && aligningMapFrame().contains(viewPointFromViewport(event->position()))) {
        dragging_ = true;
        lastMousePoint_ = event->position();
        dragStartOffset_ = alignPoint();
    }
    ORBriskenZoneView::mousePressEvent(event);
}

void ORBriskenAlignLevelView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) {
        ORBriskenZoneView::mouseMoveEvent(event);
        return;
    }
    const double viewPerMetre = pixelsPerMeter() * zoomScale();
    if (viewPerMetre > 0) {
        // View pixels become metres: 30 pixels at 15 pixels per metre move the level by 2 m.
        const QPointF moved = (event->position() - lastMousePoint_) / viewPerMetre;
        const QPointF clamped = validatedPointFromPoint(alignPoint() + moved);
        if (clamped != alignPoint()) {
            alignPoint_.set(clamped);
            relayout();
        }
    }
    // Updated even when the level is held at its limit, so it follows at once when the pointer
    // turns back.
    lastMousePoint_ = event->position();
    event->accept();
}

void ORBriskenAlignLevelView::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_) {
        dragging_ = false;
        // A whole drag is one step; one that came back to its start is none.
        moveAlignPointToPoint(alignPoint(), dragStartOffset_);
    }
    ORBriskenZoneView::mouseReleaseEvent(event);
}

void ORBriskenAlignLevelView::keyPressEvent(QKeyEvent* event)
{
    if (isAlignUndoKey(event)) {
        if (event->modifiers() & Qt::ShiftModifier)
            redoAlign();
        else
            undoAlign();
        event->accept();
        return;
    }
    // Arrow keys with Control are left to the base class.
    if (isArrowKey(event->key()) && !(event->modifiers() & Qt::ControlModifier)) {
        const double step = (event->modifiers() & Qt::ShiftModifier) ? shiftArrowStep : arrowStep;
        QPointF moved = alignPoint();
        switch (event->key()) {
        case Qt::Key_Left: moved.rx() -= step; break;
        case Qt::Key_Right: moved.rx() += step; break;
        case Qt::Key_Up: moved.ry() -= step; break;
        default: moved.ry() += step; break;
        }
        // A held key keeps moving the map; its repeats and the first press are one movement,
        // recorded when the key is let go.
        if (!keyboardAligning_) {
            keyboardAligning_ = true;
            // Kept before the first move is applied; taken later, the start would miss the first
            // step.
            keyboardStartOffset_ = alignPoint();
        }
        applyAlignPoint(moved);
        event->accept();
        return;
    }
    ORBriskenZoneView::keyPressEvent(event);
}

void ORBriskenAlignLevelView::keyReleaseEvent(QKeyEvent* event)
{
    // Unlike the press, the release ignores Control, so a movement also ends if Control went down
    // meanwhile.
    if (isArrowKey(event->key())) {
        // The window system reports a held key as releases and presses; only the real release
        // ends the movement.
        if (!event->isAutoRepeat())
            finishKeyboardMovement();
        event->accept();
        return;
    }
    ORBriskenZoneView::keyReleaseEvent(event);
}

bool ORBriskenAlignLevelView::event(QEvent* event)
{
    // Undo and redo of the offsets come before the window's own Undo and Redo.
    if (event->type() == QEvent::ShortcutOverride && isAlignUndoKey(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which reaches
        // keyPressEvent instead of a shortcut.
        event->accept();
        return true;
    }
    return ORBriskenZoneView::event(event);
}
