/*
 * Routes context menus, copy keys, hover and item keys from a table, a tree and an icon grid to
 * delegates set by their owners. Mouse and key positions are turned into viewport points, then
 * into model indexes, which the delegate receives as rows and columns or as index lists. The table
 * and the tree leave menus and keys to Qt while no delegate is set. Menus come back as pointers,
 * are run modally here and are not deleted here.
 */
#include "ORTableViewWihContextMenu.h"

#include <QContextMenuEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

// A right click reaches a scroll area through its viewport, so its position is already in the
// viewport's coordinates; only a context-menu key press arrives at the view itself, in the view's.
QPoint contextMenuViewportPoint(const QAbstractScrollArea* area, const QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse)
        return event->pos();
    return area->viewport()->mapFrom(area, event->pos());
}

}

ORTableViewWihContextMenu::ORTableViewWihContextMenu(QWidget* parent)
    : QTableView(parent)
{
    setMouseTracking(true);
    // Makes Qt send the hover events that viewportEvent turns into notices.
    viewport()->setAttribute(Qt::WA_Hover);
}

QMenu* ORTableViewWihContextMenu::menuAt(const QPoint& viewportPoint)
{
    if (!menuDelegate_)
        return nullptr;
    // Empty space gives an invalid index; the delegate is still asked, with row and column -1, so
    // it can offer a menu there.
    const QModelIndex index = indexAt(viewportPoint);
    return menuDelegate_->tableViewMenuForRow(this, index.isValid() ? index.row() : -1,
                                              index.isValid() ? index.column() : -1);
}

void ORTableViewWihContextMenu::hoverAt(const QPoint& viewportPoint)
{
    // Set before the delegate check, so a delegate installed while the pointer is inside still
    // hears it leave.
    hovering_ = true;
    if (!menuDelegate_)
        return;
    const QModelIndex index = indexAt(viewportPoint);
    menuDelegate_->tableViewHoveredRow(this, index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
}

void ORTableViewWihContextMenu::hoverLeft()
{
    // One exit can arrive as both HoverLeave and Leave; the flag lets just the first through.
    if (!hovering_)
        return;
    hovering_ = false;
    if (menuDelegate_)
        menuDelegate_->tableViewHoveredRow(this, -1, -1);
}

void ORTableViewWihContextMenu::contextMenuEvent(QContextMenuEvent* event)
{
    if (!menuDelegate_) {
        QTableView::contextMenuEvent(event);
        return;
    }
    if (QMenu* menu = menuAt(contextMenuViewportPoint(this, event))) {
        menu->exec(event->globalPos());
        event->accept();
    }
}

void ORTableViewWihContextMenu::keyPressEvent(QKeyEvent* event)
{
    // Returning early matters: the base class would go on to put the current cell's text on the
    // clipboard, over what the delegate copied.
    if (event->matches(QKeySequence::Copy) && menuDelegate_) {
        menuDelegate_->tableViewCopy(this);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool ORTableViewWihContextMenu::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter)
        hoverAt(static_cast<QHoverEvent*>(event)->position().toPoint());
    else if (event->type() == QEvent::HoverLeave || event->type() == QEvent::Leave)
        hoverLeft();
    // Hover is only observed; the base class still needs the event for its own handling.
    return QTableView::viewportEvent(event);
}

OROutlineViewWithContextMenu::OROutlineViewWithContextMenu(QWidget* parent)
    : QTreeView(parent)
{
}

void OROutlineViewWithContextMenu::contextMenuEvent(QContextMenuEvent* event)
{
    if (!menuDelegate_) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    // The index may be invalid (a click below the last row), so a delegate has to check it.
    if (QMenu* menu = menuDelegate_->outlineViewMenuForRow(this, indexAt(contextMenuViewportPoint(this, event)))) {
        menu->exec(event->globalPos());
        event->accept();
    }
}

void OROutlineViewWithContextMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) && menuDelegate_) {
        menuDelegate_->outlineViewCopy(this);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

ORCollectionView::ORCollectionView(QWidget* parent)
    : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setResizeMode(QListView::Adjust);
}

QModelIndexList ORCollectionView::selectedItems() const
{
    // Qt promises no order for selected indexes; sorting gives the delegate row order. Without a
    // model there is no selection model, and the list is empty.
    QModelIndexList items = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    std::sort(items.begin(), items.end());
    return items;
}

QMenu* ORCollectionView::menuAt(const QPoint& viewportPoint)
{
    const QModelIndex index = indexAt(viewportPoint);
    if (!index.isValid())
        return nullptr;
    // Must precede selectedItems() below, which reads the new selection. With items 1 and 2
    // selected, a right click on 2 offers a menu for both, one on 5 for 5 alone.
    if (selectionModel() && !selectionModel()->isSelected(index))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    return menuDelegate_ ? menuDelegate_->collectionViewMenuForItems(this, selectedItems()) : nullptr;
}

void ORCollectionView::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = menuAt(contextMenuViewportPoint(this, event))) {
        menu->exec(event->globalPos());
        event->accept();
    }
}

void ORCollectionView::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Commit comes before close, since closing releases the editor and its text. The editor is
        // looked up at the current index; NoHint keeps Qt from opening another.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ORCollectionView::keyPressEvent(QKeyEvent* event)
{
    // A key the item editor passed on (Return ends a rename) is the editor's, not a command for
    // the selection: acting on it would open the item under the name it had before the edit.
    if (state() == QAbstractItemView::EditingState) {
        event->accept();
        return;
    }
    if (menuDelegate_) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // The list may be empty when nothing is selected. After the switch the key goes on to
            // QListView too.
            menuDelegate_->collectionViewActivateItems(this, selectedItems());
            break;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            menuDelegate_->collectionViewDeleteItems(this, selectedItems());
            break;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}
