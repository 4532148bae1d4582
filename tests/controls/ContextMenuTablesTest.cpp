/*
 * Checks that the table, grid and outline views hand menus, copying, hovering, opening and
 * deleting to their delegates with the right rows. The owner structs stand in for the delegates
 * and record each call, and the tests compare those records with what was clicked or typed. Input
 * comes in two ways: straight through calls such as menuAt() and hoverAt(), or as real Qt events,
 * which also cover the step from event position to row. Views are shown before item rectangles are
 * asked for, so that the layout is in place.
 */
#include "controls/ORTableViewWihContextMenu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTest>

#include "TestSupport.h"

namespace {

// Appends each question, so a repeated or surplus call shows up in the lists. It hands out its own
// menu, which lets a test compare pointers to see that the view passes on the delegate's answer.
// The menu is a widget, so an owner can be built only once the QApplication exists.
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

// Unlike the table's owner, this one overwrites its lists: each holds the rows of the latest call
// only. A test that wants to prove that no further call came has to clear the list first.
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

// Sends the press directly to the widget, so it needs no focus. sendEvent() returns after the
// event was handled, so the owner's records can be checked at once and the event may live on the
// stack.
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
    // visualRect() answers in viewport coordinates, and these are what menuAt() and hoverAt() are
    // given here.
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
    // Lets the pending show and layout events run before item rectangles are used.
    QApplication::processEvents();
    GridOwner owner;
    grid.setMenuDelegate(&owner);

    for (int r : {0, 1, 2})
        grid.selectionModel()->select(model.index(r, 0), QItemSelectionModel::Select);
    key(&grid, Qt::Key_Return);
    EXPECT_EQ(owner.activated, (QList<int>{0, 1, 2}));
    // Without this the rows from Return would still stand in the list and look like an activation
    // by the letter key.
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
    // Backspace deletes the selection, which is still row 3: the click between the items did not
    // clear it.
    key(&grid, Qt::Key_Backspace);
    EXPECT_EQ(owner.deleted, QList<int>{3});
}

TEST(CollectionView, ReturnInAnItemsEditorEndsTheEditOnly)
{
    QStandardItemModel model;
    for (int i = 0; i < 2; ++i)
        model.appendRow(new QStandardItem(QStringLiteral("Project %1").arg(i)));
    ORCollectionView grid;
    grid.setModel(&model);
    grid.setEditTriggers(QAbstractItemView::EditKeyPressed);
    grid.resize(600, 300);
    grid.show();
    QApplication::processEvents();
    GridOwner owner;
    grid.setMenuDelegate(&owner);
    grid.setCurrentIndex(model.index(1, 0));

    // F2 starts the edit (the edit key of the platform), the name is typed, Return ends it.
    QTest::keyClick(&grid, Qt::Key_F2);
    // The view deletes the editor after the edit, at a time of its own; QPointer turns null then,
    // where a plain pointer would dangle in the wait below.
    QPointer<QLineEdit> editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits and closes the editor through queued calls, so the new text
    // reaches the model only after the event loop has turned. Hidden or already deleted both count
    // as ended.
    ASSERT_TRUE(brisken_test::turnEventsUntil([&] { return !editor || !editor->isVisible(); }));
    EXPECT_EQ(model.item(1)->text(), QStringLiteral("Renamed"));
    EXPECT_TRUE(owner.activated.isEmpty());
    // Without an editor Return opens the selection as before.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(owner.activated, QList<int>{1});
}

namespace {

// Notes the row of each question, -1 for a place without an item, and gives no menu, so that there
// is none to open and hold up the test when a real event arrives.
struct OutlineOwner : OROutlineViewWithContextMenuDelegate {
    QList<int> askedRows;
    QMenu* outlineViewMenuForRow(OROutlineViewWithContextMenu*, const QModelIndex& index) override
    {
        askedRows << (index.isValid() ? index.row() : -1);
        return nullptr;
    }
};

struct RecordingTableOwner : ORTableViewWithContextMenuDelegate {
    QList<int> askedRows;
    QMenu* tableViewMenuForRow(ORTableViewWihContextMenu*, int row, int) override
    {
        askedRows << row;
        return nullptr;
    }
};

// Right-clicks as the window system does: the event goes to the view's viewport, at a point of it.
void rightClickViewport(QAbstractScrollArea* view, const QPoint& viewportPoint)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, viewportPoint, view->viewport()->mapToGlobal(viewportPoint));
    QApplication::sendEvent(view->viewport(), &event);
}

// The context-menu key: the event goes to the focused view itself.
void pressMenuKey(QAbstractScrollArea* view, const QPoint& viewportPoint)
{
    // A keyboard event carries a position in the view's own coordinates, so the viewport's offset
    // (frame and headers) is added here and the view has to take it off again.
    const QPoint inView = view->viewport()->mapTo(view, viewportPoint);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, inView, view->mapToGlobal(inView));
    QApplication::sendEvent(view, &event);
}

}

// With a thick frame (and, for the table, its headers) the viewport sits well inside the view: a
// point just inside a row's top edge must still name that row, whether the menu came from the
// mouse or the keyboard.
TEST(ContextMenuTable, RightClickThroughTheViewportNamesTheRowUnderThePointer)
{
    QStandardItemModel model;
    for (int i = 0; i < 6; ++i)
        model.appendRow(QList<QStandardItem*> { new QStandardItem(QStringLiteral("Row %1").arg(i)), new QStandardItem(QStringLiteral("x")) });

    OROutlineViewWithContextMenu outline;
    outline.setModel(&model);
    outline.setHeaderHidden(true);
    outline.setFrameShape(QFrame::Box);
    outline.setLineWidth(12);
    outline.resize(300, 300);
    outline.show();
    OutlineOwner outlineOwner;
    outline.setMenuDelegate(&outlineOwner);
    // The offset has to be larger than the 2 pixels used below, or mixing up the two coordinate
    // systems would go unnoticed. With an offset of 9, taking it off a mouse point 2 below the
    // row's top lands 7 above the row, and leaving it on a key point 2 above the bottom lands 7
    // below it.
    ASSERT_GT(outline.viewport()->mapTo(&outline, QPoint(0, 0)).y(), 8);
    const QRect second = outline.visualRect(model.index(2, 0));
    rightClickViewport(&outline, QPoint(second.center().x(), second.top() + 2));
    pressMenuKey(&outline, QPoint(second.center().x(), second.bottom() - 2));
    EXPECT_EQ(outlineOwner.askedRows, (QList<int> { 2, 2 }));

    ORTableViewWihContextMenu table;
    table.setModel(&model);
    table.setFrameShape(QFrame::Box);
    table.setLineWidth(12);
    table.resize(300, 300);
    table.show();
    RecordingTableOwner tableOwner;
    table.setMenuDelegate(&tableOwner);
    // Row 3 of six has neighbours on both sides, so a shifted point would name a wrong row.
    const QRect cell = table.visualRect(model.index(3, 1));
    rightClickViewport(&table, QPoint(cell.center().x(), cell.top() + 2));
    pressMenuKey(&table, QPoint(cell.center().x(), cell.bottom() - 2));
    EXPECT_EQ(tableOwner.askedRows, (QList<int> { 3, 3 }));
}
