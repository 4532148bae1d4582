#pragma once

#include "TestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace context_menu_test {

// Right-clicks `index` in the outline and clicks the menu item titled `title`.
inline bool chooseFromContextMenu(QTreeView* outline, const QModelIndex& index, const QString& title)
{
    bool chosen = false;
    bool done = false;
    std::function<void()> pick = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(1, outline, pick);
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == title && action->isEnabled()) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                done = true;
                return;
            }
        }
        menu->close();
        done = true;
    };
    QTimer::singleShot(0, outline, pick);
    // A right click reaches the outline through its viewport, in the viewport's coordinates.
    const QPoint at = outline->visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, outline->viewport()->mapToGlobal(at));
    QApplication::sendEvent(outline->viewport(), &event);
    brisken_test::turnEventsUntil([&] { return done; });
    return chosen;
}


}
