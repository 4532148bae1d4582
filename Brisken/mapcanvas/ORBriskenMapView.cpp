/*
 * Adds modes to the zone canvas: calibration, walls, drawing and point preview. The current mode
 * decides which helper (calibration, wall gestures or drawing) gets pointer and key input first;
 * what the helper does not claim goes on to the base class, which pans and zooms. The helpers work
 * on their own copies of geometry, units and scale, so syncHelpers has to run before they are used
 * after a change. Edit commands and the context menu act on the same helpers, and painting puts
 * the mode's overlay over the base content. A dropped image file is checked here and passed to a
 * handler.
 */
#include "ORBriskenMapView.h"

#include "BriskenWallClipboard.h"

#include "BriskenLocalization.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <utility>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
QColor calibrationLineColor()
{
    return QColor::fromRgbF(1.0f, 0.8f, 0.0f, 1.0f);
}

Qt::KeyboardModifiers modifiersOf(const QInputEvent* event)
{
    return event->modifiers();
}
} // namespace

ORBriskenMapView::ORBriskenMapView(QWidget* parent)
    : ORBriskenZoneView(parent)
    , gestures_(editor())
{
    setAcceptDrops(true);
    // Drops land on the viewport, which covers most of the widget, so both have to accept them.
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    // Looks the conversion up at each call, so hit tests in the calibration follow the current
    // zoom without a new assignment.
    calibration_.viewFromPlan = [this](const QPointF& p) { return viewPointFromPlanPoint(p); };
    gestures_.noSnapModifier = noSnapModifier();
    // A change of ruler units does not go through mapLayoutChanged. Without this connection the
    // helpers would go on measuring in the old units.
    connect(this, &BriskenZoomMapView::unitsChanged, this, [this] { syncHelpers(); });
    drawing_.undoRedoStateChanged = [this] {
        if (drawUndoRedoDelegate_)
            drawUndoRedoDelegate_->mapViewDrawUndoRedoStateChanged(this);
    };
}

ORBriskenMapView::~ORBriskenMapView()
{
    // The callbacks are cleared before the members are torn down, so a helper cannot call into a
    // view that is already partly destroyed.
    drawing_.undoRedoStateChanged = nullptr;
    calibration_.pointsCountChanged = nullptr;
    calibration_.measurementChanged = nullptr;
}

// Copies the view's current state into the helpers. It runs after each zoom and unit change and
// again at the start of presses, key presses and commands, because setPixelsPerMeter changes the
// scale without telling anyone.
void ORBriskenMapView::syncHelpers()
{
    syncGeometry();
    drawing_.geometry = mapGeometry();
    calibration_.imageSize = mapGeometry().imageSize;
    calibration_.metric = isMetrics();
    calibration_.pixelsPerMeter = pixelsPerMeter();
    gestures_.metric = isMetrics();
    gestures_.noSnapModifier = noSnapModifier();
}

void ORBriskenMapView::mapLayoutChanged()
{
    ORBriskenZoneView::mapLayoutChanged();
    syncHelpers();
}

// May be called again with the mode already set; the cleanup below then simply runs once more.
// Leaving wall mode puts the instrument down, and leaving drawing mode drops an unfinished
// drawing.
void ORBriskenMapView::setViewMode(quint64 mode)
{
    viewMode_ = mode;
    syncHelpers();
    if (mode == ModeCalibration)
        setCalibrationType(calibration_.type());
    if (mode != ModeWalls)
        editor().setWallInstrument(BriskenWallEditor::InstrumentNone);
    if (mode != ModeDraw)
        drawing_.cancel();
    viewport()->unsetCursor();
    // showCursor skips a kind it believes is already shown. After unsetCursor that memory is
    // wrong, and the same cursor would not come back in the new mode.
    cursorKind_.reset();
    viewport()->update();
}

void ORBriskenMapView::setCalibrationType(BriskenMapCalibration::Type type)
{
    syncHelpers();
    calibration_.pixelsPerMeter = pixelsPerMeter();
    calibration_.setType(type);
    viewport()->update();
}

void ORBriskenMapView::resetCalibration()
{
    syncHelpers();
    calibration_.reset();
    viewport()->update();
}

// Returns whether the calibration took the length, which is separate from whether the scale
// changed.
bool ORBriskenMapView::setNewBaseLineLength(double value)
{
    syncHelpers();
    calibration_.pixelsPerMeter = pixelsPerMeter();
    const bool taken = calibration_.setNewBaseLineLength(value);
    // The calibration writes a new scale into its own copy, so a difference from the view's value
    // is the sign of a change. changeScale then re-applies the zoom, and mapLayoutChanged carries
    // the new scale back to the helpers.
    if (calibration_.pixelsPerMeter != pixelsPerMeter()) {
        setPixelsPerMeter(calibration_.pixelsPerMeter);
        changeScale();
    }
    viewport()->update();
    return taken;
}

void ORBriskenMapView::setScanPointDiameter(double metres)
{
    scanPointDiameter_ = metres;
    viewport()->update();
}

void ORBriskenMapView::setIsActiveScanEnabled(bool enabled)
{
    activeScan_ = enabled;
    viewport()->update();
}

BriskenPointPreview ORBriskenMapView::pointPreview() const
{
    // Built afresh at each call from the part of the document now in view, so scrolling, zooming
    // or changing units needs no extra update.
    const QRectF visible(scrollOffset(), QSizeF(viewport()->size()));
    return BriskenPointPreview::make(visible, scanPointDiameter_, pixelsPerMeter(), zoomScale(), isMetrics());
}

// ---------------------------------------------------------------- pointer

bool ORBriskenMapView::pointerGesture(BriskenPointerGesture::Kind kind, QMouseEvent* event, int clicks)
{
    // The answer is the state after the event: true means the gestures now hold a drag and the
    // caller must not let the base class pan.
    const QPointF view = viewPointFromViewport(event->position());
    gestures_.pointer({kind, view, modifiersOf(event), clicks});
    return gestures_.isDragged();
}

// The mode's helper sees a left press first. If it starts a drag, the press ends here and the base
// class never sets its pan anchor, so the map stays still while the handle or wall moves.
void ORBriskenMapView::mousePressEvent(QMouseEvent* event)
{
    syncHelpers();
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        ORBriskenZoneView::mousePressEvent(event);
        return;
    }
    // Remembers that the press began here; moves and releases with the left button are treated as
    // part of a drag or click only while this is set.
    pressed_ = true;
    const QPointF view = viewPointFromViewport(event->position());
    const QPointF plan = planPointFromViewPoint(view);
    switch (viewMode_) {
    case ModeCalibration:
        calibration_.pixelsPerMeter = pixelsPerMeter();
        calibrationPress_.reset();
        // A press the calibration does not claim is kept as a possible click. The point is placed
        // only on release, as the press may still turn into a movement.
        if (!calibration_.pressAt(view, plan))
            calibrationPress_ = plan;
        if (calibration_.isDragging())
            return;
        break;
    case ModeWalls:
        if (pointerGesture(BriskenPointerGesture::Press, event, 1))
            return;
        break;
    case ModeDraw:
        // A handle of the selected element under the press: the drag moves it, not the map.
        if (drawing_.press(view)) {
            viewport()->update();
            return;
        }
        break;
    default:
        break;
    }
    // Presses beside the map start no pan. The mode's helper has already seen them.
    if (!mapRect().contains(view))
        return;
    ORBriskenZoneView::mousePressEvent(event);
}

// In wall mode the second press is passed on with a click count of 2 and does not reach the base
// class. In the other modes, and for other buttons, it counts as an ordinary press.
void ORBriskenMapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (viewMode_ == ModeWalls && event->button() == Qt::LeftButton) {
        syncHelpers();
        pressed_ = true;
        pointerGesture(BriskenPointerGesture::Press, event, 2);
        return;
    }
    mousePressEvent(event);
}

// Three cases: a helper's drag takes the move for itself; a held button without such a drag falls
// through to the base class, which pans; anything else is hover, where cursor and previews are
// updated.
void ORBriskenMapView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF view = viewPointFromViewport(event->position());
    const bool buttonHeld = event->buttons() & Qt::LeftButton;
    if (buttonHeld && pressed_) {
        if (viewMode_ == ModeWalls && gestures_.isDragged()) {
            pointerGesture(BriskenPointerGesture::Drag, event, 1);
            updateCursor(view, modifiersOf(event), true);
            return;
        }
        if (viewMode_ == ModeDraw && drawing_.isDragging()) {
            const QRectF map = mapRect();
            // Handles cannot be pulled off the map: with the right edge at 800, a pointer at 950
            // counts as 800.
            const QPointF q(std::clamp(view.x(), map.left(), map.right()), std::clamp(view.y(), map.top(), map.bottom()));
            drawing_.drag(q, modifiersOf(event));
            viewport()->update();
            return;
        }
        if (viewMode_ == ModeCalibration && calibration_.isDragging()) {
            const QRectF map = mapRect();
            // Clamped in view coordinates first and converted afterwards, so the calibration
            // receives a plan point on the map.
            const QPointF q(std::clamp(view.x(), map.left(), map.right()), std::clamp(view.y(), map.top(), map.bottom()));
            calibration_.dragTo(planPointFromViewPoint(q));
            viewport()->update();
            return;
        }
    } else {
        // The canvas's own hover first; the wall gestures' hover (wider end zones) has the last word.
        ORBriskenZoneView::mouseMoveEvent(event);
        switch (viewMode_) {
        case ModeWalls:
            pointerGesture(BriskenPointerGesture::Move, event, 1);
            updateCursor(view, modifiersOf(event), false);
            break;
        case ModeDraw:
            drawing_.move(view, modifiersOf(event));
            viewport()->update();
            break;
        case ModeCalibration: {
            // While only the first point of a line is set, paintCalibration draws the line from
            // there to this position, hence the repaint on every move.
            calibration_.pointer = planPointFromViewPoint(view);
            BriskenMapCalibration::HitKind kind = BriskenMapCalibration::HitNone;
            calibration_.handlesAt(view, &kind);
            showCursor(cursorKind(kind));
            viewport()->update();
            break;
        }
        default:
            break;
        }
        return;
    }
    ORBriskenZoneView::mouseMoveEvent(event);
}

// Translates the gestures' cursor into the canvas's own kinds. There is no default label, so a
// compiler can warn about a value added later; until it is handled, it shows the arrow.
BriskenCanvasCursors::Kind ORBriskenMapView::cursorKind(BriskenWallGestures::Cursor cursor)
{
    using Cursor = BriskenWallGestures::Cursor;
    using Kind = BriskenCanvasCursors::Kind;
    switch (cursor) {
    case Cursor::ResizeNorthWestSouthEast:
        return Kind::ResizeNorthWestSouthEast;
    case Cursor::ResizeNorthEastSouthWest:
        return Kind::ResizeNorthEastSouthWest;
    case Cursor::ResizeEastWest:
        return Kind::ResizeEastWest;
    case Cursor::ResizeNorthSouth:
        return Kind::ResizeNorthSouth;
    case Cursor::OpenHand:
        return Kind::OpenHand;
    case Cursor::ClosedHand:
        return Kind::ClosedHand;
    case Cursor::PointingHand:
        return Kind::PointingHand;
    case Cursor::Ruler:
        return Kind::Ruler;
    case Cursor::Wall:
        return Kind::Wall;
    case Cursor::WallRectangle:
        return Kind::WallRectangle;
    case Cursor::Window:
        return Kind::Window;
    case Cursor::Door:
        return Kind::Door;
    case Cursor::Rack:
        return Kind::Rack;
    case Cursor::Default:
        break;
    }
    return Kind::Arrow;
}

BriskenCanvasCursors::Kind ORBriskenMapView::cursorKind(BriskenMapCalibration::HitKind hit)
{
    using Kind = BriskenCanvasCursors::Kind;
    switch (hit) {
    case BriskenMapCalibration::HitCorner:
        return Kind::Handle;
    // A vertical edge moves sideways, so it gets the east-west cursor; for a horizontal edge it is
    // the other way round.
    case BriskenMapCalibration::HitVerticalEdge:
        return Kind::ResizeEastWest;
    case BriskenMapCalibration::HitHorizontalEdge:
        return Kind::ResizeNorthSouth;
    case BriskenMapCalibration::HitInside:
        return Kind::OpenHand;
    case BriskenMapCalibration::HitNone:
        break;
    }
    return Kind::Arrow;
}

void ORBriskenMapView::showCursor(BriskenCanvasCursors::Kind kind)
{
    // Hover calls this on each move, so an unchanged kind does not touch the widget. Code that
    // sets the viewport's cursor elsewhere has to reset cursorKind_, as setViewMode does.
    if (cursorKind_ == kind)
        return;
    cursorKind_ = kind;
    viewport()->setCursor(BriskenCanvasCursors::cursor(kind));
}

void ORBriskenMapView::updateCursor(const QPointF& view, Qt::KeyboardModifiers modifiers, bool buttonHeld)
{
    showCursor(cursorKind(gestures_.cursorAt(view, modifiers, buttonHeld)));
}

void ORBriskenMapView::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases of other buttons, or of a press this view did not see, go straight to the base
    // class.
    if (event->button() != Qt::LeftButton || !pressed_) {
        ORBriskenZoneView::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    const QPointF view = viewPointFromViewport(event->position());
    switch (viewMode_) {
    // A press claimed by the gestures never reaches the base class, which is where isScrolled is
    // cleared. The flag may then stem from an earlier pan, so a running drag gets its release
    // whatever it says.
    case ModeWalls:
        // A pan is not a click for the drawing instruments.
        if (!isScrolled() || gestures_.isDragged())
            pointerGesture(BriskenPointerGesture::Release, event, 1);
        break;
    case ModeDraw:
        drawing_.release(view);
        viewport()->update();
        break;
    case ModeCalibration:
        if (calibration_.isDragging()) {
            calibration_.release();
        } else if (calibrationPress_) {
            // The press was kept as a plan point and is converted back with the current zoom. It
            // counts as a click within 1 point on both axes: pressed at (200, 100), a release at
            // (201, 100) places the point, one at (203, 100) does not.
            const QPointF pressView = viewPointFromPlanPoint(*calibrationPress_);
            if (std::abs(view.x() - pressView.x()) <= 1 && std::abs(view.y() - pressView.y()) <= 1)
                calibration_.placePoint(planPointFromViewPoint(view));
            calibrationPress_.reset();
        }
        viewport()->update();
        break;
    default:
        break;
    }
    // Reached in all modes, so the base class can drop its pan anchor.
    ORBriskenZoneView::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- keys

void ORBriskenMapView::keyPressEvent(QKeyEvent* event)
{
    syncHelpers();
    if (viewMode_ == ModeWalls) {
        if (event->modifiers() & Qt::ControlModifier) {
            if (const auto instrument = BriskenWallGestures::instrumentForShortcutKey(event->key())) {
                // The instrument cannot change in the middle of a drag; the key is then swallowed
                // without effect.
                if (gestures_.isDragged())
                    return;
                editor().setWallInstrument(*instrument);
                event->accept();
                return;
            }
        }
        // Comes after the instrument keys, so Ctrl with one of those keys is not offered to the
        // gestures. Keys they refuse go on to the base class.
        if (gestures_.keyPress({event->key(), event->modifiers(), event->isAutoRepeat()})) {
            event->accept();
            return;
        }
    } else if (viewMode_ == ModeDraw) {
        if (!handleZoomKey(event) && drawing_.key(event->key(), event->text(), event->modifiers())) {
            viewport()->update();
            event->accept();
            return;
        }
    }
    ORBriskenZoneView::keyPressEvent(event);
}

bool ORBriskenMapView::event(QEvent* event)
{
    // In wall mode Ctrl+1 ... 7 pick instruments; a window shortcut on the same keys (the View
    // menu's modes) must not take them while the canvas has the focus.
    if (event->type() == QEvent::ShortcutOverride && viewMode_ == ModeWalls) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) && BriskenWallGestures::instrumentForShortcutKey(key->key())) {
            event->accept();
            return true;
        }
    }
    return ORBriskenZoneView::event(event);
}

void ORBriskenMapView::keyReleaseEvent(QKeyEvent* event)
{
    // The gestures only look on: the base class gets the release in wall mode too.
    if (viewMode_ == ModeWalls)
        gestures_.keyRelease({event->key(), event->modifiers(), event->isAutoRepeat()});
    ORBriskenZoneView::keyReleaseEvent(event);
}

// ---------------------------------------------------------------- menu

QMenu* ORBriskenMapView::menuForViewPoint(const QPointF& p)
{
    // Returns null where no menu applies, but may still act: a right click cancels an unfinished
    // drawing and steps back out of a wall instrument. A returned menu is a child of this view,
    // and the caller may delete it earlier.
    syncHelpers();
    if (viewMode_ == ModeDraw)
        drawing_.cancel();
    if (viewMode_ != ModeWalls)
        return nullptr;
    auto& editor = this->editor();
    const quint64 instrument = editor.wallInstrument();
    if (instrument == BriskenWallEditor::InstrumentRuler) {
        // Checked before the cancel below, which may end the very edit being asked about. With an
        // end being edited, the first right click only cancels; a further one goes back to
        // selecting.
        if (!gestures_.rulerEndEdited())
            editor.setWallInstrument(BriskenWallEditor::InstrumentSelect);
        gestures_.cancelRuller();
        return nullptr;
    }
    if (instrument != BriskenWallEditor::InstrumentSelect) {
        // The same two steps for the drawing instruments: with a wall under way or walls selected
        // the instrument stays and only the wall is cancelled, otherwise selecting takes over.
        if (!editor.currentEditedWallPoint && editor.selectedWalls().isEmpty())
            editor.setWallInstrument(BriskenWallEditor::InstrumentSelect);
        gestures_.cancelDrawWall();
        return nullptr;
    }
    auto* menu = new QMenu(this);
    // An end point under the click: detach the walls that meet there.
    BriskenWallPointPtr nearest;
    // Starts at the tolerance, so only points strictly nearer count; each find lowers the limit,
    // and of two equally near points the first stays.
    double best = BriskenWallEditor::pointerTolerance;
    for (const auto& point : BriskenWallEditor::allPointsFromWalls(editor.walls())) {
        // Measured in view coordinates, so the reach around a point is the same on screen at every
        // zoom.
        const QPointF v = editor.geometry.viewPointFromDataPoint(point->location());
        const double d = std::hypot(v.x() - p.x(), v.y() - p.y());
        if (d < best) {
            best = d;
            nearest = point;
        }
    }
    if (nearest) {
        QAction* disconnect = menu->addAction(localized("Predictive_MenuItem_Unjoint", "Disconnect"));
        // A point used by a single wall has nothing to come apart from, so the item is shown but
        // disabled.
        const bool shared = BriskenWallEditor::wallsWithWallPoint(nearest, editor.walls()).size() >= 2;
        disconnect->setEnabled(shared);
        connect(disconnect, &QAction::triggered, this, [this, nearest] {
            // The undo state has to be saved before the walls change, or Undo would lead back to
            // the detached walls.
            gestures_.saveUndoState();
            gestures_.unjoinWallsOnPoint(nearest);
            viewport()->update();
        });
        return menu;
    }
    const QPointF d = editor.geometry.dataPointFromViewPoint(p);
    BriskenWallPtr hit;
    const auto walls = editor.walls();
    // Searched from the end, so where wall contours overlap, the wall last in the list is hit.
    for (auto it = walls.rbegin(); it != walls.rend() && !hit; ++it)
        if ((*it)->contourContainsPoint(d))
            hit = *it;
    if (hit) {
        // What the items act on: the whole selection if the clicked wall is part of it, with Shift
        // the walls connected to it, otherwise that wall alone. The list is settled now and copied
        // into each action, so a later change of selection does not alter it.
        QList<BriskenWallPtr> targets;
        if (editor.selectedWalls().contains(hit))
            targets = editor.selectedWalls();
        else if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
            targets = editor.wallsConectedToWall(hit);
        else
            targets = {hit};
        QAction* disconnect = menu->addAction(localized("Predictive_MenuItem_Unjoint", "Disconnect"));
        disconnect->setEnabled(gestures_.hasJoinedWalls(targets));
        connect(disconnect, &QAction::triggered, this, [this, targets] {
            gestures_.saveUndoState();
            gestures_.unjoinWalls(targets);
        });
        QAction* copy = menu->addAction(localized("MENU_ITEM_EDIT_COPY", "Copy"));
        copy->setShortcut(QKeySequence::Copy);
        connect(copy, &QAction::triggered, this,
                [targets] { QGuiApplication::clipboard()->setMimeData(BriskenWallClipboard::mimeDataForWalls(targets)); });
        QAction* duplicate = menu->addAction(localized("MENU_ITEM_DUPLICATE_TITLE", "Duplicate"));
        duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        connect(duplicate, &QAction::triggered, this, [this, targets] { gestures_.duplicateWalls(targets); });
        QAction* remove = menu->addAction(localized("MENU_ITEM_DELETE_TITLE", "Delete"));
        connect(remove, &QAction::triggered, this, [this, targets] { gestures_.deleteWalls(targets); });
        return menu;
    }
    QAction* paste = menu->addAction(localized("MENU_ITEM_EDIT_PASTE", "Paste"));
    paste->setShortcut(QKeySequence::Paste);
    paste->setEnabled(gestures_.wallsToPaste(QGuiApplication::clipboard()->mimeData()).has_value());
    // The clipboard may change while the menu is open, so it is read again here rather than
    // relying on the check that enabled the item. The walls go to the point that was clicked, not
    // to where the pointer is by then.
    connect(paste, &QAction::triggered, this, [this, d] {
        if (const auto walls = gestures_.wallsToPaste(QGuiApplication::clipboard()->mimeData()))
            gestures_.addWallsCopy(*walls, d);
    });
    return menu;
}

void ORBriskenMapView::contextMenuEvent(QContextMenuEvent* event)
{
    // exec returns only after the menu has closed, so it can be deleted here. Left to its parent,
    // each right click would leave one more menu behind until the view goes.
    std::unique_ptr<QMenu> menu(menuForViewPoint(viewPointFromViewport(viewport()->mapFrom(this, event->pos()))));
    if (menu)
        menu->exec(event->globalPos());
}

// ---------------------------------------------------------------- Edit menu

// The history Undo and Redo step in this mode: the plan drawing's, or the walls' while no wall is
// being dragged; none otherwise.
const BriskenUndoable* ORBriskenMapView::undoOwner() const
{
    if (viewMode_ == ModeDraw)
        return &drawing_;
    if (viewMode_ == ModeWalls && !gestures_.isDragged())
        return &gestures_;
    return nullptr;
}

BriskenUndoable* ORBriskenMapView::undoOwner()
{
    // as_const picks the const overload; without it this function would call itself without end.
    // Casting the const away is sound, as this object is not const here.
    return const_cast<BriskenUndoable*>(std::as_const(*this).undoOwner());
}

bool ORBriskenMapView::canPerformEditCommand(BriskenEditCommand command) const
{
    // Undo and Redo are answered first, because the owner already takes mode and drag into
    // account. With no owner, neither is available.
    if (command == BriskenEditCommand::Undo || command == BriskenEditCommand::Redo) {
        const BriskenUndoable* owner = undoOwner();
        return owner && (command == BriskenEditCommand::Undo ? owner->canUndo() : owner->canRedo());
    }
    // Besides Undo and Redo, the drawing knows only Delete, and only with an element selected.
    if (viewMode_ == ModeDraw)
        return command == BriskenEditCommand::Delete && drawing_.selected().has_value();
    if (viewMode_ != ModeWalls || gestures_.isDragged())
        return false;
    const bool selection = !editor().selectedWalls().isEmpty();
    switch (command) {
    case BriskenEditCommand::Undo:
    case BriskenEditCommand::Redo:
        return false; // answered above
    case BriskenEditCommand::Cut:
    case BriskenEditCommand::Copy:
    case BriskenEditCommand::Delete:
        return selection;
    case BriskenEditCommand::Paste:
        // Asks the gestures to read the clipboard, so data without walls leaves Paste disabled.
        return gestures_.wallsToPaste(QGuiApplication::clipboard()->mimeData()).has_value();
    case BriskenEditCommand::SelectAll:
        return !editor().walls().isEmpty();
    }
    return false;
}

void ORBriskenMapView::performEditCommand(BriskenEditCommand command)
{
    // Everything below relies on this check: undoOwner() is not null for Undo and Redo, and no
    // wall is being dragged.
    if (!canPerformEditCommand(command))
        return;
    syncHelpers();
    if (viewMode_ == ModeDraw) {
        if (command == BriskenEditCommand::Undo)
            undoOwner()->undo();
        else if (command == BriskenEditCommand::Redo)
            undoOwner()->redo();
        else if (command == BriskenEditCommand::Delete && drawing_.selected())
            drawing_.removeElement(*drawing_.selected());
        viewport()->update();
        return;
    }
    // A copy of its own, so the list stays whole while deleteWalls changes the selection.
    const auto selected = editor().selectedWalls();
    switch (command) {
    case BriskenEditCommand::Undo:
        undoOwner()->undo();
        break;
    case BriskenEditCommand::Redo:
        undoOwner()->redo();
        break;
    case BriskenEditCommand::Copy:
        QGuiApplication::clipboard()->setMimeData(BriskenWallClipboard::mimeDataForWalls(selected));
        break;
    case BriskenEditCommand::Cut:
        // Onto the clipboard first, while the walls are still in place, and only then deleted.
        QGuiApplication::clipboard()->setMimeData(BriskenWallClipboard::mimeDataForWalls(selected));
        gestures_.deleteWalls(selected);
        break;
    case BriskenEditCommand::Delete:
        gestures_.deleteWalls(selected);
        break;
    case BriskenEditCommand::Paste:
        if (const auto walls = gestures_.wallsToPaste(QGuiApplication::clipboard()->mimeData())) {
            // Under the pointer when it is over the map, else the middle of the visible area.
            const QPointF inViewport = viewport()->mapFromGlobal(QCursor::pos());
            // Starts from the middle of the visible area and is replaced only if the pointer is
            // inside both viewport and map. A pointer over the empty border around the map
            // therefore pastes in the middle.
            QPointF view = centredPointInDocView();
            if (viewport()->rect().contains(inViewport.toPoint()) && mapRect().contains(viewPointFromViewport(inViewport)))
                view = viewPointFromViewport(inViewport);
            gestures_.addWallsCopy(*walls, editor().geometry.dataPointFromViewPoint(view));
        }
        break;
    case BriskenEditCommand::SelectAll:
        gestures_.selectAll();
        break;
    }
    viewport()->update();
}

// ---------------------------------------------------------------- dropping a map file

std::optional<QString> ORBriskenMapView::droppedImagePath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    // Exactly one local file: two files at once, or a web address, are refused.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QString path = urls.first().toLocalFile();
    QImageReader reader(path);
    // isFile turns folders away. canRead looks at the file's content without decoding the whole
    // picture, which matters because this runs again for each move of a drag.
    if (!QFileInfo(path).isFile() || !reader.canRead())
        return std::nullopt;
    return path;
}

bool ORBriskenMapView::performDrop(const QMimeData* data)
{
    // No file, no drop: a drop without a file URL is not taken.
    const auto path = droppedImagePath(data);
    // Without a handler nothing is taken; otherwise the handler's own answer decides whether the
    // drop counts.
    if (!path || !dropHandler)
        return false;
    return dropHandler(*path);
}

void ORBriskenMapView::dragEnterEvent(QDragEnterEvent* event)
{
    if (dropHandler && droppedImagePath(event->mimeData()) && (event->possibleActions() & Qt::CopyAction)) {
        // Set to copy even if the source proposes a move, so that the source has no reason to
        // remove the file afterwards.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ORBriskenMapView::dragMoveEvent(QDragMoveEvent* event)
{
    if (dropHandler && droppedImagePath(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ORBriskenMapView::dropEvent(QDropEvent* event)
{
    // Accepted only once the handler has taken the file, so the source learns of a refusal.
    if (performDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// ---------------------------------------------------------------- painting

void ORBriskenMapView::paintCalibration(QPainter& painter) const
{
    const QColor colour = calibrationLineColor();
    // The content painter is shared, so pen, brush, font and antialiasing are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    QPointF labelA, labelB;
    bool hasLabel = false;
    if (calibration_.type() == BriskenMapCalibration::Line) {
        const auto& points = calibration_.linePoints();
        if (!points.isEmpty()) {
            const QPointF a = viewPointFromPlanPoint(points[0]);
            // With one point set, the line runs to the pointer as a preview; the second dot
            // appears only when its point is placed.
            const QPointF b = viewPointFromPlanPoint(points.size() > 1 ? points[1] : calibration_.pointer);
            QPen pen(colour, 1);
            // Dash lengths count in pen widths: at width 1, 5 points drawn and 2 left out.
            pen.setDashPattern({5.0, 2.0});
            painter.setPen(pen);
            painter.drawLine(a, b);
            painter.setPen(colour);
            painter.setBrush(colour);
            painter.drawEllipse(a, 5, 5);
            if (points.size() > 1)
                painter.drawEllipse(b, 5, 5);
            labelA = a;
            labelB = b;
            hasLabel = true;
        }
    } else if (!calibration_.rectPoints().isEmpty()) {
        const QRectF box = viewRectFromPlanRect(calibration_.rectBox());
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colour, 1));
        painter.drawRect(box);
        // The lines at one and two thirds are left out of small boxes, where they would crowd the
        // inside.
        if (box.width() > 30 && box.height() > 30) {
            for (double f : {1.0 / 3, 2.0 / 3}) {
                painter.drawLine(QPointF(box.left() + box.width() * f, box.top()), QPointF(box.left() + box.width() * f, box.bottom()));
                painter.drawLine(QPointF(box.left(), box.top() + box.height() * f), QPointF(box.right(), box.top() + box.height() * f));
            }
        }
        // Short sides get shorter corner arms, so the two on one side do not meet: 40 wide gives
        // 40 / 2 - 4 = 16 each. At 60 the formula reaches 26, the fixed length, so the arms do not
        // jump while the box grows.
        const double hArm = box.width() < 60 ? box.width() / 2 - 4 : 26;
        const double vArm = box.height() < 60 ? box.height() / 2 - 4 : 26;
        painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::SquareCap));
        // The pen is 4 wide, so moving its centre line out by 2 lays the corner marks just outside
        // the box. dx and dy give the direction from each corner back along the sides.
        const QRectF outer = box.adjusted(-2, -2, 2, 2);
        for (const auto& [corner, dx, dy] : {std::tuple {outer.topLeft(), 1.0, 1.0}, std::tuple {outer.topRight(), -1.0, 1.0},
                                             std::tuple {outer.bottomLeft(), 1.0, -1.0}, std::tuple {outer.bottomRight(), -1.0, -1.0}}) {
            painter.drawLine(corner, corner + QPointF(0, dy * vArm));
            painter.drawLine(corner, corner + QPointF(dx * hArm, 0));
        }
        labelA = box.topLeft();
        labelB = box.bottomRight();
        hasLabel = true;
    }
    const QString text = hasLabel ? calibration_.labelText(QLocale()) : QString();
    if (!text.isEmpty()) {
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(text) + 10, metrics.height());
        // Centred halfway between the line's ends or the box's opposite corners.
        const QRectF label(((labelA + labelB) / 2) - QPointF(size.width() / 2, size.height() / 2), size);
        // Five points of clearance around the label. A label 60 wide grows to 70, reaching 35 to
        // each side: on a level line of 80 the ends lie 40 away and it is shown, on one of 66 they
        // lie 33 away and it is not.
        const QRectF grown = label.adjusted(-5, -5, 5, 5);
        // Hidden when the line or box is too short to hold it.
        if (!grown.contains(labelA) && !grown.contains(labelB)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            // Corner radii of half the height make the ends fully round.
            painter.drawRoundedRect(label, size.height() / 2, size.height() / 2);
            painter.setPen(Qt::black);
            painter.drawText(label, Qt::AlignCenter, text);
        }
    }
    painter.restore();
}

void ORBriskenMapView::paintBackground(QPainter& painter, const QRectF& exposed)
{
    // The drawing mode shows no walls: nor may the kept layer under it.
    if (viewMode_ == ModeDraw)
        BriskenZoomMapView::paintBackground(painter, exposed);
    else
        ORBriskenZoneView::paintBackground(painter, exposed);
}

void ORBriskenMapView::paintContent(QPainter& painter, const QRectF& exposed)
{
    // The base class's content goes first so that calibration and preview lie over it. Drawing
    // mode leaves it out, in line with paintBackground.
    if (viewMode_ != ModeDraw)
        ORBriskenZoneView::paintContent(painter, exposed);
    switch (viewMode_) {
    case ModeDraw:
        drawing_.paint(painter);
        break;
    case ModeCalibration:
        paintCalibration(painter);
        break;
    case ModePointPreview:
        pointPreview().paint(painter, activeScan_);
        break;
    // Wall mode has no overlay of its own here; what it shows comes from the base class.
    default:
        break;
    }
}
