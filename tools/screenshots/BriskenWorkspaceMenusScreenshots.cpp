/*
 * Registers pictures of the survey workspace and of menus open over it, each drawn from a small
 * made-up survey. Every entry builds its own view, initialises and shows it, hands it a newly
 * built project and lets the event loop settle before grabbing. A menu is a window of its own, so
 * a grab of the view leaves it out; it is popped up, grabbed separately and painted onto the
 * view's picture. The entries share no state, so they can run in any order.
 */
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceCanvas.h"
#include "workspace/BriskenWorkspaceMenusController.h"

#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "platform/BriskenMapImage.h"
#include "scanning/WSWlanScanResult.h"
#include "storage/BriskenSurveyProjectData.h"
#include "BriskenScreenshotRegistry.h"
#include "values/WSPointWithValue.h"

#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace {

// A small office walked in a loop: a drawn plan and eight points hearing five networks.
std::shared_ptr<BriskenSurveyProjectData> menusOfficeWalk()
{
    // Each call builds a new project, zone and snapshot, so a change one view makes to its survey
    // cannot reach another picture.
    auto project = BriskenSurveyProjectData::create();
    project->setProjectName(QStringLiteral("Harbour office"));
    auto zone = BriskenSurveyZone::create();
    zone->setName(QStringLiteral("Office"));
    QImage plan(900, 560, QImage::Format_ARGB32);
    plan.fill(Qt::white);
    {
        // The inner block ends the painter before the plan is handed to the zone, so drawing is
        // finished by then.
        QPainter painter(&plan);
        painter.setPen(QPen(QColor(0x44, 0x44, 0x44), 6));
        painter.drawRect(20, 20, 860, 520);
        painter.drawLine(380, 20, 380, 300);
        painter.drawLine(20, 300, 700, 300);
        painter.drawLine(640, 300, 640, 540);
    }
    zone->setMapImage(BriskenMapImage::imageWithBitmap(plan));
    zone->setScale(0.4);
    project->addZone(zone);
    auto snapshot = BriskenSurveyZoneSnapshot::create();
    snapshot->setName(QStringLiteral("#1 Dec 16, 2026"));
    zone->addSnapshot(snapshot);
    // The fixed part of each network; rssi is the level before the loop below takes off distance
    // and step.
    struct Heard {
        const char* bssid;
        const char* ssid;
        qint64 channel;
        double rssi;
    };
    const Heard heard[] = { { "3C:84:6A:10:00:01", "Harbour", 1, -45 }, { "3C:84:6A:10:00:02", "Harbour", 36, -52 },
                            { "F4:92:BF:20:00:11", "Guest", 6, -60 }, { "F4:92:BF:20:00:12", "Guest", 44, -66 },
                            { "00:1A:2B:30:00:21", "Printer-Direct", 11, -72 } };
    const QPointF walk[] = { { 3, 3 }, { 8, 3 }, { 13, 4 }, { 18, 3 }, { 18, 10 }, { 12, 11 }, { 6, 10 }, { 3, 7 } };
    int step = 0;
    for (const QPointF& at : walk) {
        // A new list and new network objects for each point: the readings differ from point to
        // point, and the list is moved into the scan.
        std::vector<WSNetworkPtr> networks;
        int index = 0;
        for (const Heard& h : heard) {
            auto network = std::make_shared<WSNetwork>();
            network->setBssid(QString::fromLatin1(h.bssid));
            network->setSsid(QString::fromLatin1(h.ssid));
            network->setChannel(h.channel);
            // Channels 36 and 44 get band 1; channels 1, 6 and 11 get band 0.
            network->setWifiBand(h.channel > 14 ? 1 : 0);
            network->setFrequencyWidth(20);
            // Each network is strongest at x = 4 * index and loses 1.2 per unit of x away from it,
            // y playing no part; step % 3 takes off another 0 to 2. At the first point (x 3, step
            // 0) the first network reads -45 - 3.6 = -48.6 and the second -52 - 1.2 = -53.2.
            network->setRssi(h.rssi - std::abs(at.x() - 4.0 * index) * 1.2 - step % 3);
            network->setNoise(-92);
            network->setSecurityModes(WSCodeList { 4 });
            networks.push_back(network);
            ++index;
        }
        auto scan = WSWlanScanResult::wlanScanResultWithWSNetworkArray(std::move(networks));
        // Scans lie 30 seconds apart in walking order, the eighth 210 seconds after the first.
        scan->setScanDate(QDateTime::fromSecsSinceEpoch(1'765'900'000 + step * 30));
        snapshot->addScanPointToPathWithNum(WSPointWithValue::pointWithXYValue(at.x(), at.y(), scan), 0);
        ++step;
    }
    // These must match the BSSIDs of the two Harbour entries above.
    snapshot->setSelectedNetworksBSSIDs(QStringList { "3C:84:6A:10:00:01", "3C:84:6A:10:00:02" });
    project->setActiveZone(zone);
    return project;
}

// Opens the button's menu where a click would and writes the workspace with the menu over it.
void grabWithMenu(BriskenScreenshotContext& context, BriskenSurveyMainVisualizationView& view, QToolButton* button, const QString& name)
{
    // Without a button or a menu no picture is written.
    QMenu* menu = button ? button->menu() : nullptr;
    if (!menu)
        return;
    // The menu's bottom edge meets the button's top. popup() returns at once, unlike exec(), so
    // the grab below can follow.
    menu->popup(button->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height()));
    context.settle(250);
    QImage shot = view.grab().toImage();
    const QImage opened = menu->grab().toImage();
    QPainter painter(&shot);
    // Drawn where the menu opens over the footer: above its button, inside the window.
    const QPoint at = button->mapTo(&view, QPoint(0, 0)) - QPoint(0, opened.height());
    // A menu taller than the space above its button starts at the top edge: 760 high over a button
    // at y 700 gives -60, drawn at 0.
    painter.drawImage(QPoint(at.x(), std::max(0, at.y())), opened);
    painter.end();
    context.save(shot, name);
    // The same view may be grabbed again for another menu, so this one is closed first.
    menu->hide();
    context.settle(50);
}

}

// The hint bar over a heat map, and the footer's gear and Show menus.
void registerWorkspaceMenusScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-hint-bar"), [](BriskenScreenshotContext& context) {
        BriskenSurveyMainVisualizationView view;
        view.resize(1180, 740);
        view.initSurveyView({});
        view.show();
        view.setProjectData(menusOfficeWalk());
        // Only this entry builds the document, and it settles for longer than the menu entries do
        // before its grab.
        view.document().build();
        context.settle(1200);
        context.grab(&view, QStringLiteral("workspace-hint-bar"));
    });
    registry.add(QStringLiteral("workspace-gear-menu"), [](BriskenScreenshotContext& context) {
        BriskenSurveyMainVisualizationView view;
        view.resize(1180, 740);
        view.initSurveyView({});
        view.show();
        view.setProjectData(menusOfficeWalk());
        context.settle(400);
        auto* menus = view.menusController();
        if (!menus)
            return;
        grabWithMenu(context, view, menus->gearButton(), QStringLiteral("workspace-gear-menu"));
        // This second picture comes from the same entry, so asking for the gear menu writes both.
        grabWithMenu(context, view, menus->showButton(), QStringLiteral("workspace-show-menu"));
    });
    // The header's list of heat-map kinds under their section headers, opened below its button.
    registry.add(QStringLiteral("workspace-visualizations-menu"), [](BriskenScreenshotContext& context) {
        BriskenSurveyMainVisualizationView view;
        // The menu is painted downwards and cut at the picture's bottom edge, so this height
        // limits how much of the list shows.
        view.resize(1180, 900);
        view.initSurveyView({});
        view.show();
        view.setProjectData(menusOfficeWalk());
        context.settle(400);
        QToolButton* button = view.popupHeaderVisualizations;
        QMenu* menu = button ? button->menu() : nullptr;
        if (!menu)
            return;
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        context.settle(250);
        QImage shot = view.grab().toImage();
        const QImage opened = menu->grab().toImage();
        QPainter painter(&shot);
        const QPoint at = button->mapTo(&view, QPoint(button->width(), button->height()));
        // Painted with its right edge on the button's right edge, wherever the popup itself
        // opened. A right edge at 200 and a menu 260 wide would give -60, so it is drawn from 0.
        painter.drawImage(QPoint(std::max(0, at.x() - opened.width()), at.y()), opened);
        painter.end();
        context.save(shot, QStringLiteral("workspace-visualizations-menu"));
        menu->hide();
        context.settle(50);
    });
}
