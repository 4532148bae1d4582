/*
 * Turns pointer and key events into wall edits, working through the zone, selection and snapping
 * of a shared BriskenWallEditor. pointer() sends each event to press, drag, move or release, which
 * choose a handler by instrument: Select works while the button is held, the wall-drawing
 * instruments place points on click releases and let the moves in between carry the loose end. The
 * pending edit lives in the editor (edited wall and point, join point, walls to split), while this
 * class keeps the press position and the drag flags. Handlers ask for a snapped point first and
 * read the join and split state right after. Gesture edits open an undo action that applyUndoState
 * commits and cancelDrag or cancelDrawWall rolls back; deletions and pasted copies record their
 * undo state up front with saveUndoState.
 */
#include "BriskenWallGestures.h"
#include "BriskenWallEditorMath.h"

#include "model/BriskenSurveyProjectInterface.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

using wall_editor_math::distance;

namespace {

// Metres. Kept below minWallLength (0.05), so a segment that drawMove or rectangleMove holds at
// the minimum still passes when rounding takes a little off, while a second click on the starting
// spot, with length 0, is refused.
constexpr double kTooShortWall = 0.045;

// Compares the pointers, so a copy of a wall with the same ends and name does not count as held.
bool listHolds(const QList<BriskenWallPtr>& walls, const BriskenWallPtr& wall)
{
    return std::find(walls.begin(), walls.end(), wall) != walls.end();
}

} // namespace

BriskenWallGestures::BriskenWallGestures(BriskenWallEditor& editor)
    : editor_(editor)
    , ruler_(editor)
{
}

// Three systems of coordinates meet in this class: view points on the screen, plan pixels on the
// map image, and metres, in which wall points and contours are kept. This goes straight from the
// first to the last.
QPointF BriskenWallGestures::dataPoint(const QPointF& viewPoint) const
{
    return editor_.geometry.dataPointFromViewPoint(viewPoint);
}

// The distance is taken in view points, so the grab radius is the same on screen at every zoom. A
// point exactly 10 view points away is out, and a null point is near nothing.
bool BriskenWallGestures::near(const QPointF& viewPoint, const BriskenWallPointPtr& point) const
{
    if (!point)
        return false;
    const QPointF v = editor_.geometry.viewPointFromDataPoint(point->location());
    return distance(v, viewPoint) < BriskenWallEditor::pointerTolerance;
}

// The press is kept in plan pixels and projected with the present geometry, so a map that scrolled
// or zoomed under the pointer counts as movement. Each axis is tested by itself: from a press at
// (10, 20) a release at (10.9, 20.9) is a click, one at (11, 20) is not.
bool BriskenWallGestures::isClickRelease(const QPointF& p) const
{
    const QPointF down = editor_.geometry.viewPointFromPlanPoint(downWallPoint_);
    return std::abs(p.x() - down.x()) < 1 && std::abs(p.y() - down.y()) < 1;
}

void BriskenWallGestures::layout()
{
    // A repaint: whatever changed walls or their shapes has marked them already.
    if (editor_.onChanged)
        editor_.onChanged();
}

// Answers 0 for instruments that draw nothing, unlike the editor's instrumentType(), which falls
// back to the wall type. A rectangle is made of four plain walls.
quint64 BriskenWallGestures::currentWallType() const
{
    switch (editor_.wallInstrument()) {
    case BriskenWallEditor::InstrumentWall:
    case BriskenWallEditor::InstrumentWallRectangle:
        return BriskenWall::TypeWall;
    case BriskenWallEditor::InstrumentWindow:
        return BriskenWall::TypeWindow;
    case BriskenWallEditor::InstrumentDoor:
        return BriskenWall::TypeDoor;
    case BriskenWallEditor::InstrumentRack:
        return BriskenWall::TypeRack;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- dispatch

void BriskenWallGestures::pointer(const BriskenPointerGesture& event)
{
    // The handlers below use the active zone without testing it again, so this check has to stay
    // ahead of them.
    if (!editor_.activeZone())
        return;
    // After cancelDrag the button is still down. Without this the following drag events would
    // start changing the restored walls, and the release would run a merge on them.
    if (dragCancelled_ && event.kind != BriskenPointerGesture::Press) {
        // The cancelled gesture ends with its release.
        if (event.kind == BriskenPointerGesture::Release)
            dragCancelled_ = false;
        return;
    }
    // A new press also ends the cancelled state, so a release that never arrived can not block the
    // next gesture.
    dragCancelled_ = false;
    switch (event.kind) {
    case BriskenPointerGesture::Press:
        press(event);
        break;
    case BriskenPointerGesture::Drag:
        drag(event);
        break;
    case BriskenPointerGesture::Move:
        move(event);
        break;
    case BriskenPointerGesture::Release:
        release(event);
        break;
    }
}

// Select and the ruler act on the press itself; the wall-drawing instruments wait for the release
// and just need the press position.
void BriskenWallGestures::press(const BriskenPointerGesture& event)
{
    isDragged_ = false;
    resizeSide_ = 0;
    downViewPoint_ = event.point;
    const quint64 instrument = editor_.wallInstrument();
    if (instrument == BriskenWallEditor::InstrumentSelect)
        selectPress(event);
    else if (instrument == BriskenWallEditor::InstrumentRuler && ruler_.press(event.point))
        isDragged_ = true;
    // Stored for every instrument and in plan pixels: isClickRelease compares the release with it
    // and selectDrag measures the move of the walls from it.
    downWallPoint_ = editor_.geometry.planPointFromViewPoint(event.point);
}

void BriskenWallGestures::drag(const BriskenPointerGesture& event)
{
    const bool noSnap = event.modifiers & noSnapModifier;
    switch (editor_.wallInstrument()) {
    case BriskenWallEditor::InstrumentSelect:
        selectDrag(event);
        break;
    case BriskenWallEditor::InstrumentRuler:
        ruler_.drag(event.point, event.modifiers);
        break;
    default:
        // With a drawing instrument and the button held, just the snapped marker follows the
        // pointer. The loose end moves in drawMove and rectangleMove, which run from move events.
        editor_.moveWallPoint = editor_.proposedPointForPoint(event.point, true, true, noSnap);
        layout();
        break;
    }
}

void BriskenWallGestures::move(const BriskenPointerGesture& event)
{
    const bool noSnap = event.modifiers & noSnapModifier;
    switch (editor_.wallInstrument()) {
    case BriskenWallEditor::InstrumentSelect:
        hover(event.point);
        break;
    case BriskenWallEditor::InstrumentRuler:
        ruler_.move(event.point, event.modifiers);
        break;
    case BriskenWallEditor::InstrumentWall:
    case BriskenWallEditor::InstrumentWindow:
    case BriskenWallEditor::InstrumentDoor:
    case BriskenWallEditor::InstrumentRack:
        // Between two clicks the pointer moves without a button, so this is where the segment
        // being drawn follows it.
        drawMove(event.point, noSnap);
        break;
    case BriskenWallEditor::InstrumentWallRectangle:
        rectangleMove(event.point, noSnap);
        break;
    default:
        break;
    }
}

void BriskenWallGestures::release(const BriskenPointerGesture& event)
{
    // Has to come before framedWalls is emptied below. A frame that caught nothing leaves the
    // selection as it was.
    if (selectionStarted_ && !editor_.framedWalls.isEmpty())
        editor_.setSelectedWalls(selectedPlusFramed());
    editor_.selectionRect.reset();
    editor_.framedWalls.clear();
    selectionStarted_ = false;
    // The part of the offset that was not applied belongs to the drag that ends here; carried
    // over, it would shift the walls of the next one.
    editor_.resetMoveAccumulator();
    const bool noSnap = event.modifiers & noSnapModifier;
    switch (editor_.wallInstrument()) {
    case BriskenWallEditor::InstrumentSelect:
        selectRelease(event);
        break;
    case BriskenWallEditor::InstrumentRuler:
        // The flag drops when the ruler reports its gesture as finished; until then isDragged_
        // keeps undo and redo disabled.
        if (ruler_.release(event.point, isClickRelease(event.point)))
            isDragged_ = false;
        break;
    case BriskenWallEditor::InstrumentWall:
    case BriskenWallEditor::InstrumentWindow:
    case BriskenWallEditor::InstrumentDoor:
    case BriskenWallEditor::InstrumentRack:
        drawRelease(event.point, noSnap);
        break;
    case BriskenWallEditor::InstrumentWallRectangle:
        rectangleRelease(event.point, noSnap);
        break;
    default:
        isDragged_ = false;
        break;
    }
}

// ---------------------------------------------------------------- select instrument

BriskenWallPtr BriskenWallGestures::hitWallForPoint(const QPointF& p) const
{
    // Looks for an end point first and for wall bodies second. If a wall point lies within 10 view
    // points, just the walls ending there are considered, even when another wall's contour covers
    // the spot; with no such point every wall is tried by its contour.
    const QPointF d = dataPoint(p);
    const auto zone = editor_.activeZone();
    if (!zone)
        return nullptr;
    BriskenWallPointPtr nearest;
    double best = BriskenWallEditor::pointerTolerance;
    for (const auto& point : zone->allWallPoints()) {
        // Since best shrinks with each find, the closest point wins; of two points equally far
        // away the earlier one is kept.
        const double dist = distance(editor_.geometry.viewPointFromDataPoint(point->location()), p);
        if (dist < best) {
            best = dist;
            nearest = point;
        }
    }
    const auto walls = editor_.walls();
    QList<BriskenWallPtr> candidates;
    BriskenWallPtr fallback;
    if (nearest) {
        candidates = BriskenWallEditor::wallsWithWallPoint(nearest, walls);
        // Near an end but outside every contour there, the first wall at the point is still taken,
        // so a thin wall can be picked by its end.
        fallback = candidates.value(0);
    } else {
        // Reversed, so the last wall of the list is tried first, in the order topmost() uses in
        // selectPress.
        candidates = QList<BriskenWallPtr>(walls.rbegin(), walls.rend());
    }
    for (const auto& wall : candidates)
        if (wall->contourContainsPoint(d))
            return wall;
    return fallback;
}

// Decides what the following drag will do. Command toggles walls or starts a frame, a double click
// or Shift takes the connected walls, and a plain press grabs, in this order, a side of the
// group's box, the box itself, an end of the edited wall, or the wall under the pointer. The
// outcome is left in isDragged_, resizeSide_ and currentEditedWallPoint.
void BriskenWallGestures::selectPress(const BriskenPointerGesture& event)
{
    const QPointF p = event.point;
    const QPointF d = dataPoint(p);
    editor_.currentEditedWallPoint.reset();
    editor_.hoveredWall.reset();
    editor_.joinWallPoint.reset();
    const auto walls = editor_.walls();
    // Qt by default reports the Command key of macOS as ControlModifier.
    const bool command = event.modifiers & Qt::ControlModifier;
    const bool shift = event.modifiers & Qt::ShiftModifier;
    const bool doubleClick = event.clickCount >= 2;
    // Tests the contours alone, last wall first. The tolerance around wall ends is added by the
    // branches that want it.
    auto topmost = [&]() -> BriskenWallPtr {
        for (auto it = walls.rbegin(); it != walls.rend(); ++it)
            if ((*it)->contourContainsPoint(d))
                return *it;
        return nullptr;
    };
    bool plainClick = false;
    if (command) {
        QList<BriskenWallPtr> selection = editor_.selectedWalls();
        if (const auto W = topmost()) {
            // A single Command click toggles W alone, and with Shift the walls connected to it.
            // The first press of a double click has already toggled W, so the second one adds the
            // connected walls and takes none away.
            if (!doubleClick && !shift) {
                if (selection.contains(W))
                    selection.removeAll(W);
                else
                    selection.append(W);
            } else {
                const auto chain = editor_.wallsConectedToWall(W);
                if (selection.contains(W) && !doubleClick) {
                    for (const auto& wall : chain)
                        selection.removeAll(wall);
                } else {
                    for (const auto& wall : chain)
                        if (!selection.contains(wall))
                            selection.append(wall);
                }
            }
        } else {
            // Nothing under the pointer: a frame starts with zero size, in plan pixels. The
            // selection is kept, because the release combines it with the framed walls.
            editor_.selectionRect = QRectF(editor_.geometry.planPointFromViewPoint(p), QSizeF(0, 0));
            selectionStarted_ = true;
            isDragged_ = true;
        }
        // When one wall is left it becomes the edited wall as well, so the block near the end of
        // this method can offer its ends.
        if (selection.size() == 1)
            editor_.setCurrentEditedWall(selection.first());
        editor_.setSelectedWalls(selection);
    } else if (doubleClick || shift) {
        BriskenWallPtr W = topmost();
        // A press just outside the contour but within reach of an end still finds a wall. If this
        // fails too, the empty list set below clears the selection.
        if (!W)
            for (auto it = walls.rbegin(); it != walls.rend() && !W; ++it)
                if (near(p, (*it)->start()) || near(p, (*it)->end()))
                    W = *it;
        QList<BriskenWallPtr> selection;
        if (W)
            selection = editor_.wallsConectedToWall(W);
        editor_.setCurrentEditedWall(nullptr);
        editor_.setSelectedWalls(selection);
    } else {
        plainClick = true;
        bool handled = false;
        const auto selected = editor_.selectedWalls();
        if (selected.size() >= 2) {
            // The sides come before the inside of the box, because the grown box also covers its
            // own edges and would otherwise turn each resize into a move.
            resizeSide_ = editor_.resizeSidesForPoint(p);
            if (resizeSide_ != 0) {
                isDragged_ = true;
                handled = true;
            } else {
                const double grow = editor_.geometry.mapToPixel().pixelsToMetres(BriskenWallEditor::pointerTolerance);
                // A press anywhere in the box moves the group, also in the space between its
                // walls. The margin matters for a straight run of walls too: its box has no height
                // and would contain no point without it.
                const QRectF box = BriskenWall::boundingRectForWalls(selected).adjusted(-grow, -grow, grow, grow);
                if (box.contains(d)) {
                    isDragged_ = true;
                    handled = true;
                }
            }
        }
        if (!handled) {
            const auto current = editor_.currentEditedWall();
            BriskenWallPointPtr grabbed;
            // The ends of the wall already being edited are tried before the hit test, so they
            // stay within reach where another wall lies over them. If both ends are near, the
            // second test wins and the wall's end is grabbed rather than its start.
            if (current) {
                if (near(p, current->start()))
                    grabbed = current->start();
                if (near(p, current->end()))
                    grabbed = current->end();
            }
            if (grabbed) {
                editor_.setCurrentEditedWall(current);
                editor_.currentEditedWallPoint = grabbed;
                isDragged_ = true;
            } else {
                const auto hit = hitWallForPoint(p);
                // A press on empty plan gives a null wall here, which leaves nothing edited and
                // isDragged_ false.
                editor_.setCurrentEditedWall(hit);
                isDragged_ = hit != nullptr;
            }
        }
    }
    // Applies to all branches above: whichever way a single wall came to be selected, a press near
    // one of its ends grabs that end, and selectDrag then moves the end instead of the wall.
    if (editor_.selectedWalls().size() == 1) {
        const auto current = editor_.currentEditedWall();
        if (current && near(p, current->start())) {
            editor_.currentEditedWallPoint = current->start();
            isDragged_ = true;
        }
        if (current && near(p, current->end())) {
            editor_.currentEditedWallPoint = current->end();
            isDragged_ = true;
        }
    } else if (plainClick && !isDragged_) {
        for (const auto& wall : walls) {
            BriskenWallPointPtr end;
            if (near(p, wall->start()))
                end = wall->start();
            if (near(p, wall->end()))
                end = wall->end();
            if (end) {
                editor_.setCurrentEditedWall(wall);
                editor_.currentEditedWallPoint = end;
                isDragged_ = true;
                break;
            }
        }
    }
    layout();
}

void BriskenWallGestures::updateFramedWalls()
{
    if (!editor_.selectionRect)
        return;
    // The size is negative when the pointer went left or up from the press, and the comparisons
    // below need left < right and top < bottom.
    const QRectF frame = editor_.selectionRect->normalized();
    const BriskenMapToPixel toPixel = editor_.geometry.mapToPixel();
    // Right and bottom edges are excluded, so a frame of zero size holds nothing: with left =
    // right = 50, x >= 50 and x < 50 can not both be true. A Command click on empty plan therefore
    // changes no selection.
    auto inside = [&](const QPointF& plan) {
        return plan.x() >= frame.left() && plan.x() < frame.right() && plan.y() >= frame.top() && plan.y() < frame.bottom();
    };
    QList<BriskenWallPtr> framed;
    // One end inside is enough. A wall that crosses the frame with both ends outside is not taken.
    for (const auto& wall : editor_.walls())
        if (inside(toPixel.metresToPixels(wall->start()->location()))
            || inside(toPixel.metresToPixels(wall->end()->location())))
            framed.append(wall);
    editor_.framedWalls = framed;
    // The inspector follows the frame while it is being drawn; the editor's selection itself is
    // set at the release.
    if (editor_.drawWallDelegate)
        editor_.drawWallDelegate->selectedWallsChanged(framed);
}

// Framing toggles, as a Command click does: with A and B selected, a frame around B and C leaves A
// and C.
QList<BriskenWallPtr> BriskenWallGestures::selectedPlusFramed() const
{
    QList<BriskenWallPtr> result = editor_.selectedWalls();
    for (const auto& wall : editor_.framedWalls) {
        if (result.contains(wall))
            result.removeAll(wall);
        else
            result.append(wall);
    }
    return result;
}

void BriskenWallGestures::selectDrag(const BriskenPointerGesture& event)
{
    const QPointF p = event.point;
    const bool noSnap = event.modifiers & noSnapModifier;
    // The order of the cases matters: a frame first, then a grabbed end, and the whole selection
    // last. A grabbed end usually belongs to a selected wall, which would otherwise be moved as a
    // whole.
    if (selectionStarted_ && editor_.selectionRect) {
        QPointF plan = editor_.geometry.planPointFromViewPoint(p);
        // Keeps the moving corner on the map image when the pointer leaves it. The other corner
        // stays where the press was, so the size may become negative.
        plan.setX(std::clamp(plan.x(), 0.0, editor_.geometry.imageSize.width()));
        plan.setY(std::clamp(plan.y(), 0.0, editor_.geometry.imageSize.height()));
        editor_.selectionRect->setSize(QSizeF(plan.x() - editor_.selectionRect->x(), plan.y() - editor_.selectionRect->y()));
        updateFramedWalls();
        layout();
        return;
    }
    if (editor_.currentEditedWallPoint && editor_.currentEditedWall()) {
        endDragStep(p, noSnap);
        return;
    }
    const auto selected = editor_.selectedWalls();
    // Nothing was grabbed and nothing is selected: the marker follows the pointer and no undo
    // action is opened.
    if (selected.isEmpty()) {
        editor_.moveWallPoint = editor_.proposedPointForPoint(p, true, true, noSnap);
        layout();
        return;
    }
    // Runs at every step of the drag, whereas the commit comes once, from selectRelease, so the
    // whole drag becomes one undo step.
    editor_.activeZone()->beginUndoAction();
    if (resizeSide_ == 0) {
        // Measured from the press, not from the previous step, and turned from plan pixels into
        // metres.
        const QPointF offset =
            editor_.geometry.mapToPixel().pixelsToMetres(editor_.geometry.planPointFromViewPoint(p) - downWallPoint_);
        editor_.moveWalls(selected, QSizeF(offset.x(), offset.y()), !noSnap);
    } else {
        // resizeSide_ is passed by reference: once the box is dragged through its opposite side,
        // the editor changes the side being held, and the next step has to continue with that one.
        editor_.resizeDragStep(p, resizeSide_, noSnap);
    }
}

// Moves the grabbed end to its snapped place and works out what a release would do there: which
// point it would join, which walls either end of W would split and which walls would disappear.
// The snap is asked twice, for the grabbed end and then for the fixed one, and since both answers
// go through the same editor fields, the first is saved and put back.
void BriskenWallGestures::endDragStep(const QPointF& p, bool noSnap)
{
    const auto zone = editor_.activeZone();
    const auto W = editor_.currentEditedWall();
    const auto grabbed = editor_.currentEditedWallPoint;
    zone->beginUndoAction();
    // A step moves one point and links no wall anew: every snap below shares one index.
    const BriskenWallEditor::PointIndexScope index(editor_);
    const QPointF R = editor_.proposedPointForPoint(p, true, true, noSnap);
    // The second snap below, made for the other end, would replace the guides the user should see
    // for the end being dragged.
    const bool savedVertical = editor_.vertcalAlign, savedHorizontal = editor_.horizontalAlign;
    const QPointF savedAlign = editor_.alignPoint;
    QPointF e = editor_.geometry.mapToPixel().pixelsToMetres(R);
    const auto attached = BriskenWallEditor::wallsWithWallPoint(grabbed, editor_.walls());
    // Every wall at the grabbed point moves along, so each must keep its minimum length. If one
    // has its other end at (2, 3) and the snap proposes (2.03, 3), the 0.03 m left is under 0.05:
    // the point stays where it is and the proposed join is dropped.
    for (const auto& wall : attached) {
        const auto other = wall->start() == grabbed ? wall->end() : wall->start();
        if (distance(other->location(), e) < BriskenWallEditor::minWallLength) {
            editor_.joinWallPoint.reset();
            e = grabbed->location();
        }
    }
    const QPointF old = grabbed->location();
    grabbed->setLocation(e);
    // Taken now because the snap for the other end writes the same field; restored once that is
    // done.
    const auto J = editor_.joinWallPoint;
    BriskenWallPtr X = editor_.wallsToSplit.value(0);
    // A wall that already ends at the grabbed point can not be split by it.
    if (X && (X->start() == grabbed || X->end() == grabbed)) {
        editor_.wallsToSplit.clear();
        X.reset();
    }
    // The two split slots belong to W's start and end, so each assignment has to ask which of them
    // is being dragged.
    const bool grabbedIsStart = W->start() == grabbed;
    (grabbedIsStart ? editor_.wallSplitStart : editor_.wallSplitEnd) = X;
    if (X)
        editor_.pointsToSplit = {grabbed};
    const auto O = grabbedIsStart ? W->end() : W->start();
    // The snap works for whichever point is being edited, so the fixed end is put in that role for
    // one call and the grabbed end returns right after. Left out, the next drag step would move
    // the wrong end.
    editor_.currentEditedWallPoint = O;
    // Both alignments are off: the question is not where the end could go, but whether a wall lies
    // under it where it is.
    const QPointF fixed = editor_.proposedPointForPoint(editor_.geometry.viewPointFromDataPoint(O->location()), false, false, false);
    editor_.currentEditedWallPoint = grabbed;
    // The answer counts if the snap leaves the fixed end within a millimetre of its place. A split
    // further away would need that end to move, and this drag does not move it.
    if (distance(editor_.geometry.mapToPixel().pixelsToMetres(fixed), O->location()) < 0.001
        && !editor_.wallsToSplit.isEmpty()) {
        (grabbedIsStart ? editor_.wallSplitEnd : editor_.wallSplitStart) = editor_.wallsToSplit.first();
        (grabbedIsStart ? editor_.wallSplitStart : editor_.wallSplitEnd) = X;
        editor_.pointsToSplit = {O};
        if (X)
            editor_.pointsToSplit.append(grabbed);
    } else {
        // No split at the fixed end: its slot is emptied, and the grabbed end keeps the one found
        // before the second snap.
        editor_.wallSplitEnd.reset();
        editor_.wallSplitStart.reset();
        editor_.wallsToSplit.clear();
        (grabbedIsStart ? editor_.wallSplitStart : editor_.wallSplitEnd) = X;
        if (X)
            editor_.pointsToSplit = {grabbed};
    }
    editor_.joinWallPoint = J;
    // The second snap left its own result in the list, so it is filled again from the two slots.
    editor_.wallsToSplit.clear();
    if (editor_.wallSplitEnd)
        editor_.wallsToSplit.append(editor_.wallSplitEnd);
    if (editor_.wallSplitStart)
        editor_.wallsToSplit.append(editor_.wallSplitStart);
    // The bounds test reads the walls' shapes, which have to follow the new location first.
    editor_.refreshWallsAt({grabbed});
    // Only the walls at the grabbed point moved; the rest were inside before.
    if (!editor_.wallsInsideZone(BriskenWallEditor::wallsWithWallPoint(grabbed, editor_.walls()))) {
        // Going back needs a second refresh, as the shapes were just built for the refused place.
        // The join and the guides go too, since they described that place.
        grabbed->setLocation(old);
        editor_.refreshWallsAt({grabbed});
        editor_.joinWallPoint.reset();
        editor_.vertcalAlign = editor_.horizontalAlign = false;
    } else {
        editor_.vertcalAlign = savedVertical;
        editor_.horizontalAlign = savedHorizontal;
    }
    editor_.alignPoint = savedAlign;
    // Asked after the point has settled, so the walls marked for removal fit the position kept and
    // not the one refused.
    editor_.wallsToRemove = editor_.wallsToRemoveForWall(W);
    editor_.moveWallPoint = R;
}

void BriskenWallGestures::selectRelease(const BriskenPointerGesture& event)
{
    const QPointF p = event.point;
    editor_.vertcalAlign = editor_.horizontalAlign = false;
    const bool click = isClickRelease(p);
    // A press that took hold of something and was released in place lets go of the edited wall.
    // Toggling a wall with Command or taking connected walls with Shift leaves isDragged_ false,
    // so a group just built that way is spared.
    if (isDragged_ && editor_.selectedWalls().size() >= 2 && event.clickCount == 1 && click)
        editor_.setCurrentEditedWall(nullptr);
    // Runs before the pending splits, joins and removals are cleared below, and before the commit,
    // so a drag and the merges it causes are undone together.
    editor_.releaseMergeAndCut(!click);
    editor_.wallsToSplit.clear();
    editor_.pointsToSplit.clear();
    editor_.proposedJoinPoints.clear();
    editor_.wallsToRemove.clear();
    editor_.alignPointAdd = QPointF(-1, -1);
    applyUndoState();
    layout();
    isDragged_ = false;
}

// Uses the same priority as the press: the ends of the edited wall first, then the hit test. What
// is highlighted is thus what a plain click would grab when no group is selected.
void BriskenWallGestures::hover(const QPointF& p)
{
    const auto previousWall = editor_.hoveredWall;
    const auto previousPoint = editor_.hoveredWallPoint;
    editor_.hoveredWall.reset();
    editor_.hoveredWallPoint.reset();
    const auto current = editor_.currentEditedWall();
    BriskenWallPointPtr end;
    if (current) {
        if (near(p, current->start()))
            end = current->start();
        if (near(p, current->end()))
            end = current->end();
    }
    if (end) {
        editor_.currentEditedWallPoint = end;
        editor_.hoveredWallPoint = end;
        editor_.hoveredWall = current;
    } else {
        editor_.hoveredWall = hitWallForPoint(p);
        if (editor_.hoveredWall) {
            if (near(p, editor_.hoveredWall->start()))
                editor_.hoveredWallPoint = editor_.hoveredWall->start();
            if (near(p, editor_.hoveredWall->end()))
                editor_.hoveredWallPoint = editor_.hoveredWall->end();
        }
    }
    // Pointer moves come in large numbers, so a repaint is asked for just when the highlighted
    // wall or point differs.
    if (editor_.hoveredWall != previousWall || editor_.hoveredWallPoint != previousPoint)
        layout();
}

// ---------------------------------------------------------------- drawing

BriskenWallPtr BriskenWallGestures::newSegment(const BriskenWallPointPtr& from, const BriskenWallPointPtr& to) const
{
    // Builds a wall with the settings of the current instrument but does not add it to the zone.
    // The points are shared, not copied: giving one point to two segments is what joins them.
    auto wall = BriskenWall::create();
    wall->setStart(from);
    wall->setEnd(to);
    wall->setStartWidth(editor_.wallWidth());
    wall->setEndWidth(editor_.wallWidth());
    wall->setType(currentWallType());
    wall->setMaterial(editor_.wallMaterialId());
    wall->setColor(editor_.wallColor());
    if (currentWallType() == BriskenWall::TypeDoor)
        wall->setOpenDirection(editor_.openDirection());
    // Absorption and reflection are taken from the settings for material id 0 alone; with another
    // id they are not set here.
    if (editor_.wallMaterialId() == 0) {
        wall->setAbsorption(editor_.wallAbsorption());
        wall->setReflection(editor_.wallReflection());
    }
    return wall;
}

// Replaces each wall by two that meet at `point`. A wall from (0, 0) to (4, 0) cut at (1, 0)
// becomes pieces of 1 m and 3 m.
void BriskenWallGestures::cutWallsAt(const QList<BriskenWallPtr>& walls, const BriskenWallPointPtr& point)
{
    const auto zone = editor_.activeZone();
    for (const auto& X : walls) {
        for (const auto& [from, to] : {std::pair {X->start(), point}, std::pair {point, X->end()}}) {
            // A copy carries over width, material and the other settings. Its ends are then
            // replaced by the wall's own points, so neighbours joined there stay joined to the
            // pieces.
            auto piece = BriskenSurveyZone::wallsCopy({X}).first();
            piece->setStart(from);
            piece->setEnd(to);
            // Walls are found again by name after an undo, so two pieces must not both carry the
            // name of the wall they came from.
            piece->setName(QString());
            zone->addWall(piece);
        }
        zone->removeWall(X);
    }
    editor_.resetWallShapes();
}

void BriskenWallGestures::drawMove(const QPointF& p, bool noSnap)
{
    const QPointF R = editor_.proposedPointForPoint(p, true, true, noSnap);
    const auto end = editor_.currentEditedWallPoint;
    const auto W = editor_.currentEditedWall();
    // Before the first click there is no segment, and just the marker moves.
    if (!end || !W) {
        editor_.moveWallPoint = R;
        layout();
        return;
    }
    const BriskenMapToPixel toPixel = editor_.geometry.mapToPixel();
    QPointF e = toPixel.pixelsToMetres(R);
    const QPointF s = W->start()->location();
    // Keeps the segment at least 0.05 m long by placing its end at that distance along the
    // direction of the pointer.
    if (distance(e, s) < BriskenWallEditor::minWallLength) {
        double a = std::atan2(e.y() - s.y(), e.x() - s.x());
        // An angle near 0 also results when the snap answers the start itself, as atan2(0, 0) is
        // 0, so it tells nothing about the direction. The unsnapped pointer decides instead: with
        // the start at (2, 3) and the pointer at (2.01, 3.03), y differs more, the angle becomes a
        // quarter turn and the end goes to (2, 3.05).
        if (std::abs(a) < 0.01) {
            const QPointF r = editor_.geometry.dataPointFromViewPoint(p) - s;
            if (std::abs(r.y()) > std::abs(r.x())) {
                a = std::atan2(r.y(), 0.0);
                // The guide runs through the start, so it shows the axis that was chosen.
                // alignPoint is in plan pixels, unlike the locations around it.
                editor_.alignPoint.setX(toPixel.metresToPixels(s.x()));
                editor_.vertcalAlign = true;
                editor_.horizontalAlign = false;
            } else {
                // Gives 0 to the right and half a turn to the left, so the segment lies exactly
                // horizontal.
                a = std::atan2(0.0, r.x());
                editor_.alignPoint.setY(toPixel.metresToPixels(s.y()));
                editor_.horizontalAlign = true;
                editor_.vertcalAlign = false;
            }
        }
        e = s + BriskenWallEditor::minWallLength * QPointF(std::cos(a), std::sin(a));
    }
    // The end is moved first and tested afterwards, because the bounds test works on shapes. If W
    // leaves the zone, the end returns to its last good place.
    const QPointF old = end->location();
    end->setLocation(e);
    editor_.refreshWallsAt({end});
    if (editor_.wallsInsideZone({W})) {
        // The end marks itself as the join where a wall would be cut. drawRelease does not take a
        // join point that is one of W's own ends for another wall's point.
        if (!editor_.wallsToSplit.isEmpty())
            editor_.joinWallPoint = end;
        editor_.wallsToRemove = editor_.wallsToRemoveForWall(W);
    } else {
        end->setLocation(old);
        editor_.refreshWallsAt({end});
    }
    editor_.moveWallPoint = R;
}

void BriskenWallGestures::drawRelease(const QPointF& p, bool noSnap)
{
    // Press, drag and release elsewhere places nothing; points are set by clicks.
    if (!isClickRelease(p)) {
        isDragged_ = false;
        return;
    }
    const auto zone = editor_.activeZone();
    const QPointF R = editor_.proposedPointForPoint(p, true, true, noSnap);
    const BriskenMapToPixel toPixel = editor_.geometry.mapToPixel();
    // First click. The undo action opened here covers the cuts and the new segment, and the click
    // that finishes the segment commits it.
    if (!editor_.currentEditedWallPoint) {
        zone->beginUndoAction();
        // Sharing the existing point joins the new wall to those already there. Without one, a new
        // point is made and the walls passing under it are cut at it.
        BriskenWallPointPtr start = editor_.joinWallPoint;
        if (!start) {
            start = BriskenWallPoint::create();
            start->setLocation(toPixel.pixelsToMetres(R));
            const auto split = editor_.wallsToSplit;
            if (!split.isEmpty())
                cutWallsAt(split, start);
        }
        auto end = BriskenWallPoint::create();
        // The segment begins with length 0; drawMove pulls its end away.
        end->setLocation(start->location());
        auto segment = newSegment(start, end);
        editor_.currentEditedWallPoint = end;
        zone->addWall(segment);
        editor_.setCurrentEditedWall(segment);
        editor_.resetWallShapes();
        layout();
        isDragged_ = false;
        return;
    }
    const auto W = editor_.currentEditedWall();
    if (!W) {
        cancelDrawWall();
        return;
    }
    // length() has to reflect the end as last moved before it is compared.
    W->rebuild();
    // A click without moving since the last one ends the drawing. In a run of walls the earlier
    // segments are already committed, so the rollback takes away just this unfinished one.
    if (W->length() < kTooShortWall) {
        cancelDrawWall();
        return;
    }
    // From here on, a non-null lastWallPoint_ means that the run continues with another segment
    // from this point.
    lastWallPoint_ = W->end();
    // Plain walls are drawn in runs; windows, doors and racks end after one segment.
    if (editor_.wallInstrument() != BriskenWallEditor::InstrumentWall) {
        lastWallPoint_.reset();
        editor_.currentEditedWallPoint.reset();
    }
    // Ending on another wall's point makes W share it and closes the run there.
    if (editor_.joinWallPoint && editor_.joinWallPoint != W->end() && editor_.joinWallPoint != W->start()) {
        W->setEnd(editor_.joinWallPoint);
        lastWallPoint_.reset();
        editor_.currentEditedWallPoint.reset();
        editor_.resetWallShapes();
    } else if (!editor_.wallsToSplit.isEmpty()) {
        // Ending on the body of other walls cuts them at W's end and closes the run. W is left
        // out, since it may be in the list itself and must not be cut at its own end.
        QList<BriskenWallPtr> split;
        for (const auto& wall : editor_.wallsToSplit)
            if (wall != W)
                split.append(wall);
        cutWallsAt(split, W->end());
        lastWallPoint_.reset();
    }
    editor_.joinWallPoint.reset();
    editor_.wallsToSplit.clear();
    // Commits the finished segment before the next one opens its own undo action, so each wall of
    // a run is undone by itself.
    finishWallChanging();
    if (!lastWallPoint_) {
        editor_.setCurrentEditedWall(nullptr);
        editor_.currentEditedWallPoint.reset();
    } else {
        auto end = BriskenWallPoint::create();
        end->setLocation(lastWallPoint_->location());
        // Starts at the very point where the last segment ended, which makes the corner a joint.
        auto next = newSegment(lastWallPoint_, end);
        editor_.currentEditedWallPoint = end;
        zone->beginUndoAction();
        zone->addWall(next);
        editor_.setCurrentEditedWall(next);
    }
    layout();
    isDragged_ = false;
}

void BriskenWallGestures::rectangleMove(const QPointF& p, bool noSnap)
{
    const QPointF R = editor_.proposedPointForPoint(p, true, true, noSnap);
    const auto selected = editor_.selectedWalls();
    // Relies on the order in which rectangleRelease creates and selects the walls: c1-c2, c2-c3,
    // c3-c4, c4-c1. The first and the third wall together give all four corners.
    if (editor_.currentEditedWallPoint && selected.size() == 4) {
        QPointF t = editor_.geometry.mapToPixel().pixelsToMetres(R);
        const auto c1 = selected[0]->start(), c2 = selected[0]->end(), c3 = selected[2]->start(), c4 = selected[2]->end();
        const QPointF s = c1->location();
        const double m = BriskenWallEditor::minWallLength;
        // Holds each side at 0.05 m or more, on the side of c1 where the pointer is: with c1 at x
        // = 1, a target of 1.02 becomes 1.05 and one of 0.98 becomes 0.95. Equal values go to the
        // right, and likewise downwards.
        if (std::abs(t.x() - s.x()) < m)
            t.setX(t.x() < s.x() ? s.x() - m : s.x() + m);
        if (std::abs(t.y() - s.y()) < m)
            t.setY(t.y() < s.y() ? s.y() - m : s.y() + m);
        // c1 stays, c3 follows the pointer, and the other two corners take one coordinate from
        // each, which keeps the sides square to the axes.
        c2->setLocation(QPointF(t.x(), s.y()));
        c3->setLocation(t);
        c4->setLocation(QPointF(s.x(), t.y()));
        editor_.refreshWallsAt({c2, c3, c4});
    }
    editor_.moveWallPoint = R;
    layout();
}

void BriskenWallGestures::rectangleRelease(const QPointF& p, bool noSnap)
{
    if (!isClickRelease(p))
        return;
    const auto zone = editor_.activeZone();
    const QPointF R = editor_.proposedPointForPoint(p, true, true, noSnap);
    // First click: all four corners start in one place, and c3, opposite the clicked corner, is
    // the one that will follow the pointer.
    if (!editor_.currentEditedWallPoint) {
        zone->beginUndoAction();
        auto c1 = BriskenWallPoint::create();
        c1->setLocation(editor_.geometry.mapToPixel().pixelsToMetres(R));
        auto c3 = BriskenWallPoint::create();
        c3->setLocation(c1->location());
        auto c2 = BriskenWallPoint::create();
        c2->setLocation(QPointF(c3->location().x(), c1->location().y()));
        auto c4 = BriskenWallPoint::create();
        c4->setLocation(QPointF(c1->location().x(), c3->location().y()));
        editor_.currentEditedWallPoint = c3;
        // Neighbours share their corner points, so moving a corner moves both walls. The order is
        // the one rectangleMove depends on.
        QList<BriskenWallPtr> four {newSegment(c1, c2), newSegment(c2, c3), newSegment(c3, c4), newSegment(c4, c1)};
        for (const auto& wall : four)
            zone->addWall(wall);
        // The selection holds the rectangle between the two clicks: rectangleMove and the second
        // click get the walls from it.
        editor_.setSelectedWalls(four);
        editor_.resetWallShapes();
    } else {
        for (const auto& wall : editor_.selectedWalls()) {
            wall->rebuild();
            // One side that is too short cancels the whole rectangle, as happens on a second click
            // without any movement.
            if (wall->length() < kTooShortWall) {
                cancelDrawWall();
                isDragged_ = false;
                return;
            }
        }
        lastWallPoint_.reset();
        editor_.currentEditedWallPoint.reset();
        // With nothing selected, finishWallChanging merges nothing and goes on to the commit.
        editor_.setSelectedWalls({});
        finishWallChanging();
        editor_.resetWallShapes();
    }
    layout();
    isDragged_ = false;
}

// Gives up whatever is being drawn or measured. The rollback comes before the shapes are rebuilt,
// as it changes which walls the zone has, and the points of the removed segment are dropped so
// that no later move takes them up.
void BriskenWallGestures::cancelDrawWall()
{
    cancelRuller();
    if (const auto zone = editor_.activeZone())
        zone->rollbackUndoAction();
    editor_.setCurrentEditedWall(nullptr);
    editor_.resetWallShapes();
    editor_.currentEditedWallPoint.reset();
    lastWallPoint_.reset();
    editor_.joinWallPoint.reset();
    editor_.joinWallPointSecond.reset();
    layout();
}

void BriskenWallGestures::cancelRuller()
{
    ruler_.cancel();
}

// ---------------------------------------------------------------- keys

std::optional<quint64> BriskenWallGestures::instrumentForShortcutKey(int key)
{
    // The digits do not follow the instrument values: 2 gives InstrumentWall, whose value is 3,
    // and 7 gives the ruler, whose value is 2.
    switch (key) {
    case Qt::Key_1:
        return BriskenWallEditor::InstrumentSelect;
    case Qt::Key_2:
        return BriskenWallEditor::InstrumentWall;
    case Qt::Key_3:
        return BriskenWallEditor::InstrumentWallRectangle;
    case Qt::Key_4:
        return BriskenWallEditor::InstrumentWindow;
    case Qt::Key_5:
        return BriskenWallEditor::InstrumentDoor;
    case Qt::Key_6:
        return BriskenWallEditor::InstrumentRack;
    case Qt::Key_7:
        return BriskenWallEditor::InstrumentRuler;
    default:
        return std::nullopt;
    }
}

// Stops a select drag while the button is still down and brings back the walls as they were before
// it. False means there was no such drag, so the key can be handled otherwise.
bool BriskenWallGestures::cancelDrag()
{
    const auto zone = editor_.activeZone();
    if (!zone || !isDragged_ || editor_.wallInstrument() != BriskenWallEditor::InstrumentSelect)
        return false;
    editor_.selectionRect.reset();
    editor_.framedWalls.clear();
    selectionStarted_ = false;
    editor_.vertcalAlign = editor_.horizontalAlign = false;
    // The pending splits, joins and removals describe walls the rollback may replace, so they are
    // dropped before it.
    editor_.wallsToSplit.clear();
    editor_.pointsToSplit.clear();
    editor_.proposedJoinPoints.clear();
    editor_.wallsToRemove.clear();
    editor_.alignPointAdd = QPointF(-1, -1);
    editor_.resetMoveAccumulator();
    isDragged_ = false;
    // Makes pointer() ignore the rest of this gesture up to its release.
    dragCancelled_ = true;
    // The walls before the drag are copies: the edited wall and the selection are found again by name.
    replaceWallsKeepingSelection([&zone] { zone->rollbackUndoAction(); });
    return true;
}

bool BriskenWallGestures::keyPress(const BriskenKeyGesture& event)
{
    const auto zone = editor_.activeZone();
    if (!zone)
        return false;
    // During a drag the undo key takes back the drag in progress. Without one it falls through to
    // the Command branch, which answers false for Z and leaves it to the caller.
    const bool undoKey = event.key == Qt::Key_Z && (event.modifiers & Qt::ControlModifier);
    if ((event.key == Qt::Key_Escape || undoKey) && cancelDrag())
        return true;
    const quint64 instrument = editor_.wallInstrument();
    const bool select = instrument == BriskenWallEditor::InstrumentSelect;
    const bool command = event.modifiers & Qt::ControlModifier;
    if (command) {
        if (isDragged_ || !select)
            return false;
        if (event.key == Qt::Key_D && !editor_.selectedWalls().isEmpty()) {
            duplicateWalls(editor_.selectedWalls());
            return true;
        }
        if (event.key == Qt::Key_A) {
            selectAll();
            return true;
        }
        return false;
    }
    switch (event.key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (!select || editor_.selectedWalls().isEmpty())
            return false;
        // One centimetre, or one inch in metres: 1 / 39.3701 is about 0.0254. Shift makes it 10 cm
        // or 10 inches.
        double step = metric ? 0.01 : 1.0 / 39.3701;
        if (event.modifiers & Qt::ShiftModifier)
            step *= 10;
        QSizeF offset;
        if (event.key == Qt::Key_Left)
            offset = QSizeF(-step, 0);
        else if (event.key == Qt::Key_Right)
            offset = QSizeF(step, 0);
        else if (event.key == Qt::Key_Up)
            offset = QSizeF(0, -step);
        else
            offset = QSizeF(0, step);
        // The action stays open until keyRelease commits it, so a held arrow key that moves the
        // walls many times is undone in one step.
        zone->beginUndoAction();
        keyMoveOpen_ = true;
        editor_.moveWalls(editor_.selectedWalls(), offset, false);
        // Each key press is a complete move of its own, so what could not be applied must not be
        // added to the next one.
        editor_.resetMoveAccumulator();
        editor_.resetWallShapes();
        return true;
    }
    case Qt::Key_Escape:
        if (select)
            editor_.setCurrentEditedWall(nullptr);
        // Escape goes back in stages. While a measurement or a wall is in progress it ends that
        // and keeps the instrument; with nothing in progress it returns to Select.
        if (instrument == BriskenWallEditor::InstrumentRuler) {
            if (!ruler_.isEditing())
                editor_.setWallInstrument(BriskenWallEditor::InstrumentSelect);
            else
                cancelRuller();
        } else if (!editor_.currentEditedWallPoint && editor_.selectedWalls().isEmpty()) {
            editor_.setWallInstrument(BriskenWallEditor::InstrumentSelect);
        }
        cancelDrawWall();
        return true;
    // Only the keys that say delete: a letter never removes walls.
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!select || isDragged_)
            return false;
        deleteCurrentWall();
        return true;
    default:
        return false;
    }
}

void BriskenWallGestures::keyRelease(const BriskenKeyGesture& event)
{
    // A held key repeats press and release; only the real release closes the move.
    if (event.autoRepeat || !keyMoveOpen_)
        return;
    // Releasing any arrow key commits the move opened in keyPress.
    if (event.key == Qt::Key_Left || event.key == Qt::Key_Right || event.key == Qt::Key_Up || event.key == Qt::Key_Down) {
        keyMoveOpen_ = false;
        applyUndoState();
    }
}

// ---------------------------------------------------------------- commands

void BriskenWallGestures::saveUndoState()
{
    // For edits made in one go: the state is recorded before the walls change, so callers have to
    // call this first. Gestures use beginUndoAction and applyUndoState instead.
    if (editor_.drawWallDelegate)
        editor_.drawWallDelegate->wallsModified();
    if (const auto zone = editor_.activeZone())
        zone->addUndoState();
}

void BriskenWallGestures::applyUndoState()
{
    const auto zone = editor_.activeZone();
    // The inspector is told just when the commit returns true.
    if (zone && zone->commitUndoAction() && editor_.drawWallDelegate)
        editor_.drawWallDelegate->wallsModified();
}

void BriskenWallGestures::finishWallChanging()
{
    // The merge comes before the commit, so it belongs to the same undo step as the edit that
    // caused it.
    if (editor_.selectedWalls().size() == 1)
        editor_.updateWallsForModifiedWall(editor_.selectedWalls().first());
    layout();
    applyUndoState();
}

void BriskenWallGestures::deleteWalls(const QList<BriskenWallPtr>& walls)
{
    const auto zone = editor_.activeZone();
    if (walls.isEmpty() || !zone)
        return;
    // Comes before the first removal, as the undo state has to hold the walls about to go.
    saveUndoState();
    for (const auto& wall : walls)
        zone->removeWall(wall);
    // The selection and the edited wall must not keep walls the zone no longer has; selected walls
    // that were not deleted stay selected.
    QList<BriskenWallPtr> remaining;
    for (const auto& wall : editor_.selectedWalls())
        if (!listHolds(walls, wall))
            remaining.append(wall);
    if (listHolds(walls, editor_.currentEditedWall()))
        editor_.setCurrentEditedWall(nullptr);
    editor_.setSelectedWalls(remaining);
    editor_.resetWallShapes();
    editor_.currentEditedWallPoint.reset();
    editor_.joinWallPoint.reset();
    editor_.joinWallPointSecond.reset();
    layout();
}

void BriskenWallGestures::deleteCurrentWall()
{
    deleteWalls(editor_.selectedWalls());
}

void BriskenWallGestures::selectAll()
{
    editor_.setSelectedWalls(editor_.walls());
}

void BriskenWallGestures::duplicateWalls(const QList<BriskenWallPtr>& walls)
{
    if (walls.isEmpty())
        return;
    const QRectF box = BriskenWall::boundingRectForWalls(walls);
    // The copies are centred 10 cm right of and below the originals, so they do not cover them. At
    // the edge of the zone addWallsCopy pushes them back inside.
    addWallsCopy(walls, box.center() + QPointF(0.1, 0.1));
}

// Puts copies of `walls` centred on `target`, shrunk if they are too large for the zone and
// shifted if they would stick out. All checks are made on the copies, so a false answer leaves the
// zone and its undo history as they were.
bool BriskenWallGestures::addWallsCopy(const QList<BriskenWallPtr>& walls, const QPointF& target)
{
    const auto zone = editor_.activeZone();
    if (!zone || walls.isEmpty())
        return false;
    // The box and the lengths below are read from the shapes, which may be older than the points.
    for (const auto& wall : walls)
        wall->rebuild();
    const QRectF original = BriskenWall::boundingRectForWalls(walls);
    QRectF R = original;
    const QSizeF Z = zone->size();
    // At most 98 % of the zone, with 1 % left free at the edges. In a zone 10 m wide a group 12 m
    // wide is narrowed to 9.8 m and placed from 0.1 to 9.9.
    if (R.width() > 0.98 * Z.width())
        R.setWidth(0.98 * Z.width());
    if (R.height() > 0.98 * Z.height())
        R.setHeight(0.98 * Z.height());
    if (R.x() < 0.01 * Z.width())
        R.moveLeft(0.01 * Z.width());
    if (R.y() < 0.01 * Z.height())
        R.moveTop(0.01 * Z.height());
    if (R.x() + R.width() > 0.98 * Z.width())
        R.moveLeft(0.99 * Z.width() - R.width());
    if (R.y() + R.height() > 0.98 * Z.height())
        R.moveTop(0.99 * Z.height() - R.height());
    auto copies = BriskenSurveyZone::wallsCopy(walls);
    for (const auto& wall : copies) {
        // The copies must not share names with their originals, because names identify walls when
        // the selection is restored after an undo.
        wall->setName(QString());
        wall->rebuild();
    }
    if (R != original) {
        editor_.resizeWallsToDataRect(copies, R);
        for (const auto& wall : copies)
            wall->rebuild();
    }
    // Measured again rather than taken from R, as the resize may not reach the box it was asked
    // for.
    const QRectF fitted = BriskenWall::boundingRectForWalls(copies);
    const QPointF offset = target - fitted.center();
    QRectF placed = fitted.translated(offset);
    // The copies land on the target, kept inside the zone.
    QPointF shift;
    // Pushes the box back by what sticks out: from 9.5 to 10.5 in a zone 10 m wide gives a shift
    // of -0.5. A box larger than the zone can not be helped this way and is refused below.
    if (placed.left() < 0)
        shift.rx() = -placed.left();
    else if (placed.right() > Z.width())
        shift.rx() = Z.width() - placed.right();
    if (placed.top() < 0)
        shift.ry() = -placed.top();
    else if (placed.bottom() > Z.height())
        shift.ry() = Z.height() - placed.bottom();
    placed.translate(shift);
    // Compared by edges: a straight run of walls has a box of zero height, which QRectF::contains
    // never holds.
    const double eps = 1e-9;
    if (placed.left() < -eps || placed.top() < -eps || placed.right() > Z.width() + eps || placed.bottom() > Z.height() + eps)
        return false;
    // Shrinking a group can make one of its walls too short; then nothing is added at all.
    for (const auto& wall : copies)
        if (wall->length() < kTooShortWall)
            return false;
    saveUndoState();
    // Goes through the points and not the walls, since a corner shared by two walls would
    // otherwise be moved twice.
    for (const auto& point : BriskenWallEditor::allPointsFromWalls(copies))
        point->setLocation(point->location() + offset + shift);
    zone->addWalls(copies);
    editor_.setCurrentEditedWall(nullptr);
    editor_.setSelectedWalls(copies);
    editor_.resetWallShapes();
    layout();
    return true;
}

bool BriskenWallGestures::hasJoinedWalls(const QList<BriskenWallPtr>& walls) const
{
    // Joined means sharing the same point object with a wall outside the list. Two ends that
    // merely lie in the same place do not count.
    for (const auto& point : BriskenWallEditor::allPointsFromWalls(walls))
        for (const auto& wall : editor_.walls())
            if (!listHolds(walls, wall) && (wall->start() == point || wall->end() == point))
                return true;
    return false;
}

void BriskenWallGestures::unjoinWalls(const QList<BriskenWallPtr>& walls)
{
    // Parts the walls from all others but not from each other: each point gets one copy, which
    // every listed wall at that point receives. Nothing moves.
    for (const auto& point : BriskenWallEditor::allPointsFromWalls(walls)) {
        auto copy = BriskenWallPoint::create();
        copy->setLocation(point->location());
        for (const auto& wall : walls) {
            if (wall->start() == point)
                wall->setStart(copy);
            if (wall->end() == point)
                wall->setEnd(copy);
        }
    }
    editor_.resetWallShapes();
}

void BriskenWallGestures::unjoinWallsOnPoint(const BriskenWallPointPtr& point)
{
    // Here every end gets a point of its own, so no two walls remain joined at this place although
    // they still meet there.
    for (const auto& wall : editor_.walls()) {
        for (bool start : {true, false}) {
            if ((start ? wall->start() : wall->end()) != point)
                continue;
            auto copy = BriskenWallPoint::create();
            copy->setLocation(point->location());
            if (start)
                wall->setStart(copy);
            else
                wall->setEnd(copy);
        }
    }
    editor_.resetWallShapes();
}

bool BriskenWallGestures::canUndo() const
{
    const auto zone = editor_.activeZone();
    // Not during a drag, whose undo action is still open.
    return zone && !isDragged_ && zone->canUndo();
}

bool BriskenWallGestures::canRedo() const
{
    const auto zone = editor_.activeZone();
    return zone && !isDragged_ && zone->canRedo();
}

void BriskenWallGestures::undo()
{
    stepHistory(true);
}

void BriskenWallGestures::redo()
{
    stepHistory(false);
}

// Walls are matched across history states by name: the edited wall and the selection come back.
void BriskenWallGestures::stepHistory(bool back)
{
    const auto zone = editor_.activeZone();
    if (!zone)
        return;
    // A segment still being drawn is rolled back first, so the step starts from a finished state.
    if (editor_.wallInstrument() != BriskenWallEditor::InstrumentSelect)
        cancelDrawWall();
    replaceWallsKeepingSelection([&zone, back] {
        if (back)
            zone->undo();
        else
            zone->redo();
    });
}

void BriskenWallGestures::replaceWallsKeepingSelection(const std::function<void()>& replace)
{
    // The names are noted before the replacement, because afterwards the same wall may be a
    // different object.
    const QString current = editor_.currentEditedWall() ? editor_.currentEditedWall()->name() : QString();
    QStringList names;
    for (const auto& wall : editor_.selectedWalls())
        names.append(wall->name());
    // These may point to walls or points that the replacement takes out of the zone.
    editor_.joinWallPoint.reset();
    editor_.joinWallPointSecond.reset();
    editor_.hoveredWall.reset();
    editor_.setCurrentEditedWall(nullptr);
    // Undo and redo keep the walls that did not change: only the walls at points where walls
    // came, went or moved get new shapes.
    const auto before = editor_.wallSetSnapshot();
    replace();
    editor_.refreshWallsChangedSince(before);
    QList<BriskenWallPtr> selection;
    BriskenWallPtr edited;
    for (const auto& wall : editor_.walls()) {
        // An empty name stands for no edited wall here, so it must not match a wall without a
        // name.
        if (!current.isEmpty() && wall->name() == current)
            edited = wall;
        if (names.contains(wall->name()))
            selection.append(wall);
    }
    if (edited)
        editor_.setCurrentEditedWall(edited);
    // Set after the edited wall, so the full selection is what remains. Walls that do not exist in
    // the new state simply drop out.
    editor_.setSelectedWalls(selection);
    layout();
    if (editor_.drawWallDelegate)
        editor_.drawWallDelegate->wallsModified();
}

// ---------------------------------------------------------------- cursor

BriskenWallGestures::Cursor BriskenWallGestures::cursorAt(const QPointF& p, Qt::KeyboardModifiers modifiers,
                                                          bool buttonHeld) const
{
    if (!editor_.activeZone() || !editor_.geometry.mapRect().contains(p))
        return Cursor::Default;
    switch (editor_.wallInstrument()) {
    case BriskenWallEditor::InstrumentSelect: {
        // With Command held a press toggles walls or starts a frame, so the cursors for resizing
        // and moving a group would promise the wrong thing.
        if (!(modifiers & Qt::ControlModifier)) {
            const quint64 sides = editor_.resizeSidesForPoint(p);
            const bool minX = sides & BriskenWallEditor::SideMinX, maxX = sides & BriskenWallEditor::SideMaxX;
            const bool minY = sides & BriskenWallEditor::SideMinY, maxY = sides & BriskenWallEditor::SideMaxY;
            // With y growing downwards, the two minimum sides meet at the top left and the two
            // maximum sides at the bottom right.
            if ((minX && minY) || (maxX && maxY))
                return Cursor::ResizeNorthWestSouthEast;
            if ((minX && maxY) || (maxX && minY))
                return Cursor::ResizeNorthEastSouthWest;
            if (minX || maxX)
                return Cursor::ResizeEastWest;
            if (minY || maxY)
                return Cursor::ResizeNorthSouth;
            const auto selected = editor_.selectedWalls();
            // The same grown box as in selectPress; the two have to agree for the hand to appear
            // where a press moves the group.
            if (selected.size() >= 2) {
                const double grow = editor_.geometry.mapToPixel().pixelsToMetres(BriskenWallEditor::pointerTolerance);
                if (BriskenWall::boundingRectForWalls(selected).adjusted(-grow, -grow, grow, grow).contains(dataPoint(p)))
                    return buttonHeld ? Cursor::ClosedHand : Cursor::OpenHand;
            }
        }
        const QPointF d = dataPoint(p);
        for (const auto& wall : editor_.walls())
            if (wall->contourContainsPoint(d))
                return Cursor::PointingHand;
        return Cursor::Default;
    }
    case BriskenWallEditor::InstrumentRuler:
        return ruler_.canTakeAt(p) ? Cursor::PointingHand : Cursor::Ruler;
    case BriskenWallEditor::InstrumentWall:
        return Cursor::Wall;
    case BriskenWallEditor::InstrumentWallRectangle:
        return Cursor::WallRectangle;
    case BriskenWallEditor::InstrumentWindow:
        return Cursor::Window;
    case BriskenWallEditor::InstrumentDoor:
        return Cursor::Door;
    case BriskenWallEditor::InstrumentRack:
        return Cursor::Rack;
    default:
        return Cursor::Default;
    }
}

// ---------------------------------------------------------------- clipboard

std::optional<QList<BriskenWallPtr>> BriskenWallGestures::wallsToPaste(const QMimeData* data) const
{
    const auto zone = editor_.activeZone();
    // Walls can be pasted into predictive projects alone. A missing zone or project gives the same
    // empty answer as one of another kind.
    const auto project = zone ? zone->parentProject() : nullptr;
    if (!project || !project->isPredictiveProject())
        return std::nullopt;
    return BriskenWallClipboard::wallsFromMimeData(data);
}
