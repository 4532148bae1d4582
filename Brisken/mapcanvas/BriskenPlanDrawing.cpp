/*
 * Holds the lines, rectangles and texts drawn over a map and turns mouse and key input into
 * changes of that list. Elements are stored in plan points, while hit tests, handles and snapping
 * work in view points, with viewOf() and planOf() between them. move() and drag() leave the
 * adjusted position in pointer, and release() takes it as the clicked point for the drawing tools,
 * so a move must come first. Changes run between beginUndoGroupIfNeeded() and commitUndoGroup(),
 * which makes a whole drag or a run of typing one undo step. paint() shows the list on the canvas,
 * and drawnPlanImage() renders it at plan size.
 */
#include "BriskenPlanDrawing.h"

#include "BriskenLocalization.h"
#include "model/BriskenMapImageValidation.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <limits>

// Widths are in plan units; paint() multiplies them by the zoom. Type 3, the dashed line, takes
// the default width of 1.
double BriskenPlanDrawing::lineWidth(int type)
{
    switch (type) {
    case 1:
        return 3;
    case 2:
        return 5;
    default:
        return 1;
    }
}

double BriskenPlanDrawing::fontSize(quint64 size)
{
    switch (size) {
    case 0:
        return 13;
    case 2:
        return 36;
    default:
        return 22;
    }
}

// Going through cancel() closes an open typing step and drops a half-drawn shape, so the new tool
// does not inherit a start point.
void BriskenPlanDrawing::setTool(Tool tool)
{
    tool_ = tool;
    cancel();
}

void BriskenPlanDrawing::cancel()
{
    // Committed first, so that what was typed or dragged so far stays and can be undone; only the
    // unfinished input is discarded.
    commitUndoGroup();
    selected_.reset();
    draggedPoints_.clear();
    startPoint.reset();
    typedText.reset();
}

// An index outside the list counts as no selection. Dragged points belong to the element selected
// before and are dropped with it.
void BriskenPlanDrawing::setSelected(std::optional<qsizetype> index)
{
    selected_ = index && *index >= 0 && *index < elements_.size() ? index : std::nullopt;
    draggedPoints_.clear();
}

// ---------------------------------------------------------------- undo

void BriskenPlanDrawing::notifyUndoRedoState() const
{
    if (undoRedoStateChanged)
        undoRedoStateChanged();
}

void BriskenPlanDrawing::beginUndoGroupIfNeeded()
{
    // An open group keeps its first snapshot, so nested calls join it: removing a text while it is
    // being edited undoes together with the typing.
    if (!pendingSnapshot_)
        pendingSnapshot_ = elements_;
}

void BriskenPlanDrawing::commitUndoGroup()
{
    if (!pendingSnapshot_)
        return;
    auto before = std::move(*pendingSnapshot_);
    pendingSnapshot_.reset();
    // A press on a handle without movement, or typing that ends where it began, leaves no empty
    // step in the history.
    if (before == elements_)
        return;
    history_.push(std::move(before));
    notifyUndoRedoState();
}

bool BriskenPlanDrawing::canUndo() const
{
    // A change still open is undone as well (undo closes it first).
    return history_.canUndo() || (pendingSnapshot_ && *pendingSnapshot_ != elements_);
}

void BriskenPlanDrawing::stepHistory(bool back)
{
    // An open change must become a step of its own first, or undo would skip past it to the state
    // before the previous step.
    commitUndoGroup();
    const auto* state = back ? history_.undoFrom(elements_) : history_.redoFrom(elements_);
    if (!state)
        return;
    elements_ = *state;
    // The restored list may be shorter or ordered differently, so an index into the old one could
    // point at another element or past the end.
    selected_.reset();
    draggedPoints_.clear();
    notifyUndoRedoState();
}

void BriskenPlanDrawing::undo()
{
    stepHistory(true);
}

void BriskenPlanDrawing::redo()
{
    stepHistory(false);
}

void BriskenPlanDrawing::resetUndoHistory()
{
    // The open snapshot is thrown away without being recorded: the elements stay as they are and
    // become the state that undo cannot go behind.
    pendingSnapshot_.reset();
    history_.clear();
    notifyUndoRedoState();
}

void BriskenPlanDrawing::addElement(const BriskenDrawElement& element)
{
    beginUndoGroupIfNeeded();
    elements_.append(element);
    commitUndoGroup();
}

// The selection is dropped even when another element was removed, because the indices after the
// removed one shift down.
void BriskenPlanDrawing::removeElement(qsizetype index)
{
    if (index < 0 || index >= elements_.size())
        return;
    beginUndoGroupIfNeeded();
    elements_.removeAt(index);
    selected_.reset();
    draggedPoints_.clear();
    commitUndoGroup();
}

void BriskenPlanDrawing::resetDraw()
{
    // Clearing is an ordinary undo step, so the elements can be brought back; cancel() then finds
    // no open group and only resets the input state.
    beginUndoGroupIfNeeded();
    elements_.clear();
    commitUndoGroup();
    cancel();
}

// Restricts a point to a horizontal, vertical or diagonal direction from the start point. When the
// longer distance is more than twice the shorter, the shorter is dropped; otherwise the longer is
// cut to it. From (0, 0), the point (10, 3) becomes (10, 0), while (10, 6) becomes (6, 6). Without
// a start point there is no direction to keep and the point is returned unchanged.
QPointF BriskenPlanDrawing::normalizedPoint(const QPointF& plan) const
{
    if (!startPoint)
        return plan;
    const QPointF s = *startPoint;
    const double dx = plan.x() - s.x(), dy = plan.y() - s.y();
    const double a = std::abs(dx), b = std::abs(dy);
    QPointF p = plan;
    if (b > a) {
        if (std::abs(a - b) > a)
            p.setX(s.x());
        else
            p.setY(s.y() + std::copysign(a, dy));
    } else {
        if (std::abs(a - b) > b)
            p.setY(s.y());
        else
            p.setX(s.x() + std::copysign(b, dx));
    }
    return p;
}

// Pulls a view point onto line ends, rectangle corners and rectangle centres. The two axes are
// independent, so x may come from one element and y from another. It also sets the guide flags
// that paint() reads, so callers that do not snap have to clear them.
QPointF BriskenPlanDrawing::snappedPoint(const QPointF& view)
{
    QList<QPointF> edges;
    for (qsizetype i = 0; i < elements_.size(); ++i) {
        const auto& e = elements_[i];
        if (e.shape == BriskenDrawElement::Line) {
            // The end being dragged does not snap to itself.
            for (const QPointF& end : {e.basePoint, e.secondPoint})
                if (!(isDragging() && selected_ == i && end == draggedPoints_.first()))
                    edges << end;
        } else if (e.shape == BriskenDrawElement::Rectangle) {
            const QRectF r(e.basePoint, e.size);
            // The corners of the selected rectangle move during a drag, and snapping to them would
            // hold the dragged corner in place.
            if (selected_ != i)
                edges << r.topLeft() << r.topRight() << r.bottomLeft() << r.bottomRight();
            edges << r.center();
        }
    }
    double bestX = std::numeric_limits<double>::max(), bestY = bestX;
    QPointF snapped = view;
    for (const auto& plan : edges) {
        const QPointF v = viewOf(plan);
        // The distance is measured in view points, so the reach on screen is the same at every
        // zoom. Each closer candidate overwrites the last, which leaves the nearest; on a tie the
        // first one stays.
        if (std::abs(v.x() - view.x()) < bestX) {
            bestX = std::abs(v.x() - view.x());
            if (bestX <= snapDistance)
                snapped.setX(v.x());
        }
        if (std::abs(v.y() - view.y()) < bestY) {
            bestY = std::abs(v.y() - view.y());
            if (bestY <= snapDistance)
                snapped.setY(v.y());
        }
    }
    verticalGuide = bestX <= snapDistance;
    horizontalGuide = bestY <= snapDistance;
    return snapped;
}

void BriskenPlanDrawing::move(const QPointF& view, Qt::KeyboardModifiers modifiers)
{
    QPointF p = view;
    if (tool_ != Select) {
        // The Shift direction is computed in plan points and applied before snapping, so with both
        // keys held a snap may take the point off that direction.
        if ((modifiers & Qt::ShiftModifier) && startPoint)
            p = viewOf(normalizedPoint(planOf(p)));
        if (modifiers & Qt::AltModifier)
            p = snappedPoint(p);
        else
            verticalGuide = horizontalGuide = false;
    } else {
        verticalGuide = horizontalGuide = false;
    }
    pointer = planOf(p);
}

void BriskenPlanDrawing::finishTypedText()
{
    // Empty text adds no element, but the start point is cleared all the same, so the next click
    // begins a new text.
    if (startPoint && typedText && !typedText->isEmpty()) {
        BriskenDrawElement element;
        element.shape = BriskenDrawElement::Text;
        element.basePoint = *startPoint;
        element.text = *typedText;
        element.width = fontSize(drawFontSize);
        addElement(element);
    }
    startPoint.reset();
    typedText.reset();
}

// Starts a drag only when the press lands on a handle, or in the text box, of the element already
// selected; the return value tells whether it did. Selecting is left to release(), so an element
// is first clicked and then dragged.
bool BriskenPlanDrawing::press(const QPointF& view)
{
    // Closes a typing step left open by key(), so that the drag about to start does not join it.
    commitUndoGroup();
    pressPoint_ = view;
    draggedPoints_.clear();
    if (tool_ != Select || !selected_ || *selected_ >= elements_.size())
        return false;
    draggedPoints_ = draggedPointsOfElement(*selected_, view);
    if (draggedPoints_.isEmpty())
        return false;
    const auto& e = elements_[*selected_];
    // When both ends lie on the same spot, the start is the one that moves.
    draggingLineStart_ = e.shape == BriskenDrawElement::Line && draggedPoints_.first() == e.basePoint;
    // The corner keeps its role through the drag (its place may cross the others).
    draggedCorner_ = -1;
    if (e.shape == BriskenDrawElement::Rectangle) {
        const QPointF o = e.basePoint;
        const double w = e.size.width(), h = e.size.height();
        // The order is top-left, top-right, bottom-left, bottom-right for positive sizes, and
        // drag() relies on these numbers. Where corners coincide the lowest number wins.
        const QPointF corners[] = {o, o + QPointF(w, 0), o + QPointF(0, h), o + QPointF(w, h)};
        for (int i = 0; i < 4 && draggedCorner_ < 0; ++i)
            if (corners[i] == draggedPoints_.first())
                draggedCorner_ = i;
    }
    // A text moves by the difference from this point, so it has to be set before the first drag
    // step.
    pointer = planOf(view);
    // The whole drag is one step.
    beginUndoGroupIfNeeded();
    return true;
}

QList<QPointF> BriskenPlanDrawing::draggedPointsOfElement(qsizetype index, const QPointF& view) const
{
    if (index < 0 || index >= elements_.size())
        return {};
    const auto& e = elements_[index];
    // A handle answers within 5 view points in each direction, the same reach as the circles
    // paint() draws, whatever the zoom.
    const auto holds = [&](const QPointF& plan) {
        return QRectF(viewOf(plan) - QPointF(5, 5), QSizeF(10, 10)).contains(view);
    };
    QList<QPointF> points;
    switch (e.shape) {
    case BriskenDrawElement::Text:
        if (textBox(e).contains(view))
            points.append(e.basePoint);
        break;
    case BriskenDrawElement::Rectangle: {
        const QPointF o = e.basePoint;
        const double w = e.size.width(), h = e.size.height();
        for (const QPointF& corner : {o, o + QPointF(0, h), o + QPointF(w, 0), o + QPointF(w, h)})
            if (holds(corner))
                points.append(corner);
        break;
    }
    case BriskenDrawElement::Line:
        for (const QPointF& end : {e.basePoint, e.secondPoint})
            if (holds(end))
                points.append(end);
        break;
    default:
        break;
    }
    return points;
}

void BriskenPlanDrawing::drag(const QPointF& view, Qt::KeyboardModifiers modifiers)
{
    if (tool_ != Select || !selected_ || *selected_ >= elements_.size() || draggedPoints_.isEmpty())
        return;
    auto& e = elements_[*selected_];
    QPointF p = view;
    // A text is never snapped: its base point is not under the pointer, so snapping the pointer
    // would not align the text.
    if (e.shape != BriskenDrawElement::Text) {
        if (modifiers & Qt::AltModifier)
            p = snappedPoint(p);
        else
            verticalGuide = horizontalGuide = false;
    }
    const QPointF q = planOf(p);
    switch (e.shape) {
    case BriskenDrawElement::Line:
        (draggingLineStart_ ? e.basePoint : e.secondPoint) = q;
        // Kept in step with the moved end, because snappedPoint() compares against it to leave
        // that end out.
        draggedPoints_ = {q};
        break;
    case BriskenDrawElement::Rectangle: {
        // The dragged corner moves to the pointer and takes the shared coordinate of its two
        // neighbours along; the size may turn negative when it crosses the opposite corner. Only
        // that corner moves, even where others lie on it (a rectangle without width).
        QPointF a = e.basePoint, b = a + QPointF(e.size.width(), 0), c = a + QPointF(0, e.size.height()),
                d = a + QPointF(e.size.width(), e.size.height());
        // A rectangle at (0, 0) of 10 x 10 with corner 1 dragged to (12, -3) gets its base at (0,
        // -3) and a size of 12 x 13; the opposite corner, at (0, 10), stays put.
        switch (draggedCorner_) {
        case 0:
            a = q;
            b.setY(q.y());
            c.setX(q.x());
            break;
        case 1:
            b = q;
            a.setY(q.y());
            d.setX(q.x());
            break;
        case 2:
            c = q;
            d.setY(q.y());
            a.setX(q.x());
            break;
        case 3:
            d = q;
            b.setX(q.x());
            c.setY(q.y());
            break;
        default:
            break;
        }
        e.basePoint = a;
        e.size = QSizeF(d.x() - a.x(), d.y() - b.y());
        draggedPoints_ = {q};
        break;
    }
    case BriskenDrawElement::Text:
        if (draggedPoints_.first() == e.basePoint) {
            // By the pointer's movement since the last step, wherever in its box it was taken.
            e.basePoint += q - pointer;
            draggedPoints_ = {e.basePoint};
        }
        break;
    default:
        break;
    }
    // Holds the position after snapping, so the guides run through the snapped point and the next
    // text step starts from here.
    pointer = q;
}

void BriskenPlanDrawing::release(const QPointF& view)
{
    // Ends the step opened by press(). It comes before the early return below, since a drag that
    // moved far takes that path.
    commitUndoGroup();
    draggedPoints_.clear();
    verticalGuide = horizontalGuide = false;
    // Movement of more than 1 view point on either axis makes this a drag, not a click, and no
    // tool acts on it.
    if (std::abs(view.x() - pressPoint_.x()) > 1 || std::abs(view.y() - pressPoint_.y()) > 1)
        return;
    const QPointF P = pointer;
    switch (tool_) {
    case Select:
        selected_ = elementFromPoint(view);
        break;
    case LineTool:
        if (startPoint) {
            BriskenDrawElement line;
            line.shape = BriskenDrawElement::Line;
            line.basePoint = *startPoint;
            line.secondPoint = P;
            line.lineType = lineType;
            addElement(line);
        }
        // The end of one line is the start of the next, so successive clicks draw a connected
        // chain; a key press or a tool change ends it.
        startPoint = P;
        break;
    case RectangleTool:
        if (startPoint) {
            BriskenDrawElement rect;
            rect.shape = BriskenDrawElement::Rectangle;
            // The two clicks may come in any order: (50, 10) and then (20, 40) give a base of (20,
            // 10) and a size of 30 x 30.
            rect.basePoint = QPointF(std::min(P.x(), startPoint->x()), std::min(P.y(), startPoint->y()));
            rect.size = QSizeF(std::abs(P.x() - startPoint->x()), std::abs(P.y() - startPoint->y()));
            rect.lineType = lineType;
            addElement(rect);
            startPoint.reset();
        } else {
            startPoint = P;
        }
        break;
    case TextTool:
        if (startPoint) {
            finishTypedText();
        } else {
            startPoint = P;
            // Empty but set, which marks that typing has begun; key() accepts characters only in
            // this state. A second click finishes the text without starting another.
            typedText = QString();
        }
        break;
    }
}

namespace {
// Filters key text down to what can be stored: control characters go, but those that count as
// space, such as tab, stay. A carriage return would pass too, which is why key() handles Return
// before it gets here.
QString printable(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isNull() && (!c.isNonCharacter()) && (c.category() != QChar::Other_Control || c.isSpace()))
            out.append(c);
    return out;
}
} // namespace

// Returns whether the key was used. With the line or rectangle tool any key abandons the started
// shape; with a selected text all keys count as used, even those that change nothing.
bool BriskenPlanDrawing::key(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    if (tool_ == LineTool || tool_ == RectangleTool) {
        startPoint.reset();
        return true;
    }
    if (tool_ == Select) {
        if (!selected_ || *selected_ >= elements_.size())
            return false;
        if (elements_[*selected_].shape == BriskenDrawElement::Text) {
            // The typing is one step, closed by the next press, release, tool change or Return.
            // The snapshot is taken before the element is reached for writing: the list's data
            // is shared with the snapshot until then.
            beginUndoGroupIfNeeded();
            auto& element = elements_[*selected_];
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
                const qsizetype index = *selected_;
                // A text emptied by editing is removed rather than kept invisible. The removal
                // joins the open typing group, so one undo brings back the original text.
                if (element.text.isEmpty())
                    removeElement(index);
                selected_.reset();
                commitUndoGroup();
            } else if (key == Qt::Key_Delete) {
                removeElement(*selected_);
            } else if (key == Qt::Key_Backspace) {
                element.text.chop(1);
            } else if (!printable(text).isEmpty()) {
                // Keys without printable text, such as a lone Shift, change nothing; the group
                // they may have opened is dropped at the commit.
                element.text += printable(text);
            }
            return true;
        }
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            removeElement(*selected_);
            return true;
        }
        return false;
    }
    // Text tool.
    if (modifiers & Qt::ControlModifier)
        return false;
    if (key == Qt::Key_Escape) {
        typedText.reset();
    } else if (key == Qt::Key_Backspace) {
        if (typedText)
            typedText->chop(1);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        finishTypedText();
    } else if (typedText) {
        typedText->append(printable(text));
    }
    return true;
}

QRectF BriskenPlanDrawing::textBox(const BriskenDrawElement& element) const
{
    QFont font;
    // The size follows the zoom and is held at 1 or more, since Qt rejects font sizes of zero or
    // below.
    font.setPointSizeF(std::max(1.0, std::round(element.width * geometry.zoomScale)));
    const QSizeF size = QFontMetricsF(font).size(0, element.text);
    // The box starts at the base point, its top-left corner, and is a tenth wider than the
    // measured text: 100 becomes 110.
    return QRectF(viewOf(element.basePoint), QSizeF(size.width() * 1.1, size.height()));
}

// Builds the path in view points for the screen and hit tests, or in plan points for the bitmap. A
// text has no outline and gives an empty path.
QPainterPath BriskenPlanDrawing::outline(const BriskenDrawElement& e, bool view) const
{
    QPainterPath path;
    auto map = [&](const QPointF& p) { return view ? viewOf(p) : p; };
    if (e.shape == BriskenDrawElement::Line) {
        path.moveTo(map(e.basePoint));
        path.lineTo(map(e.secondPoint));
    } else if (e.shape == BriskenDrawElement::Rectangle) {
        const QRectF r(e.basePoint, e.size);
        path.moveTo(map(r.topLeft()));
        path.lineTo(map(r.topRight()));
        path.lineTo(map(r.bottomRight()));
        path.lineTo(map(r.bottomLeft()));
        path.closeSubpath();
    }
    return path;
}

// Finds the element at a view point, with lines and rectangles taking precedence over texts. Among
// outlines the last hit wins, which is the one painted on top; among texts the first does.
std::optional<qsizetype> BriskenPlanDrawing::elementFromPoint(const QPointF& view) const
{
    std::optional<qsizetype> hit;
    QPainterPathStroker stroker;
    // The stroke reaches 5 view points to each side of an outline. Clicking well inside a
    // rectangle therefore does not select it.
    stroker.setWidth(10);
    for (qsizetype i = 0; i < elements_.size(); ++i) {
        BriskenDrawElement e = elements_[i];
        if (e.shape == BriskenDrawElement::Text)
            continue;
        // A line without length has no direction to stroke, so a copy is stretched by one view
        // point on each axis: at zoom 2 that is 0.5 plan units.
        if (e.shape == BriskenDrawElement::Line && e.basePoint == e.secondPoint)
            e.secondPoint += QPointF(1, 1) / geometry.zoomScale;
        if (stroker.createStroke(outline(e, true)).contains(view))
            hit = i;
    }
    if (hit)
        return hit;
    for (qsizetype i = 0; i < elements_.size(); ++i)
        if (elements_[i].shape == BriskenDrawElement::Text && textBox(elements_[i]).contains(view))
            return i;
    return std::nullopt;
}

std::optional<QImage> BriskenPlanDrawing::drawnPlanImage(QString* error) const
{
    const double W = geometry.imageSize.width(), H = geometry.imageSize.height();
    // One pixel per plan unit with fractions cut off, so a plan of 800.7 x 600.2 gives a bitmap of
    // 800 x 600.
    const int w = int(std::trunc(W)), h = int(std::trunc(H));
    // The bitmap takes four bytes a pixel: a map beyond the budget every other map image keeps to
    // is refused rather than allocated.
    if (w <= 0 || h <= 0 || double(w) * double(h) > kBriskenMapPixelBudget) {
        if (error)
            *error = localized("DRAWN_PLAN_TOO_LARGE_ERROR_TEMPLATE", "The drawn plan of %1 x %2 pixels is larger than a map may be.").arg(w).arg(h);
        return std::nullopt;
    }
    QImage image(w, h, QImage::Format_RGBA8888);
    if (image.isNull()) {
        if (error)
            *error = localized("DRAWN_PLAN_NO_MEMORY_ERROR", "There is not enough memory for the drawn plan.");
        return std::nullopt;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Lines of whole widths on whole pixels: drawn crisp, which also keeps a large plan fast.
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Outlines are gathered by line type and stroked with one pen each after the loop, so lines
    // lie over texts whatever their order in the list.
    QPainterPath byType[4];
    for (const auto& e : elements_) {
        if (e.shape == BriskenDrawElement::Text) {
            QFont font;
            font.setPixelSize(std::max(1, int(std::round(e.width))));
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(e.basePoint, QSizeF(W, H)), Qt::AlignLeft | Qt::AlignTop, e.text);
        } else if (e.lineType >= 0 && e.lineType <= 3) {
            byType[e.lineType].addPath(outline(e, false));
        }
    }
    for (int type = 0; type < 4; ++type) {
        QPen pen(Qt::black, lineWidth(type), Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        if (type == 3)
            pen.setDashPattern({5.0, 2.0});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(byType[type]);
    }
    return image;
}

void BriskenPlanDrawing::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double zoom = geometry.zoomScale;
    for (qsizetype i = 0; i < elements_.size(); ++i) {
        const auto& e = elements_[i];
        const bool isSelected = selected_ == i;
        if (e.shape == BriskenDrawElement::Text) {
            QFont font;
            font.setPixelSize(std::max(1, int(std::round(e.width * zoom))));
            painter.setFont(font);
            painter.setPen(isSelected ? Qt::red : Qt::black);
            // Drawing text at a point places its baseline there, so the ascent is added to put the
            // top of the text at the base point. The bar after a selected text serves as its
            // cursor.
            painter.drawText(viewOf(e.basePoint) + QPointF(0, QFontMetricsF(font).ascent()),
                             isSelected ? e.text + QStringLiteral("|") : e.text);
            continue;
        }
        if (e.lineType < 0 || e.lineType > 3)
            continue;
        QPen pen(isSelected ? Qt::red : Qt::black, lineWidth(e.lineType) * zoom, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        // Qt counts dashes in pen widths, so the lengths are divided by the line width; as the pen
        // grows with the zoom, the dashes grow with it.
        if (e.lineType == 3)
            pen.setDashPattern({5.0 / lineWidth(3), 2.0 / lineWidth(3)});
        painter.setPen(pen);
        painter.drawPath(outline(e, true));
    }
    // Handles of the selected line or rectangle, and the snapping guides through the pointer.
    const QColor guide(211, 211, 211, 128);
    painter.setPen(QPen(guide, 1));
    painter.setBrush(Qt::NoBrush);
    if (selected_ && *selected_ < elements_.size()) {
        const auto& e = elements_[*selected_];
        QList<QPointF> handles;
        if (e.shape == BriskenDrawElement::Line)
            handles = {e.basePoint, e.secondPoint};
        else if (e.shape == BriskenDrawElement::Rectangle)
            handles = {e.basePoint, e.basePoint + QPointF(0, e.size.height()), e.basePoint + QPointF(e.size.width(), 0),
                       e.basePoint + QPointF(e.size.width(), e.size.height())};
        for (const QPointF& handle : handles)
            painter.drawEllipse(viewOf(handle), 5.0, 5.0);
    }
    const QSizeF document = geometry.documentSize();
    // With snapping active this is the snapped position, so each guide crosses the edge or centre
    // it was pulled to.
    const QPointF at = viewOf(pointer);
    if (verticalGuide)
        painter.drawLine(QPointF(at.x(), 0), QPointF(at.x(), document.height()));
    if (horizontalGuide)
        painter.drawLine(QPointF(0, at.y()), QPointF(document.width(), at.y()));
    if (verticalGuide || horizontalGuide)
        painter.drawEllipse(at, 3.0, 3.0);
    // Preview of the shape under way, from the first click to the pointer; it is not in the
    // element list until the second click.
    if (startPoint && (tool_ == LineTool || tool_ == RectangleTool)) {
        QPen pen(Qt::black, lineWidth(lineType) * zoom);
        painter.setPen(pen);
        if (tool_ == LineTool)
            painter.drawLine(viewOf(*startPoint), viewOf(pointer));
        else
            painter.drawRect(QRectF(viewOf(*startPoint), viewOf(pointer)));
    }
    painter.restore();
}
