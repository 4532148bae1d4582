#pragma once

#include "TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace brisken_test {

// Opens a button's pop-up menu by clicking the button and clicks the item titled `title` in it, as
// a user does; false (and the menu closed) when the menu has no such enabled item.
inline bool chooseFromPopup(QToolButton* button, const QString& title)
{
    QMenu* menu = button->menu();
    bool chosen = false;
    // The click runs the menu's own loop: the item is picked from inside it once the menu shows.
    std::function<void()> pick = [&] {
        if (!menu->isVisible()) {
            QTimer::singleShot(1, menu, pick);
            return;
        }
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == title && action->isEnabled() && action->isVisible())
                item = action;
        }
        if (item) {
            chosen = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        } else {
            menu->hide();
        }
    };
    QTimer::singleShot(0, menu, pick);
    QTest::mouseClick(button, Qt::LeftButton);
    turnEventsUntil([&] { return !menu->isVisible(); });
    return chosen;
}

} // namespace brisken_test
