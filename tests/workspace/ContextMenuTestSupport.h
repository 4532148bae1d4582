#pragma once

#include "SidebarsTestSupport.h"

#include <QTreeView>

namespace context_menu_test {

// Right-clicks `index` in the outline and clicks the menu item titled `title`.
inline bool chooseFromContextMenu(QTreeView* outline, const QModelIndex& index, const QString& title)
{
    return sidebars_test::chooseFromMenu(sidebars_test::rightClick(outline, index), title);
}

} // namespace context_menu_test
