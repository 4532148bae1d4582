/*
 * Takes pictures of the workspace with one of its menus, or an alert, over it. Each shot builds a
 * ZoneMenuShotWorkspace, asks the sidebar controller for the real menu and works out where it
 * opens in workspace coordinates. Menus are windows of their own and don't appear when the
 * workspace is grabbed, so each is grabbed separately and painted onto the workspace's image at
 * that place. The alert shot swaps the shared alert presenter for one that draws the message box
 * into the picture, and puts the former one back afterwards.
 */
#include "workspace/BriskenProjectSidebar.h"
#include "workspace/BriskenSurveyMainVisualizationView.h"
#include "workspace/BriskenWorkspaceSidebar.h"
#include "workspace/BriskenWorkspaceSidebarController.h"
#include "workspace/BriskenZoneInfoPanel.h"
#include "workspace/BriskenZoneMenus.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenRouter.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "platform/BriskenAlert.h"
#include "BriskenScreenshotRegistry.h"

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

// Every zone gets one predictive snapshot. The snapshots menu and the height alert both take the
// first snapshot of a level, and the alert shot casts it to this type.
BriskenSurveyZonePtr zoneMenuShotZone(const QString& name)
{
    auto zone = BriskenSurveyZone::create();
    zone->setName(name);
    auto plan = BriskenPredictiveSnapshot::create();
    plan->setName(QStringLiteral("Plan"));
    zone->addSnapshot(plan);
    return zone;
}

// The planning project of the menu pictures: the free zone "Parking" and the building "Main
// office" of three levels, "First floor" shown.
struct ZoneMenuShotWorkspace {
    // Declared before the workspace, so the workspace is destroyed while this pointer still holds
    // the project.
    std::shared_ptr<BriskenPredictiveProjectData> project = BriskenPredictiveProjectData::create();
    BriskenSurveyMainVisualizationView workspace;
    // Borrowed from the workspace, not owned. It is null until the constructor has set the
    // workspace up.
    BriskenWorkspaceSidebarController* controller = nullptr;

    explicit ZoneMenuShotWorkspace(BriskenScreenshotContext& context)
    {
        project->addZone(zoneMenuShotZone(QStringLiteral("Parking")));
        auto building = BriskenSurveyBuilding::create();
        building->setName(QStringLiteral("Main office"));
        building->setParentProject(project);
        // The building already in the project is kept in first place. first() needs a list that
        // isn't empty.
        project->setBuildings({ project->buildings().first(), building });
        for (const char* name : { "Ground floor", "First floor", "Second floor" })
            building->addZone(zoneMenuShotZone(QString::fromLatin1(name)));
        workspace.resize(1000, 640);
        workspace.initSurveyView({});
        workspace.show();
        workspace.setProjectData(project);
        // The level is chosen by name, so the project must be set by now.
        workspace.document().selectZoneWithName(QStringLiteral("First floor"));
        controller = workspace.sidebarController();
        // Aligning is answered, so its items show as they do in the program.
        controller->zoneMenus()->alignLevels = [](const BriskenSurveyZonePtr&, const BriskenSurveyZonePtr&) {};
        controller->zoneMenus()->setZonesHintHidden = [](bool) {};
        context.settle(200);
    }
    // Looks the level up by name on each call, so it finds it only while it is still called "First
    // floor".
    BriskenSurveyZonePtr shown() const { return project->zoneWithName(QStringLiteral("First floor")); }

    // The workspace with `menu` open at `at` (workspace coordinates).
    void save(BriskenScreenshotContext& context, QMenu* menu, QPoint at, const QString& name)
    {
        // Inside the picture, as the screen's edge keeps a menu inside the screen.
        at.setY(std::max(0, std::min(at.y(), workspace.height() - menu->sizeHint().height())));
        // The y has been limited above: in the 640 high workspace a menu 200 high asked for at 500
        // opens at 440, and one taller than the workspace at 0. popup() returns at once, unlike
        // exec(), so the code can go on to take the picture.
        menu->popup(workspace.mapToGlobal(at));
        context.settle(200);
        QImage picture = workspace.grab().toImage();
        {
            // The block ends the painter before the picture is saved.
            QPainter painter(&picture);
            painter.drawPixmap(at, menu->grab());
        }
        menu->close();
        context.save(picture, name);
        context.settle(50);
    }
};

}

// The menus of a level: in the project outline, under the zone panel's menu button and on a zone
// of the header's pop-up.
void registerZoneMenuScreenshots(BriskenScreenshotRegistry& registry)
{
    registry.add(QStringLiteral("workspace-zone-menu"), [](BriskenScreenshotContext& context) {
        ZoneMenuShotWorkspace shot(context);
        BriskenProjectSidebar* outline = shot.controller->sidebar()->projectSidebar();
        const QModelIndex row = outline->model().indexForZoneName(QStringLiteral("First floor"));
        // visualRect is in viewport coordinates, so the row's centre is mapped from the viewport
        // to the workspace.
        const QPoint at = outline->outline()->viewport()->mapTo(&shot.workspace, outline->outline()->visualRect(row).center());
        shot.save(context, shot.controller->zoneMenus()->menuForZone(shot.shown(), true), at, QStringLiteral("workspace-zone-menu"));
    });
    registry.add(QStringLiteral("workspace-zone-panel-menu"), [](BriskenScreenshotContext& context) {
        ZoneMenuShotWorkspace shot(context);
        QToolButton* button = shot.controller->sidebar()->zoneInfoPanel()->buttonZoneInfoMenu;
        // The button's lower left corner, so that the menu hangs below it.
        const QPoint at = button->mapTo(&shot.workspace, QPoint(0, button->height()));
        shot.save(context, shot.controller->zoneMenus()->menuForZone(shot.shown(), false), at, QStringLiteral("workspace-zone-panel-menu"));
    });
    // The header's buildings and snapshots pop-ups, open, with the menu of one of their items.
    auto popupWithItemMenu = [](BriskenScreenshotContext& context, ZoneMenuShotWorkspace& shot, QToolButton* header,
                                const QString& item, QMenu* itemMenu, const QString& name) {
        // The pop-up is the header button's own menu, while itemMenu is built by the caller.
        QMenu* popup = header->menu();
        const QPoint below = header->mapTo(&shot.workspace, QPoint(0, header->height()));
        popup->popup(shot.workspace.mapToGlobal(below));
        context.settle(200);
        QImage picture = shot.workspace.grab().toImage();
        // The item's menu overlaps the pop-up's right edge by 8 pixels: a pop-up 200 wide at x 40
        // puts it at x 232. If no action has the item's text, it stays level with the pop-up's
        // top.
        QPoint beside = below + QPoint(popup->width() - 8, 0);
        for (QAction* action : popup->actions()) {
            if (action->text() == item)
                beside.setY(below.y() + popup->actionGeometry(action).top());
        }
        {
            QPainter painter(&picture);
            // The pop-up is painted first, so the item's menu lies on top where the two overlap.
            painter.drawPixmap(below, popup->grab());
            itemMenu->popup(shot.workspace.mapToGlobal(beside));
            context.settle(100);
            painter.drawPixmap(beside, itemMenu->grab());
        }
        // The item's menu was opened last and is closed first.
        itemMenu->close();
        popup->close();
        context.save(picture, name);
        context.settle(50);
    };
    // The helper is captured by value because the registered callback can run after this function
    // has returned and its local is gone.
    registry.add(QStringLiteral("workspace-header-buildings-menu"), [popupWithItemMenu](BriskenScreenshotContext& context) {
        ZoneMenuShotWorkspace shot(context);
        const auto building = shot.project->buildingWithName(QStringLiteral("Main office"));
        // The building's name is also the text by which its row in the pop-up is found.
        popupWithItemMenu(context, shot, shot.workspace.popupHeaderBuildings, building->name(),
                          shot.controller->menuForBuildingPopover(building), QStringLiteral("workspace-header-buildings-menu"));
    });
    registry.add(QStringLiteral("workspace-header-snapshots-menu"), [popupWithItemMenu](BriskenScreenshotContext& context) {
        ZoneMenuShotWorkspace shot(context);
        const auto snapshot = shot.shown()->snapshots().first();
        popupWithItemMenu(context, shot, shot.workspace.popupHeaderSnapshots, snapshot->name(),
                          shot.controller->zoneMenus()->menuForSnapshot(snapshot), QStringLiteral("workspace-header-snapshots-menu"));
    });
    // Lowering the shown level below a planned access point asks what to do with it.
    registry.add(QStringLiteral("workspace-zone-height-alert"), [](BriskenScreenshotContext& context) {
        ZoneMenuShotWorkspace shot(context);
        const auto level = shot.shown();
        // The heights make the conflict: the level is 3.0 high with a radio at 2.8, and the 2.5
        // entered below puts the ceiling under the radio.
        level->setHeight(3.0);
        auto radio = BriskenRouter::create();
        radio->setName(QStringLiteral("Reception AP"));
        radio->setPosition(QPointF(4, 4));
        radio->setHeight(2.8);
        // The cast holds because zoneMenuShotZone gives each level a predictive snapshot.
        std::static_pointer_cast<BriskenPredictiveSnapshot>(level->snapshots().first())->addRouter(radio);
        // The panel is given the level only after its height and radio are in place.
        shot.controller->sidebar()->zoneInfoPanel()->showZone(level);
        context.settle(100);
        QLineEdit* height = shot.controller->sidebar()->zoneInfoPanel()->heightField();
        // The alert as the program's presenter draws it, put over the workspace and answered Cancel.
        class PicturePresenter : public BriskenAlertPresenter {
        public:
            // Keeps references only, so the presenter must not be used after this shot's context
            // and workspace are gone.
            PicturePresenter(BriskenScreenshotContext& context, QWidget& workspace)
                : context_(context)
                , workspace_(workspace)
            {
            }
            // Nothing waits for the user here: the box is shown, grabbed and painted into the
            // picture, and the answer 0 is returned at once.
            int runModal(const BriskenAlertRequest& request) override
            {
                QMessageBox box(QMessageBox::Warning, QString(), request.messageText, QMessageBox::NoButton, &workspace_);
                box.setInformativeText(request.informativeText);
                for (const QString& title : request.buttons) {
                    QPushButton* button = box.addButton(title, QMessageBox::ActionRole);
                    // The default button is given as an index into the titles. indexOf finds the
                    // first match, so the titles need to differ.
                    if (request.buttons.indexOf(title) == request.defaultButton)
                        box.setDefaultButton(button);
                }
                box.show();
                context_.settle(150);
                QImage picture = workspace_.grab().toImage();
                {
                    QPainter painter(&picture);
                    const QPixmap alert = box.grab();
                    // Centred across the picture and 60 from its top: an alert 400 wide on a
                    // picture 1000 wide starts at x 300.
                    painter.drawPixmap((picture.width() - alert.width()) / 2, 60, alert);
                }
                context_.save(picture, QStringLiteral("workspace-zone-height-alert"));
                return 0;
            }

        private:
            BriskenScreenshotContext& context_;
            QWidget& workspace_;
        };
        // Kept so that later shots find the presenter that was there before this one.
        const auto previous = BriskenAlertPresenter::shared();
        BriskenAlertPresenter::setShared(std::make_shared<PicturePresenter>(context, shot.workspace));
        height->setText(QStringLiteral("2.5"));
        // setText doesn't emit editingFinished, so the signal is sent by hand. The alert has to be
        // asked during this call, since the next line takes the picture's presenter away again.
        Q_EMIT height->editingFinished();
        BriskenAlertPresenter::setShared(previous);
        context.settle(50);
    });
    registry.add(QStringLiteral("workspace-zone-popup-menu"), [](BriskenScreenshotContext& context) {
        ZoneMenuShotWorkspace shot(context);
        QToolButton* header = shot.workspace.popupHeaderZoneNames;
        const QPoint at = header->mapTo(&shot.workspace, QPoint(0, header->height()));
        shot.save(context, shot.controller->zoneMenus()->menuForZoneItem(shot.shown()), at, QStringLiteral("workspace-zone-popup-menu"));
    });
}
