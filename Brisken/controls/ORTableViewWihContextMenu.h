#pragma once

#include <QListView>
#include <QModelIndexList>
#include <QTableView>
#include <QTreeView>

class QMenu;
class ORTableViewWihContextMenu;
class OROutlineViewWithContextMenu;
class ORCollectionView;

// What the owner of a table answers: a menu for the row and column under the pointer (-1 where
// there is none), copy, and hover notices. Every method is optional.
class ORTableViewWithContextMenuDelegate {
public:
    virtual ~ORTableViewWithContextMenuDelegate() = default;
    virtual QMenu* tableViewMenuForRow(ORTableViewWihContextMenu*, int /*row*/, int /*column*/) { return nullptr; }
    virtual void tableViewCopy(ORTableViewWihContextMenu*) {}
    virtual void tableViewHoveredRow(ORTableViewWihContextMenu*, int /*row*/, int /*column*/) {}
};

// A table whose context menu, copy and hover its owner decides; the selection is left alone.
class ORTableViewWihContextMenu : public QTableView {
    Q_OBJECT
public:
    explicit ORTableViewWihContextMenu(QWidget* parent = nullptr);
    void setMenuDelegate(ORTableViewWithContextMenuDelegate* delegate) { menuDelegate_ = delegate; }
    // The owner's menu for a point in the viewport (none when the owner gives none).
    QMenu* menuAt(const QPoint& viewportPoint);
    // The hover notice for a point in the viewport, or the pointer leaving (row and column -1).
    void hoverAt(const QPoint& viewportPoint);
    void hoverLeft();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    ORTableViewWithContextMenuDelegate* menuDelegate_ = nullptr;
    bool hovering_ = false;
};

class OROutlineViewWithContextMenuDelegate {
public:
    virtual ~OROutlineViewWithContextMenuDelegate() = default;
    virtual QMenu* outlineViewMenuForRow(OROutlineViewWithContextMenu*, const QModelIndex& /*index*/) { return nullptr; }
    virtual void outlineViewCopy(OROutlineViewWithContextMenu*) {}
};

// A tree (the survey sidebars) whose context menu and copy its owner decides.
class OROutlineViewWithContextMenu : public QTreeView {
    Q_OBJECT
public:
    explicit OROutlineViewWithContextMenu(QWidget* parent = nullptr);
    void setMenuDelegate(OROutlineViewWithContextMenuDelegate* delegate) { menuDelegate_ = delegate; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    OROutlineViewWithContextMenuDelegate* menuDelegate_ = nullptr;
};

class ORCollectionViewMenuDelegate {
public:
    virtual ~ORCollectionViewMenuDelegate() = default;
    virtual QMenu* collectionViewMenuForItems(ORCollectionView*, const QModelIndexList&) { return nullptr; }
    virtual void collectionViewActivateItems(ORCollectionView*, const QModelIndexList&) {}
    virtual void collectionViewDeleteItems(ORCollectionView*, const QModelIndexList&) {}
};

// A grid of items (the start screen's projects): Return or Space activates the selection,
// Backspace or Delete deletes it, and a right click selects the item under the pointer alone
// unless it is already selected, then asks the owner for a menu; between items, no menu.
class ORCollectionView : public QListView {
    Q_OBJECT
public:
    explicit ORCollectionView(QWidget* parent = nullptr);
    void setMenuDelegate(ORCollectionViewMenuDelegate* delegate) { menuDelegate_ = delegate; }
    QMenu* menuAt(const QPoint& viewportPoint);
    QModelIndexList selectedItems() const;
    // Ends an in-place edit, keeping what was typed (before an item is acted on by other means).
    void commitOpenEditor();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ORCollectionViewMenuDelegate* menuDelegate_ = nullptr;
};
