#include "controls/ORTableViewWihContextMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>

namespace {

struct TableOwner : ORTableViewWithContextMenuDelegate {
    QList<QPair<int, int>> asked;
    QList<QPair<int, int>> hovered;
    int copies = 0;
    QMenu menu;
    QMenu* tableViewMenuForRow(ORTableViewWihContextMenu*, int row, int column) override
    {
        asked << qMakePair(row, column);
        return &menu;
    }
    void tableViewCopy(ORTableViewWihContextMenu*) override { ++copies; }
    void tableViewHoveredRow(ORTableViewWihContextMenu*, int row, int column) override { hovered << qMakePair(row, column); }
};

struct GridOwner : ORCollectionViewMenuDelegate {
    QList<int> activated;
    QList<int> deleted;
    QList<int> menuFor;
    QMenu menu;
    static QList<int> rows(const QModelIndexList& items)
    {
        QList<int> r;
        for (const QModelIndex& i : items)
            r << i.row();
        return r;
    }
    QMenu* collectionViewMenuForItems(ORCollectionView*, const QModelIndexList& items) override
    {
        menuFor = rows(items);
        return &menu;
    }
    void collectionViewActivateItems(ORCollectionView*, const QModelIndexList& items) override { activated = rows(items); }
    void collectionViewDeleteItems(ORCollectionView*, const QModelIndexList& items) override { deleted = rows(items); }
};

void key(QWidget* w, int k, const QString& text = QString(), Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, k, m, text);
    QApplication::sendEvent(w, &event);
}

}

TEST(ContextMenuTable, MenusCopyAndHoverGoToTheOwner)
{
    QStandardItemModel model(3, 2);
    ORTableViewWihContextMenu table;
    table.setModel(&model);
    table.resize(300, 300);
    table.show();
    TableOwner owner;
    table.setMenuDelegate(&owner);
    const QRect cell = table.visualRect(model.index(1, 1));
    EXPECT_EQ(table.menuAt(cell.center()), &owner.menu);
    EXPECT_EQ(table.menuAt(QPoint(280, 280)), &owner.menu); // an empty area asks for row -1
    EXPECT_EQ(owner.asked, (QList<QPair<int, int>>{{1, 1}, {-1, -1}}));
    EXPECT_FALSE(table.selectionModel()->hasSelection()); // the selection is left alone

    key(&table, Qt::Key_C, QStringLiteral("c"), Qt::ControlModifier);
    EXPECT_EQ(owner.copies, 1);

    table.hoverAt(cell.center());
    table.hoverLeft();
    table.hoverLeft(); // told once
    EXPECT_EQ(owner.hovered, (QList<QPair<int, int>>{{1, 1}, {-1, -1}}));
}

TEST(CollectionView, KeysAndTheRightClickSelection)
{
    QStandardItemModel model;
    for (int i = 0; i < 4; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Project %1").arg(i)));
    ORCollectionView grid;
    grid.setModel(&model);
    grid.resize(600, 300);
    grid.show();
    QApplication::processEvents();
    GridOwner owner;
    grid.setMenuDelegate(&owner);

    for (int r : {0, 1, 2})
        grid.selectionModel()->select(model.index(r, 0), QItemSelectionModel::Select);
    key(&grid, Qt::Key_Return);
    EXPECT_EQ(owner.activated, (QList<int>{0, 1, 2}));
    owner.activated.clear();
    key(&grid, Qt::Key_A, QStringLiteral("a"));
    EXPECT_TRUE(owner.activated.isEmpty());
    EXPECT_TRUE(owner.deleted.isEmpty());

    // Right-clicking a selected item keeps the whole selection.
    EXPECT_EQ(grid.menuAt(grid.visualRect(model.index(1, 0)).center()), &owner.menu);
    EXPECT_EQ(owner.menuFor, (QList<int>{0, 1, 2}));
    // An unselected one becomes the only selection.
    grid.menuAt(grid.visualRect(model.index(3, 0)).center());
    EXPECT_EQ(owner.menuFor, QList<int>{3});
    // Between items: no menu.
    EXPECT_EQ(grid.menuAt(QPoint(590, 290)), nullptr);
    key(&grid, Qt::Key_Backspace);
    EXPECT_EQ(owner.deleted, QList<int>{3});
}
