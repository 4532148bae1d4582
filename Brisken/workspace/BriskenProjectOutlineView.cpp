/*
 * Runs the project outline's drag and drop by hand: a left press on a draggable row is remembered,
 * a long enough move starts a drag of the selected rows, and each hover turns the pointer position
 * into candidate targets until the drop rules accept one. The latest decision is kept as the shown
 * drop, which painting draws as a line between rows or a frame around one. Hover, autoscroll
 * ticks, leave and drop all replace it through the same method, so the old mark and the new one
 * are both repainted. The code only reads the model; an accepted drop is handed on through a
 * callback.
 */
#include "BriskenProjectOutlineView.h"

#include "BriskenProjectOutlineModel.h"

#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "support/BriskenLocalDrag.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>

namespace Drops = BriskenProjectOutlineDrops;

BriskenProjectOutlineView::BriskenProjectOutlineView(BriskenProjectOutlineModel& model, QWidget* parent)
    : OROutlineViewWithContextMenu(parent)
    , model_(model)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The rules decide where a drop lands; the outline draws that place itself.
    setDropIndicatorShown(false);
    // The item view's own drag autoscroll lives in the drag handling replaced below, so the
    // outline keeps a timer of its own; it also shows the rules' drop for each row it brings in.
    autoscroll_.setInterval(50);
    connect(&autoscroll_, &QTimer::timeout, this, &BriskenProjectOutlineView::autoscrollStep);
}

void BriskenProjectOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // The row is tested before the base class handles the press, because that call can change the
    // selection and rebuild the rows, which would leave the pressed index stale.
    dragFrom_.reset();
    if (event->button() == Qt::LeftButton && (model_.flags(pressed) & Qt::ItemIsDragEnabled))
        dragFrom_ = event->position().toPoint();
    OROutlineViewWithContextMenu::mousePressEvent(event);
}

void BriskenProjectOutlineView::mouseMoveEvent(QMouseEvent* event)
{
    // The drag is started here rather than by the item view: a press on another zone's row
    // opens that zone, which rebuilds the rows, and the item view then forgets the pressed row
    // and drag-selects instead. The selection already names the opened zone's row.
    if (dragFrom_ && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *dragFrom_).manhattanLength() > QApplication::startDragDistance()) {
        // Cleared first, so one press starts at most one drag.
        dragFrom_.reset();
        startDrag(Qt::MoveAction);
        // Puts the item view back to idle, so that a state left from the press does not turn later
        // moves into a drag-selection.
        setState(NoState);
        return;
    }
    OROutlineViewWithContextMenu::mouseMoveEvent(event);
}

void BriskenProjectOutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    dragFrom_.reset();
    OROutlineViewWithContextMenu::mouseReleaseEvent(event);
}

void BriskenProjectOutlineView::startDrag(Qt::DropActions)
{
    // The selection comes in no promised order, so the rows are sorted by their place on screen.
    // With A, B and C selected and C pressed, the drag carries C, A, B.
    QModelIndexList rows = selectionModel()->selectedRows();
    const QModelIndex pressed = currentIndex();
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        return visualRect(a).top() < visualRect(b).top();
    });
    // The row under the pointer leads: it decides what the drag is.
    if (pressed.isValid() && rows.contains(pressed)) {
        rows.removeAll(pressed);
        rows.prepend(pressed);
    }
    const QList<Drops::Item> items = Drops::itemsForRows(model_, rows);
    if (items.isEmpty())
        return;
    // The image names each dragged level with its building's floor: "Level 2 (Kitchen)".
    QStringList lines;
    for (const Drops::Item& item : items) {
        if (item.building)
            lines << item.building->name();
        else if (item.zone->parentBuilding() && !item.zone->parentBuilding()->isFreeZones())
            lines << QStringLiteral("%1 (%2)").arg(item.zone->levelTitle(), item.zone->name());
        else
            lines << item.zone->name();
    }
    const QFontMetrics metrics(font());
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    QPixmap image(QSize(width + 16, metrics.height() * int(lines.size()) + 8) * devicePixelRatioF());
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the drag.
        QPainter painter(&image);
        painter.setPen(palette().color(QPalette::Text));
        painter.setFont(font());
        for (int i = 0; i < int(lines.size()); ++i)
            painter.drawText(QPoint(8, 4 + metrics.ascent() + i * metrics.height()), lines[i]);
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(Drops::mimeData(items));
    drag->setPixmap(image);
    BriskenLocalDrag::exec(*drag, Qt::MoveAction, Qt::MoveAction);
    // A drag can end without a drop on this outline, so the timer, the held items and the mark are
    // cleared here as well.
    stopAutoscroll();
    showDrop({});
}

Drops::Decision BriskenProjectOutlineView::decisionAt(const QList<Drops::Item>& items, const QPoint& point) const
{
    struct Target {
        QModelIndex item;
        int childIndex;
    };
    // A child index of -1 means onto the item itself; any other means in front of that child, and
    // the row count means after the last.
    QList<Target> targets;
    const QModelIndex under = indexAt(point);
    if (!under.isValid()) {
        // Under the last row: the end of the root list, or the background itself.
        targets << Target { QModelIndex(), model_.rowCount() } << Target { QModelIndex(), -1 };
    } else {
        const QRect rect = visualRect(under);
        // The pointer's height within the row ranks the targets. In a row 20 high, 3 down is 0.15
        // and tries above, onto, below; 12 down is 0.6 and tries onto, below, above. A row without
        // height counts as 0.5, which avoids a division by zero.
        const double at = rect.height() > 0 ? double(point.y() - rect.top()) / rect.height() : 0.5;
        const Target above { under.parent(), under.row() };
        const Target below { under.parent(), under.row() + 1 };
        const Target onto { under, -1 };
        if (at < 0.25)
            targets << above << onto << below;
        else if (at > 0.75)
            targets << below << onto << above;
        else if (at < 0.5)
            targets << onto << above << below;
        else
            targets << onto << below << above;
    }
    Drops::Decision decision;
    for (const Target& target : targets) {
        decision = Drops::decide(model_, items, target.item, target.childIndex);
        if (decision.accepted)
            return decision;
    }
    return decision;
}

void BriskenProjectOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the payload is checked here, not the spot: Qt sends moves only to a widget that
    // accepted the enter, and each move judges its own place.
    if (!Drops::itemsFromMimeData(event->mimeData(), model_.project())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void BriskenProjectOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    const auto items = Drops::itemsFromMimeData(event->mimeData(), model_.project());
    const QPoint point = event->position().toPoint();
    const Drops::Decision decision = items ? decisionAt(*items, point) : Drops::Decision();
    showDrop(decision);
    // A refused spot may still be near the edge: the list scrolls to where the drag can land.
    if (items && autoscrollDirection(point) != 0) {
        // A timer tick has no event to read, so the last point and items are kept for it.
        dragPoint_ = point;
        dragItems_ = *items;
        // Starting a running timer would restart its interval, and a pointer in steady motion
        // could then hold off the scrolling.
        if (!autoscroll_.isActive())
            autoscroll_.start();
    } else {
        stopAutoscroll();
    }
    if (!decision.accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void BriskenProjectOutlineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    stopAutoscroll();
    showDrop({});
    event->accept();
}

void BriskenProjectOutlineView::dropEvent(QDropEvent* event)
{
    const auto items = Drops::itemsFromMimeData(event->mimeData(), model_.project());
    const Drops::Decision decision = items ? decisionAt(*items, event->position().toPoint()) : Drops::Decision();
    // The mark goes before the callback runs, since carrying out the drop may change the rows it
    // refers to.
    stopAutoscroll();
    showDrop({});
    if (!decision.accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (dropped)
        dropped(decision);
}

int BriskenProjectOutlineView::autoscrollDirection(const QPoint& point) const
{
    // With a margin of 16 and a height of 400, y below 16 scrolls up and y from 384 on scrolls
    // down.
    const int margin = autoScrollMargin();
    if (point.y() < margin)
        return -1;
    if (point.y() >= viewport()->height() - margin)
        return 1;
    return 0;
}

void BriskenProjectOutlineView::autoscrollStep()
{
    if (dragItems_.isEmpty()) {
        stopAutoscroll();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + autoscrollDirection(dragPoint_) * bar->singleStep());
    // The bar clamps its value, so an unchanged value covers both the end of the list and a
    // direction of 0.
    if (bar->value() == before) {
        stopAutoscroll();
        return;
    }
    showDrop(decisionAt(dragItems_, dragPoint_));
}

void BriskenProjectOutlineView::stopAutoscroll()
{
    autoscroll_.stop();
    // The dragged objects are not held past the drag.
    dragItems_.clear();
}

void BriskenProjectOutlineView::showDrop(const Drops::Decision& decision)
{
    // The old place is worked out before the decision is replaced, or its mark would stay on
    // screen. The extra 2 pixels allow for the dot, which is taller than the line.
    const QRect before = indicatorRect(shown_);
    shown_ = decision;
    viewport()->update(before.adjusted(-2, -2, 2, 2));
    viewport()->update(indicatorRect(shown_).adjusted(-2, -2, 2, 2));
}

QRect BriskenProjectOutlineView::indicatorRect(const Drops::Decision& decision) const
{
    if (!decision.accepted)
        return {};
    const int width = viewport()->width();
    if (decision.childIndex < 0) {
        if (!decision.item.isValid())
            return viewport()->rect().adjusted(1, 1, -1, -1);
        const QRect row = visualRect(decision.item);
        return QRect(0, row.top(), width, row.height());
    }
    const int count = model_.rowCount(decision.item);
    int y = 0;
    if (decision.childIndex < count) {
        y = visualRect(model_.index(decision.childIndex, 0, decision.item)).top();
    } else {
        // Under the last row shown inside the target.
        QModelIndex last = decision.item;
        // Follows the last child down through open rows, so the line falls below everything shown
        // inside the target. The root counts as open; an empty outline ends with no row and puts
        // the line at 0.
        while (model_.rowCount(last) > 0 && (!last.isValid() || isExpanded(last)))
            last = model_.index(model_.rowCount(last) - 1, 0, last);
        y = last.isValid() ? visualRect(last).bottom() + 1 : 0;
    }
    return QRect(0, y - 1, width, 2);
}

void BriskenProjectOutlineView::paintEvent(QPaintEvent* event)
{
    OROutlineViewWithContextMenu::paintEvent(event);
    // Drawn after the base class so that the mark lies over the rows; a refused decision has a
    // null rectangle and draws nothing.
    const QRect rect = indicatorRect(shown_);
    if (rect.isNull())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = palette().color(QPalette::Highlight);
    if (shown_.childIndex < 0) {
        painter.setPen(QPen(colour, 2));
        painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 4, 4);
        return;
    }
    painter.fillRect(rect.adjusted(6, 0, -6, 0), colour);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(6, rect.center().y() + 0.5), 3, 3);
}
