#pragma once

#include "BriskenProjectOutlineDrops.h"

#include "controls/ORTableViewWihContextMenu.h"

#include <QTimer>

#include <functional>
#include <optional>

class BriskenProjectOutlineModel;

// The project outline with its rows' drag and drop: a drag carries the dragged zones, levels or
// buildings; while it moves, the rules decide where it may land and the outline draws that line
// or row itself; a drop hands the decision to `dropped`. A drag held near the top or bottom edge
// scrolls the outline.
class BriskenProjectOutlineView : public OROutlineViewWithContextMenu {
public:
    BriskenProjectOutlineView(BriskenProjectOutlineModel& model, QWidget* parent = nullptr);

    // Carries out an accepted drop (the project and what shows it follow).
    std::function<void(const BriskenProjectOutlineDrops::Decision&)> dropped;

    // Where a drop at a viewport point would land: the first target near the pointer that the
    // rules accept (a refused decision when none is).
    BriskenProjectOutlineDrops::Decision decisionAt(const QList<BriskenProjectOutlineDrops::Item>& items, const QPoint& point) const;
    // The drop shown while a drag moves over the outline (refused when none).
    const BriskenProjectOutlineDrops::Decision& shownDrop() const { return shown_; }

    // ---- autoscroll while a drag hovers within the autoscroll margin of the top or bottom edge
    bool isAutoscrolling() const { return autoscroll_.isActive(); }
    // One tick of the autoscroll timer: a step toward that edge, and the drop shown anew for the
    // row now under the pointer. Stops at the end of the list or once the drag has left the edge.
    void autoscrollStep();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect indicatorRect(const BriskenProjectOutlineDrops::Decision& decision) const;
    void showDrop(const BriskenProjectOutlineDrops::Decision& decision);
    // The way toward the edge a viewport point is near: -1 up, 1 down, 0 neither.
    int autoscrollDirection(const QPoint& point) const;
    void stopAutoscroll();

    BriskenProjectOutlineModel& model_;
    BriskenProjectOutlineDrops::Decision shown_;
    // Where the left button went down on a row that may be dragged (none otherwise).
    std::optional<QPoint> dragFrom_;
    QTimer autoscroll_;
    // Where the drag hovers and what it carries, for the autoscroll steps.
    QPoint dragPoint_;
    QList<BriskenProjectOutlineDrops::Item> dragItems_;
};
