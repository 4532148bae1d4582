#pragma once

#include "BriskenProjectOutlineDrops.h"

#include "controls/ORTableViewWihContextMenu.h"

#include <functional>

class BriskenProjectOutlineModel;

// The project outline with its rows' drag and drop: a drag carries the dragged zones, levels or
// buildings; while it moves, the rules decide where it may land and the outline draws that line
// or row itself; a drop hands the decision to `dropped`.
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

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect indicatorRect(const BriskenProjectOutlineDrops::Decision& decision) const;
    void showDrop(const BriskenProjectOutlineDrops::Decision& decision);

    BriskenProjectOutlineModel& model_;
    BriskenProjectOutlineDrops::Decision shown_;
};
