/*
 * Builds the canvas's context menu for a click, choosing the items by mode, by snapshot kind and
 * by what lies under the point. For a predictive snapshot the access-point items are added by
 * addAccessPointItems, which also tells the delegate what is selected. The item handlers hold the
 * canvas pointer and copies of the index, point or routers, have the canvas as their context
 * object, and look up the delegate only when chosen. The menu is a child of the canvas, which
 * finds it by its object name to close it when a scan or a build ends.
 */
#include "ORBriskenVisualizationMenus.h"

#include "ORBriskenVisualizationView.h"

#include "model/BriskenRouter.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "utilities/BriskenLocalization.h"

#include <QMenu>

QMenu* ORBriskenVisualizationMenus::menuForViewPoint(const QPointF& view)
{
    auto* canvas = &view_;
    if (!view_.activeSnapshot_ || view_.activeSnapshot_->isMerged())
        return nullptr;
    // A marker counts even where it is drawn outside the map rectangle, so it is tested first. A
    // click that hits neither a marker nor the map gets no menu.
    const bool onMarker = view_.isPointInAPMarker(view);
    if (!onMarker && !view_.mapRect().contains(view))
        return nullptr;
    const bool planning = view_.activeSnapshot_->isPredictive();
    if (view_.mode_ == ORBriskenVisualizationView::ModeEdit && !planning && view_.isRelocatingPoint())
        return nullptr;
    // On a marker the items act on the marker's own map point rather than on the exact spot
    // clicked.
    const QPointF p = onMarker ? view_.mapPointForAPMarkerAtPoint(view) : view_.planPointFromViewPoint(view);
    auto* menu = new QMenu(canvas);
    menu->setObjectName(QStringLiteral("heatmapCanvasMenu"));
    if (view_.showFloorCutouts_) {
        menu->addAction(localized("MenuItem_WorkWithCutouts", "Cutout Editing"), canvas, [canvas] {
            if (canvas->delegate_)
                canvas->delegate_->editCutoutForFloor();
        });
        menu->addSeparator();
    }
    if (view_.mode_ == ORBriskenVisualizationView::ModeHeatmap) {
        if (planning) {
            addAccessPointItems(*menu, p);
            menu->addSeparator();
        }
        QAction* crop = menu->addAction(localized("MENU_ITEM_SURVEY_TOGGLE_EDIT_CROP_AREA", "Edit Heatmap Area"), canvas, [canvas] {
            if (canvas->delegate_)
                canvas->delegate_->beginCropPathEditing();
        });
        // Area editing is off while a shape instrument is in use or a build reports more than 0
        // percent. The canvas sets the progress to -1 when a build ends, which enables the item
        // again.
        crop->setEnabled(view_.shapeInstrument_ == 0 && !(view_.workProgress_.load() > 0));
        menu->addAction(planning ? localized("Planning_Button_EditSnapshot", "Edit")
                                 : localized("Survey_Button_EditSnapshot", "Resume scanning"),
                        canvas, [canvas] {
                            if (canvas->delegate_)
                                canvas->delegate_->editSnapshot();
                        });
        if (planning)
            menu->addAction(localized("EDIT_ZONE_BUTTON_TITLE", "Edit zone"), canvas, [canvas] {
                if (canvas->delegate_)
                    canvas->delegate_->editZone(canvas->activeZone());
            });
        return menu;
    }
    if (planning) {
        addAccessPointItems(*menu, p);
        menu->addSeparator();
        menu->addAction(localized("EDIT_ZONE_BUTTON_TITLE", "Edit zone"), canvas, [canvas] {
            if (canvas->delegate_)
                canvas->delegate_->editZone(canvas->activeZone());
        });
        QAction* build = menu->addAction(localized("BUILD_HEATMAP_TOOLBAR_BUTTON_TITLE", "Heatmaps"), canvas, [canvas] {
            if (canvas->delegate_)
                canvas->delegate_->buildHeatmap();
        });
        build->setEnabled(view_.canCalculate());
        return menu;
    }
    // The hit radius is given in view pixels and the search runs in plan units, so it is divided
    // by the zoom: a radius of 10 at zoom 2 becomes 5 plan units. A negative index means that no
    // point was hit. Only path 0 is searched, and the same path is used for the removal below.
    const qint64 index = view_.activeSnapshot_->pointIndexForPointForPathNumHitRadius(p, 0, view_.pointMenuHitRadius() / view_.zoomScale());
    const bool scanning = view_.isScanMarkerVisible_;
    if (scanning)
        menu->addAction(localized("MENU_ITEM_CANCEL_SCAN", "Cancel Data Point"), canvas, [canvas] {
            if (canvas->delegate_)
                canvas->delegate_->cancelScan();
        });
    // A new point is offered only on free ground and while no scan is running.
    if (index < 0 && !scanning)
        menu->addAction(localized("MENU_ITEM_SCAN", "Create Data Point"), canvas, [canvas, p] {
            if (canvas->delegate_)
                canvas->delegate_->scanOnPoint(p);
        });
    if (index >= 0) {
        QAction* remove = menu->addAction(localized("REMOVE_POINT_ITEM_TITLE", "Remove point"), canvas, [canvas, index] {
            // The snapshot is read afresh, since it may have been unbound between opening the menu
            // and choosing the item.
            if (!canvas->activeSnapshot_)
                return;
            canvas->activeSnapshot_->removePointAtIndexForPathWithNum(index, 0);
            if (canvas->delegate_)
                canvas->delegate_->scanPointsChanged();
            canvas->layout();
        });
        remove->setData(index);
        remove->setEnabled(!scanning);
        QAction* relocate = menu->addAction(localized("RELOCATE_POINT_ITEM_TITLE", "Relocate point"), canvas,
                                            [canvas, index] { canvas->startPointRelocation(index); });
        relocate->setData(index);
        relocate->setEnabled(!scanning);
    }
    menu->addSeparator();
    QAction* build = menu->addAction(localized("BUILD_HEATMAP_TOOLBAR_BUTTON_TITLE", "Heatmaps"), canvas, [canvas] {
        if (canvas->delegate_)
            canvas->delegate_->buildHeatmap();
    });
    build->setEnabled(!scanning && view_.canCalculate());
    return menu;
}

void ORBriskenVisualizationMenus::addAccessPointItems(QMenu& menu, QPointF mapPoint)
{
    auto* self = &view_;
    if (!self->activeSnapshot_ || !self->activeSnapshot_->isPredictive())
        return;
    const QList<BriskenRouterPtr> radios = self->routersForPoint(mapPoint);
    // Opening the menu moves the selection too: the first radio under the point is selected, or a
    // null string is passed when there is none.
    if (self->delegate_)
        self->delegate_->selectAPWithBSSID(radios.isEmpty() ? QString() : radios.first()->bssid());
    if (!radios.isEmpty()) {
        QAction* edit = menu.addAction(localized("MENU_ITEM_EDIT_ROUTER", "Change Settings"), self, [self, radios] {
            if (self->delegate_ && !radios.isEmpty())
                self->delegate_->editRouters(radios, self->planPointFromViewPoint(self->layoutPointFromPlanPoint(radios.first()->position())));
        });
        edit->setObjectName(QStringLiteral("menuItemEditRouter"));
        menu.addSeparator();
        QAction* copy = menu.addAction(localized("MENU_ITEM_EDIT_COPY", "Copy"), self, [self, radios] {
            if (self->delegate_)
                self->delegate_->addRoutersToPasteboard(radios);
        });
        copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
        copy->setObjectName(QStringLiteral("menuItemCopyRouter"));
        QAction* duplicate = menu.addAction(localized("MENU_ITEM_DUPLICATE_TITLE", "Duplicate"), self, [self, radios] {
            if (self->delegate_ && !radios.isEmpty())
                self->delegate_->addRoutersCopy(radios, radios.first()->position());
        });
        duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        duplicate->setObjectName(QStringLiteral("menuItemDuplicateRouter"));
        QAction* remove = menu.addAction(localized("MENU_ITEM_EDIT_DELETE", "Delete"), self, [self, radios] {
            if (self->delegate_)
                self->delegate_->removeRouters(radios);
        });
        remove->setObjectName(QStringLiteral("menuItemRemoveRouter"));
        // New and Paste, below, belong to an empty spot, so a hit on a radio ends here.
        return;
    }
    QAction* add = menu.addAction(localized("MENU_ITEM_ADD_ROUTER", "New Access Point"), self, [self, mapPoint] {
        if (self->delegate_)
            self->delegate_->editRouters({}, mapPoint);
    });
    add->setObjectName(QStringLiteral("menuItemAddRouter"));
    menu.addSeparator();
    // This only decides whether the item is enabled. The handler reads the pasteboard again,
    // because its content can change while the menu is open.
    const bool canPaste = self->delegate_ && !self->delegate_->routersFromPasteboard().isEmpty();
    QAction* paste = menu.addAction(localized("MENU_ITEM_EDIT_PASTE", "Paste"), self, [self, mapPoint] {
        if (!self->delegate_ || !self->activeSnapshot_)
            return;
        const QList<BriskenRouterPtr> pasted = self->delegate_->routersFromPasteboard();
        if (pasted.isEmpty())
            return;
        // The map point is converted to the snapshot's data coordinates. When that gives nothing,
        // (-1, -1) is handed over in place of a position.
        const auto place = self->activeSnapshot_->dataPointFromViewPoint(mapPoint);
        self->delegate_->addRoutersCopy(pasted, place ? QPointF(place->x(), place->y()) : QPointF(-1, -1));
    });
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    paste->setObjectName(QStringLiteral("menuItemPasteRouter"));
    paste->setEnabled(canPaste);
}
