#pragma once

#include "scanning/WSNetwork.h"

#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <optional>

namespace sidebars_test {

// A heard network with the fields the sidebar groups and sorts by.
inline WSNetworkPtr network(const QString& ssid, const QString& bssid, double rssi = -60, quint64 band = 0,
                            qint64 channel = 6)
{
    auto net = std::make_shared<WSNetwork>();
    net->setSsid(ssid);
    net->setBssid(bssid);
    net->setRssi(rssi);
    net->setWifiBand(band);
    net->setChannel(channel);
    net->setSecurityModes(WSCodeList { 0 });
    return net;
}

// Clicks the tick box of a row as a user does.
inline void clickCheckBox(QTreeView* view, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
}

}

#include <QStringList>
#include <ostream>

// Readable lists in failure messages.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenPredictiveProjectData.h"

namespace sidebars_test {

inline BriskenSurveyZonePtr zone(const QString& name)
{
    auto z = BriskenSurveyZone::create();
    z->setName(name);
    return z;
}

// A building of the project with the named levels, bottom first.
inline BriskenSurveyBuildingPtr addBuilding(const std::shared_ptr<BriskenSurveyProjectData>& project, const QString& name,
                                           const QStringList& levels)
{
    auto building = BriskenSurveyBuilding::create();
    building->setName(name);
    building->setParentProject(project);
    auto list = project->buildings();
    list.append(building);
    project->setBuildings(list);
    for (const QString& level : levels)
        building->addZone(zone(level));
    return building;
}

inline void addFreeZones(const std::shared_ptr<BriskenSurveyProjectData>& project, const QStringList& names)
{
    for (const QString& name : names)
        project->addZone(zone(name));
}

}

#include "TestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace sidebars_test {

// Waits for the context menu that `open` pops up and clicks its enabled item `title`; answers
// whether there was such an item. The menus run their own event loop, so the click is queued.
inline bool chooseFromMenu(const std::function<void()>& open, const QString& title, QStringList* shown = nullptr)
{
    bool chosen = false;
    bool done = false;
    std::function<void()> pick = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(1, qApp, pick);
            return;
        }
        for (QAction* action : menu->actions()) {
            if (shown && !action->isSeparator())
                *shown << (action->isEnabled() ? action->text() : QLatin1Char('(') + action->text() + QLatin1Char(')'));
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
    QTimer::singleShot(0, qApp, pick);
    open();
    brisken_test::turnEventsUntil([&] { return done; });
    return chosen;
}

// Right-clicks a row of the project outline.
inline std::function<void()> rightClick(QTreeView* outline, const QModelIndex& index)
{
    return [outline, index] {
        const QPoint at = outline->visualRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, outline->viewport()->mapToGlobal(at));
        QApplication::sendEvent(outline->viewport(), &event);
    };
}

}
