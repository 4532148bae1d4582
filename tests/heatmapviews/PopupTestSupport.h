#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace popup_test {

// Chooses an item the way a user does: opens the pop-up, then clicks the row.
inline void chooseInPopup(QComboBox* popup, int row)
{
    popup->showPopup();
    QAbstractItemView* list = popup->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    if (list->isVisible())
        popup->hidePopup();
}

} // namespace popup_test
