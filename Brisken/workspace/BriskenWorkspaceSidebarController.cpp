/*
 * Joins the sidebar's widgets to the workspace's document, canvas, shape tools and alignment mode.
 * The constructor hangs callbacks and signal handlers on the outline, the zone panel, the networks
 * list and the header pop-ups, and these run the building, zone, group and alias commands. A
 * command that reports a change marks the survey as changed and has the views refreshed. In the
 * other direction projectChanged(), activeZoneChanged() and activeSnapshotChanged() push the
 * document's state into the sidebar. Callbacks ask the document for its project when they run, and
 * list rebuilds that could start inside a list's own edit are queued.
 */
#include "BriskenWorkspaceSidebarController.h"

#include "BriskenBuildingCommands.h"
#include "BriskenLevelAlignmentMode.h"
#include "BriskenShapeInstruments.h"
#include "BriskenNetworkRowMenu.h"
#include "BriskenNetworksSidebar.h"
#include "BriskenProjectSidebar.h"
#include "BriskenWorkspaceDocument.h"
#include "BriskenWorkspaceHost.h"
#include "BriskenWorkspaceCanvas.h"
#include "BriskenWorkspaceSidebar.h"
#include "BriskenWorkspaceAnalytics.h"
#include "BriskenZoneInfoPanel.h"
#include "BriskenZoneMenus.h"
#include "BriskenZoneCommands.h"
#include "BriskenProjectOutlineView.h"

#include "controls/ORNameSheets.h"
#include "heatmap/ORBriskenHeatMapMaker.h"
#include "heatmapviews/ORShapeEditor.h"
#include "controls/ORScrollableTextField.h"
#include "controls/ORSplitViewDelegate.h"
#include "controls/ORStringFormatter.h"
#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyBuilding.h"
#include "model/BriskenSurveyZone.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "catalogues/ORWallMaterial.h"
#include "catalogues/ORWallMaterials.h"
#include "storage/BriskenPredictiveProjectData.h"
#include "scanning/DeviceMacToVendorsTranslator.h"
#include "scanning/WSNetwork.h"
#include "storage/BriskenSurveyProjectData.h"
#include "platform/BriskenAlert.h"
#include "utilities/BriskenLocalization.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The key is read as Latin-1, so it has to stay plain ASCII to be matched reliably; the fallback
// is read as UTF-8 and may hold other characters.
QString controllerText(const char* key, const char* fallback)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

}

// The workspace widget is the QObject parent, so the controller goes when the widget goes. The
// host is kept by reference and most callbacks below capture this, so the host has to outlive the
// controller. The wiring runs once; later changes of project or zone come in through the
// projectChanged() family.
BriskenWorkspaceSidebarController::BriskenWorkspaceSidebarController(BriskenWorkspaceHost& view)
    : QObject(&view.workspaceWidget())
    , view_(view)
{
    sidebar_ = new BriskenWorkspaceSidebar(view.widgets().sidebarPane);
    // The pane must already have a layout when the controller is made: it is used here without a
    // check.
    view.widgets().sidebarPane->layout()->setContentsMargins(0, 0, 0, 0);
    view.widgets().sidebarPane->layout()->addWidget(sidebar_);
    view.widgets().sidebarPane->setMinimumWidth(220);
    // The sidebar opens beside the map.
    view.widgets().sidebarSplit->setSizes({ 280, std::max(1, view.widgets().sidebarSplit->width() - 280) });

    // A replaceable function, so that the messages can be shown some other way than in a modal
    // box. onButtonBuildHeatmap() checks that it is set before calling it.
    showMessage = [this](const QString& message) { QMessageBox::information(&view_.workspaceWidget(), QString(), message); };

    BriskenProjectSidebar* project = sidebar_->projectSidebar();
    connect(project, &BriskenProjectSidebar::zoneSelected, this, [this](const QString& name) { view_.document().selectZoneWithName(name); });
    connect(project, &BriskenProjectSidebar::slabSelected, this, [this](const std::shared_ptr<BriskenSurveyZone>& zone) {
        // The slab belongs to a zone that may not be the one shown, so the zone is shown first.
        // The switch can leave another zone active, hence the second comparison: without it the
        // panel and the canvas would take up the slab of a zone that is not on screen.
        if (zone && zone != view_.document().activeZone())
            view_.document().selectZoneWithName(zone->name());
        if (!zone || zone != view_.document().activeZone())
            return;
        // Showing the zone put the outline on its name: the slab stays the row chosen.
        sidebar_->projectSidebar()->selectSlab(zone);
        view_.document().setSlabSelected(true);
        sidebar_->zoneInfoPanel()->showSlab(zone);
        // The slab's cut-outs now count on the canvas: the data scale and the map follow.
        view_.document().heatmapInputsChanged(BriskenHeatmapInput::Cutouts);
    });
    // Whichever road chose the slab (the canvas's cut-out item, the cut-out button), it is the
    // row chosen in the outline.
    connect(&view_.document(), &BriskenWorkspaceDocument::slabSelectionChanged, this, [this](bool selected) {
        // Handles the choosing of a slab and not its clearing: with selected false nothing happens
        // here, and the way back to the zone is the zoneRowChosenAgain handler. The row is chosen
        // in any kind of project, the panel turns to the slab in a planning project.
        if (const auto zone = view_.document().activeZone(); selected && zone) {
            sidebar_->projectSidebar()->selectSlab(zone);
            if (view_.isPlanningProject())
                sidebar_->zoneInfoPanel()->showSlab(zone);
        }
    });
    // The zone's own row chosen after its slab: the cut-outs go from the canvas.
    connect(project, &BriskenProjectSidebar::zoneRowChosenAgain, this, [this] {
        view_.document().setSlabSelected(false);
        if (const auto zone = view_.document().activeZone(); zone && view_.isPlanningProject())
            sidebar_->zoneInfoPanel()->showZone(zone);
    });
    // The outline has already moved the level when this arrives. What is left is to mark the
    // survey, refresh the views from the project and report the new order of levels as a changed
    // heat map input.
    connect(project, &BriskenProjectSidebar::levelMoved, this, [this] {
        markChanged();
        view_.updateProjectData();
        view_.document().heatmapInputsChanged(BriskenHeatmapInput::Levels);
    });
    connect(project, &BriskenProjectSidebar::addLevelRequested, this, &BriskenWorkspaceSidebarController::addLevelToBuilding);
    // An align button between two levels aligns the upper one over the lower one.
    connect(project, &BriskenProjectSidebar::alignLevelRequested, this, [this](const std::shared_ptr<BriskenSurveyZone>& level) {
        // A press while an alignment is running is ignored, so the alignment under way is not
        // replaced by a second one.
        if (!view_.isAligning())
            view_.levelAlignment().alignLevel(level);
    });
    // The outline asks these four questions through functions and so needs no knowledge of the
    // document or the shape tools. They are answered at the time of the call. The shape tools may
    // be absent: then nothing counts as being edited and there is no editor that could refuse to
    // close.
    project->canCloseCurrentZone = [this] { return view_.document().canCloseCurrentZone(); };
    project->isEditingActiveSlab = [this] {
        return view_.shapeTools() && view_.shapeTools()->isShapeEditing()
               && view_.canvas()->shapeEditor().isEditingFloorCutouts();
    };
    project->isShapeEditing = [this] { return view_.shapeTools() && view_.shapeTools()->isShapeEditing(); };
    project->canCloseShapeEditor = [this] { return !view_.shapeTools() || view_.shapeTools()->canCloseCurrentZone(); };
    // The outline gets back the name the command settled on, which need not be the text typed. The
    // changed flag starts as false and is set by the command, so a rename that alters nothing
    // neither marks the survey nor refreshes the names.
    project->model().renameZone = [this](const QString& oldName, const QString& text) {
        bool changed = false;
        const QString name = BriskenBuildingCommands::renameZone(view_.document().project(), oldName, text, &changed);
        if (changed) {
            markChanged();
            view_.document().namesChanged();
        }
        return name;
    };
    project->model().renameBuilding = [this](const std::shared_ptr<BriskenSurveyBuilding>& building, const QString& text) {
        bool changed = false;
        const QString name = BriskenBuildingCommands::renameBuilding(view_.document().project(), building, text, &changed);
        if (changed) {
            markChanged();
            view_.document().namesChanged();
        }
        return name;
    };
    // Done here without a command, so the zone's modification time is set by hand. The text is
    // trimmed first: "  Slab 2 " is stored as "Slab 2", while "   " or the present name changes
    // nothing. The name the slab then holds is returned, so a refused text is replaced in the
    // field. The zone must not be null; a zone without a floor gives an empty name.
    project->model().renameSlab = [this](const std::shared_ptr<BriskenSurveyZone>& zone, const QString& text) {
        const QString name = text.trimmed();
        if (zone->floor() && !name.isEmpty() && name != zone->floor()->name()) {
            zone->floor()->setName(name);
            zone->setTimeModified(QDateTime::currentDateTime());
            markChanged();
        }
        return zone->floor() ? zone->floor()->name() : QString();
    };

    BriskenZoneInfoPanel* panel = sidebar_->zoneInfoPanel();
    // The panel's rename shows in the outline too, once the field's own edit has ended.
    panel->renameZone = [rename = project->model().renameZone, outline = QPointer<BriskenProjectSidebar>(project)](
                            const QString& oldName, const QString& text) {
        const QString name = rename(oldName, text);
        if (name != oldName && outline)
            QMetaObject::invokeMethod(outline, [outline] { if (outline) outline->reloadZones(); }, Qt::QueuedConnection);
        return name;
    };
    panel->markChanged = [this] { markChanged(); };
    panel->cancelHeatmapBuild = [this] { view_.document().cancelBuild(); };
    // The panel edits either a zone or its slab and reports both the same way, so the kind of
    // input is told from what the panel shows at that moment.
    panel->heatmapInputChanged = [this, panel] {
        view_.document().heatmapInputsChanged(panel->isShowingSlab() ? BriskenHeatmapInput::Slab : BriskenHeatmapInput::ZoneHeight);
    };

    BriskenNetworksSidebar* networks = sidebar_->networksSidebar();
    networks->model().markChanged = [this] { markChanged(); };
    networks->model().rebuildVisualization = [this] { view_.document().heatmapInputsChanged(BriskenHeatmapInput::Networks); };
    // Whether a network has data depends on the kind shown (editing mode shows the signal), as in
    // the canvas's pop-up.
    networks->model().setHasDataFunction([this](const WSNetwork& network) {
        const quint64 kind = view_.document().mode() == BriskenCanvasMode::Heatmap ? view_.canvas()->visualizeType() : 0;
        // A noise of 0 is what a record without a noise reading holds: nothing to tick on the noise map.
        if (kind == 5)
            return network.noise().value_or(0.0) != 0.0;
        return hasDataForNetworkAndVisulizeType(network, kind);
    });

    project->contextMenuProvider = [this](const QModelIndex& index) { return menuForProjectRow(index); };
    zoneMenus_ = new BriskenZoneMenus(view_, *sidebar_, *this);
    // The menus' align items start an alignment; while one runs, the structure stays as it is.
    zoneMenus_->alignLevels = [this](const BriskenSurveyZonePtr& level, const BriskenSurveyZonePtr& withLevel) {
        view_.levelAlignment().alignLevel(level, withLevel);
    };
    // Asked again for each menu. menuForBuildingItem() reads the same function to disable
    // Duplicate, Separate building and Delete, so a new editing state that must protect the levels
    // belongs here.
    zoneMenus_->editingBlocked = [this] {
        return view_.isAligning() || (view_.shapeTools() && view_.shapeTools()->isShapeEditing());
    };
    // Cut-outs are edited on the level shown: the level is shown first.
    zoneMenus_->editCutouts = [this](const BriskenSurveyZonePtr& zone) {
        if (!zone || !view_.shapeTools())
            return;
        // As with a chosen slab, the switch may leave another zone active. Going on regardless
        // would open the cut-out editor on the level that is still on screen, which is not the one
        // asked for.
        if (zone != view_.document().activeZone())
            view_.document().selectZoneWithName(zone->name());
        if (zone != view_.document().activeZone())
            return;
        // The slab whose cut-outs are edited is the row chosen in the outline.
        sidebar_->projectSidebar()->selectSlab(zone);
        sidebar_->zoneInfoPanel()->showSlab(zone);
        view_.shapeTools()->editCutoutForFloor();
    };
    // The snapshot shown in the header has its commands on a right click.
    if (QToolButton* header = view.widgets().snapshotsHeaderButton) {
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        // The snapshot is looked up at the click, so the menu belongs to the one shown then.
        // menuForSnapshot() may return null, and then no menu opens.
        connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
            if (QMenu* menu = zoneMenus_->menuForSnapshot(view_.document().activeSnapshot()))
                menu->exec(header->mapToGlobal(at));
        });
    }
    wireZoneMenuButtons();
    // Dropping rows is wired when the outline is of this view class; with another view the sidebar
    // works without it.
    if (auto* outline = dynamic_cast<BriskenProjectOutlineView*>(project->outline()))
        outline->dropped = [this](const BriskenProjectOutlineDrops::Decision& decision) { projectRowsDropped(decision); };

    // The list is rebuilt after the command returns: a rename ends inside the outline's own edit.
    BriskenNetworkGroupsCommands::Hooks groupHooks;
    groupHooks.markChanged = [this] { markChanged(); };
    // Queued with this as the context object: the refresh runs once control is back in the event
    // loop, and is dropped if the controller has been destroyed by then.
    groupHooks.refreshNetGroupList = [this] {
        QMetaObject::invokeMethod(this, [this] { sidebar_->networksSidebar()->refreshNetGroupList(); }, Qt::QueuedConnection);
    };
    groups_.setHooks(groupHooks);
    networks->model().moveNetworks = [this](const QStringList& bssids, const QString& name,
                                            const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot) {
        // The command takes the snapshot by reference, so a row without one has to be stopped
        // here.
        if (snapshot)
            groups_.moveNetworks(bssids, name, *snapshot);
    };
    networks->model().renameCustomGroup = [this](const QString& oldName, const QString& typed,
                                                 const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot) {
        if (snapshot)
            groups_.renameCustomGroup(*snapshot, oldName, typed);
    };
    BriskenProjectAliasesTransfer::Hooks aliasHooks;
    // Project and snapshot are handed over as functions, not as values, so the hooks set once here
    // keep working after the document gets another project or snapshot.
    aliasHooks.project = [this] { return view_.document().project(); };
    aliasHooks.activeSnapshot = [this] { return view_.document().activeSnapshot(); };
    aliasHooks.markChanged = [this] { markChanged(); };
    // Later, like the group commands: an alias edit ends inside the outline's own edit.
    aliasHooks.aliasesChanged = [this] {
        QMetaObject::invokeMethod(this, [this] {
            sidebar_->networksSidebar()->refreshNetGroupList();
            view_.canvas()->layout();
        }, Qt::QueuedConnection);
    };
    aliases_.setHooks(aliasHooks);
    networks->contextMenuProvider = [this](const QModelIndex& index) { return menuForNetworkRow(index); };

    connect(sidebar_, &BriskenWorkspaceSidebar::addZoneRequested, this, &BriskenWorkspaceSidebarController::onMenuAddZone);
    connect(sidebar_, &BriskenWorkspaceSidebar::addBuildingRequested, this, &BriskenWorkspaceSidebarController::onMenuAddBuilding);
}

// May be called more than once. The vendor lookup is renewed on every call, while
// toolbarConnected_ keeps the Add button from getting a second menu. As long as no Add button has
// been handed over the flag stays false and a later call tries again. The edit item has to be
// present by the call that wires the Add button, because later calls return before reaching it.
void BriskenWorkspaceSidebarController::connectToolbar()
{
    if (auto translator = view_.vendorsTranslator()) {
        // Held weakly so that the lookup, which stays in the grouping, does not keep the
        // translator alive. Once the translator is gone the lookup gives no vendor.
        // projectChanged() puts a lookup with the project's catalogue in its place.
        std::weak_ptr<DeviceMacToVendorsTranslator> weak = translator;
        sidebar_->networksSidebar()->grouping().setVendorLookup([weak](const QString& bssid) -> std::optional<QString> {
            auto vendors = weak.lock();
            return vendors ? vendors->shortVendorNameFromNetworkBSSID(bssid) : std::nullopt;
        });
    }
    if (toolbarConnected_)
        return;
    if (view_.handedControls().surveyAddButton) {
        toolbarConnected_ = true;
        QToolButton* add = view_.handedControls().surveyAddButton;
        add->setText(controllerText("TOOLBAR_ITEM_ADD_TITLE", "Add"));
        add->setToolTip(controllerText("TOOLTIP_TOOLBAR_ADD", "Add a snapshot, a zone or a building"));
        addMenu_ = new QMenu(add);
        add->setMenu(addMenu_);
        // Filled on each opening because the project may have changed its kind since: whether a
        // building can be added depends on the planning flag read here. The call after it gives
        // the menu its first items before any opening.
        connect(addMenu_, &QMenu::aboutToShow, this, [this] {
            BriskenWorkspaceSidebar::fillAddMenu(addMenu_, view_.isPlanningProject(), this, [this] { onMenuAddSnapshot(); },
                                                 [this] { onMenuAddZone(); }, [this] { onMenuAddBuilding(); });
        });
        BriskenWorkspaceSidebar::fillAddMenu(addMenu_, view_.isPlanningProject(), this, [this] { onMenuAddSnapshot(); },
                                             [this] { onMenuAddZone(); }, [this] { onMenuAddBuilding(); });
    }
    // Build heat map reaches onButtonBuildHeatmap through the workspace, which owns the button.
    if (view_.handedControls().editSnapshotItem) {
        if (auto* button = qobject_cast<QToolButton*>(view_.handedControls().editSnapshotItem->defaultWidget()))
            connect(button, &QToolButton::clicked, this, &BriskenWorkspaceSidebarController::onButtonEditSnapshot, Qt::UniqueConnection);
    }
}

// Rebinds the sidebar to the document's project, which may be null. The panel's presets and the
// vendor lookup are replaced first, then the project learns its active zone, and only then does
// the sidebar take the project, so its lists are filled with these settings in place.
void BriskenWorkspaceSidebarController::projectChanged()
{
    // Slabs offer the floor materials of a planning project's catalogue (the wall ones without).
    QList<BriskenZonePanelValues::Preset> presets;
    QStringList names;
    // For a project that is not a planning one, or has no materials, both lists stay empty and are
    // still handed to the panel, so the presets of an earlier project do not linger.
    if (auto planning = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(view_.document().project());
        planning && planning->wallMaterials()) {
        auto materials = planning->wallMaterials()->materialsForType(5);
        if (materials.isEmpty())
            materials = planning->wallMaterials()->materialsForType(1);
        // Sorted before the two lists are filled, in the order the user's language expects.
        // Presets and names are then appended in one loop, so the same index means the same
        // material in both; sorting one of them later would pair names with the wrong values.
        std::sort(materials.begin(), materials.end(),
                  [](const ORWallMaterialPtr& a, const ORWallMaterialPtr& b) { return a->name().localeAwareCompare(b->name()) < 0; });
        for (const auto& material : materials) {
            presets << BriskenZonePanelValues::Preset { int(material->materialId()), material->absorption(), material->reflection() };
            names << material->name();
        }
    }
    sidebar_->zoneInfoPanel()->setPresets(presets, names);
    // Vendor names of planned radios come from the project's catalogue.
    {
        // Without a planning project the catalogue pointer is null, and the translator is passed
        // along in either case. This replaces the lookup set in connectToolbar().
        const auto planning = std::dynamic_pointer_cast<BriskenPredictiveProjectData>(view_.document().project());
        sidebar_->networksSidebar()->grouping().setVendorLookup(BriskenNetworkGrouping::vendorLookupFor(
            ORCatalogueVendorNames::vendorsOfCatalogue(planning ? planning->routerModels().get() : nullptr), view_.vendorsTranslator()));
    }
    // The project's zone is the document's before the sidebar takes the project, so that its
    // lists are filled once, for the zone shown.
    if (auto project = view_.document().project())
        project->setActiveZone(view_.document().activeZone());
    sidebar_->setProject(view_.document().project());
    // Alias edits in the list go through the project's alias rules: a cleared field removes the
    // alias, and in a planning snapshot the text is the planned radio's SSID.
    {
        // Reading goes through a weak pointer because the function stays in the model and must not
        // keep a closed project alive; once it is gone aliases read as empty. Writing goes through
        // aliases_, which asks the document for its project at that time.
        std::weak_ptr<BriskenSurveyProjectData> weak = view_.document().project();
        sidebar_->networksSidebar()->model().setAliasFunctions(
            [weak](const QString& bssid) {
                const auto project = weak.lock();
                return project ? project->aliasForBSSID(bssid) : QString();
            },
            [this](const QString& alias, const QString& bssid) {
                // An empty text is turned into a null string, the same value the row menu's
                // removeAlias passes, so both ways of removing an alias look alike to the alias
                // rules.
                aliases_.setAliasForBSSID(alias.isEmpty() ? QString() : alias, bssid);
            });
    }
}

// Picks the menu by the kind of row. Zones and levels share one menu, slabs have their own, and
// other rows get the menu of the table. The building that gathers the free zones is no real
// building: its row gets null, not the table's menu.
QMenu* BriskenWorkspaceSidebarController::menuForProjectRow(const QModelIndex& index)
{
    using Kind = BriskenProjectOutlineModel::RowKind;
    BriskenProjectSidebar* outline = sidebar_->projectSidebar();
    const auto project = view_.document().project();
    if (!project)
        return nullptr;
    auto* menu = new QMenu(&view_.workspaceWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const Kind kind = outline->model().kindOf(index);
    if (kind == Kind::Building) {
        delete menu;
        const auto building = outline->model().buildingAt(index);
        return building && !building->isFreeZones() ? menuForBuildingItem(building) : nullptr;
    }
    delete menu;
    if (kind == Kind::Zone || kind == Kind::Level)
        return zoneMenus_->menuForZone(outline->model().zoneAt(index), true);
    if (kind == Kind::Slab)
        return zoneMenus_->menuForSlab(outline->model().zoneAt(index), true);
    return zoneMenus_->menuForZoneTable();
}

// Builds a menu that deletes itself when it closes; until then the workspace widget owns it, and
// the caller has to show it. The actions hold the building by shared pointer, so it lives as long
// as the menu does, but they ask the document for the project again when triggered.
QMenu* BriskenWorkspaceSidebarController::menuForBuildingItem(const std::shared_ptr<BriskenSurveyBuilding>& building)
{
    const auto project = view_.document().project();
    if (!project || !building)
        return nullptr;
    auto* menu = new QMenu(&view_.workspaceWidget());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(controllerText("GET_INFO_PROJECT_MENU_TITLE", "Get Info")), &QAction::triggered, this,
            [this, building] { view_.showProjectInfoWindowSelectObject(building); });
    menu->addSeparator();
    // While levels are aligned or a shape is edited the building keeps its levels.
    const bool editable = !(zoneMenus_->editingBlocked && zoneMenus_->editingBlocked());
    connect(menu->addAction(controllerText("MENU_ITEM_RENAME_TITLE", "Rename")), &QAction::triggered, this,
            [this, building] { onMenuRenameBuilding(building); });
    QAction* duplicate = menu->addAction(controllerText("MENU_ITEM_DUPLICATE_TITLE", "Duplicate"));
    duplicate->setEnabled(editable);
    connect(duplicate, &QAction::triggered, this, [this, building] {
        // The command returns false when it made no copy; then the survey is neither marked as
        // changed nor refreshed.
        if (BriskenBuildingCommands::duplicateBuilding(view_.document().project(), building)) {
            markChanged();
            view_.updateProjectData();
        }
    });
    QAction* separate = menu->addAction(controllerText("MenuItem_SeparateBuilding", "Separate building"));
    // zones() may hold no list at all, which counts as an empty one: a building without levels has
    // nothing to separate.
    separate->setEnabled(editable && !building->zones().value_or(BriskenSurveyBuilding::ZoneList()).isEmpty());
    connect(separate, &QAction::triggered, this, [this, building] {
        if (QMessageBox::question(&view_.workspaceWidget(), controllerText("Caption_SeparateBuilding", "Are you sure yo want to separate the building?"),
                                  controllerText("Alert_SeparateBuilding", "The current building settings will be lost"))
            != QMessageBox::Yes)
            return;
        if (BriskenBuildingCommands::separateBuilding(view_.document().project(), building)) {
            markChanged();
            view_.updateProjectData();
        }
    });
    QAction* remove = menu->addAction(controllerText("MENU_ITEM_DELETE_TITLE", "Delete"));
    remove->setEnabled(editable && BriskenBuildingCommands::canDeleteBuilding(project, building));
    connect(remove, &QAction::triggered, this, [this, building] {
        // The localized template marks its place with %@, which QString::arg() does not know, so
        // the mark is replaced as text. A building named Annex gives: Building "Annex" will be
        // removed.
        const QString info = controllerText("REMOVE_BUILDING_INFO_TEMPLATE", "Building \"%@\" will be removed").replace(QStringLiteral("%@"), building->name());
        if (QMessageBox::question(&view_.workspaceWidget(), controllerText("Alert_DeleteBuilding", "Please confirm building removal"), info) != QMessageBox::Yes)
            return;
        if (!BriskenBuildingCommands::deleteBuilding(view_.document().project(), building))
            return;
        markChanged();
        // If the zone on screen was in the deleted building, the project is left without an active
        // zone. The document is made to select again before updateProjectData(), so that the views
        // are not refreshed for a zone that has gone.
        if (!view_.document().project()->activeZone())
            view_.document().selectZoneWithName(QString());
        view_.updateProjectData();
    });
    menu->addSeparator();
    connect(menu->addAction(controllerText("Button_AddLevel", "Add level")), &QAction::triggered, this,
            [this, building] { addLevelToBuilding(building); });
    return menu;
}

// The outline's building menu with Open put in front. Every other item and the rules for enabling
// it come from menuForBuildingItem(), so a change there shows in both places. Null is passed on
// when that menu cannot be built.
QMenu* BriskenWorkspaceSidebarController::menuForBuildingPopover(const std::shared_ptr<BriskenSurveyBuilding>& building)
{
    QMenu* menu = menuForBuildingItem(building);
    if (!menu)
        return nullptr;
    // Open shows the building's bottom level; the building on screen, or one without levels, has nothing to open.
    const auto active = view_.document().activeZone();
    const bool shown = active && active->parentBuilding() == building;
    QAction* open = new QAction(controllerText("ACTIVATE_SNAPSHOT_MENU_TITLE", "Open"), menu);
    open->setEnabled(!shown && !building->zones().value_or(BriskenSurveyBuilding::ZoneList()).isEmpty());
    connect(open, &QAction::triggered, this, [this, building] { view_.document().activateBuilding(building); });
    // The item that was first, Get Info, is remembered and both insertions go before it: first
    // Open, then the separator. The result reads Open, separator, Get Info. Taking the first
    // action again after the first insertion would put the separator above Open.
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, open);
    menu->insertSeparator(first);
    return menu;
}

// Gives the Get Info window the same rename functions as the outline and the same setters as the
// zone panel, so one set of rules holds wherever a value is edited. The functions are copies that
// still refer to the controller and the panel, so the window must not use them after the sidebar
// is gone.
BriskenWorkspaceGetInfo::Operations BriskenWorkspaceSidebarController::getInfoOperations()
{
    BriskenProjectSidebar* project = sidebar_->projectSidebar();
    BriskenZoneInfoPanel* panel = sidebar_->zoneInfoPanel();
    QPointer<BriskenProjectSidebar> outline(project);
    // The outline is both the timer's context and a QPointer, so a reload still waiting when the
    // outline is destroyed is dropped.
    auto reloadLater = [outline] {
        // After the window's edit returns: the outline shows the new names.
        QTimer::singleShot(0, outline, [outline] {
            if (outline)
                outline->reloadZones();
        });
    };
    BriskenWorkspaceGetInfo::Operations operations;
    operations.renameZone = [rename = project->model().renameZone, reloadLater](const QString& oldName, const QString& text) {
        const QString name = rename(oldName, text);
        if (name != oldName)
            reloadLater();
        return name;
    };
    operations.renameBuilding = [rename = project->model().renameBuilding, reloadLater](const BriskenSurveyBuildingPtr& building,
                                                                                        const QString& text) {
        // Read before the rename, since afterwards the building already carries the new name and
        // the comparison would find no difference.
        const QString before = building->name();
        const QString name = rename(building, text);
        if (name != before)
            reloadLater();
        return name;
    };
    // Unlike the two renames above, this one has no earlier name to compare with, so a reload is
    // queued after every call, even when the name stayed the same.
    operations.renameSlab = [rename = project->model().renameSlab, reloadLater](const BriskenSurveyZonePtr& zone, const QString& text) {
        const QString name = rename(zone, text);
        reloadLater();
        return name;
    };
    operations.renameSnapshot = [this](const BriskenSurveyZonePtr& zone, const QString& oldName, const QString& text) {
        bool changed = false;
        const QString name = BriskenZoneCommands::renameSnapshot(zone, oldName, text, &changed);
        if (changed) {
            markChanged();
            view_.document().namesChanged();
        }
        return name;
    };
    operations.setZoneHeight = [panel](const BriskenSurveyZonePtr& zone, double height) { return panel->setZoneHeight(zone, height); };
    operations.setSlabValues = [panel](const BriskenSurveyZonePtr& zone, std::optional<double> thickness, std::optional<double> absorption,
                                       std::optional<double> reflection) {
        return panel->setSlabValues(zone, { thickness, absorption, reflection });
    };
    return operations;
}

// Carries out a drop the outline has already decided on. A refused drop leaves the survey
// unmarked. The building is expanded last, because updateProjectData() refreshes the outline from
// the changed project and the rows have to be in their new places first.
void BriskenWorkspaceSidebarController::projectRowsDropped(const BriskenProjectOutlineDrops::Decision& decision)
{
    const auto project = view_.document().project();
    if (!BriskenProjectOutlineDrops::perform(project, decision))
        return;
    markChanged();
    view_.updateProjectData();
    // A moved active zone is shown on its new place in the stack: its heat map is made again.
    if (decision.zones.contains(view_.document().activeZone()))
        view_.document().heatmapInputsChanged(BriskenHeatmapInput::Levels);
    if (decision.expand)
        sidebar_->projectSidebar()->expandBuilding(decision.expand);
}

// Copies the document's active zone to the project, then refreshes the sidebar's cards and lists,
// then chooses the zone in it. The project comes first because it keeps an active zone of its own,
// and an update made before this step would still meet the old one.
void BriskenWorkspaceSidebarController::activeZoneChanged()
{
    if (auto project = view_.document().project())
        project->setActiveZone(view_.document().activeZone());
    sidebar_->updateProjectState();
    sidebar_->setActiveZone(view_.document().activeZone());
}

void BriskenWorkspaceSidebarController::pointsChanged()
{
    sidebar_->networksSidebar()->refreshNetGroupList();
}

void BriskenWorkspaceSidebarController::tickHeardNetworks(const QStringList& bssids)
{
    sidebar_->networksSidebar()->tickHeardNetworks(bssids);
}

// The common end of the edits made through this controller. It can only raise the flag; nothing in
// the controller lowers it again.
void BriskenWorkspaceSidebarController::markChanged() { view_.document().setIsSurveyHasChanges(true); }

int BriskenWorkspaceSidebarController::visualizationViewMode() const { return int(view_.document().mode()); }

// The number is cast without a range check, so callers must pass the value of a BriskenCanvasMode,
// such as one taken from visualizationViewMode().
void BriskenWorkspaceSidebarController::setMode(int mode) { view_.document().setMode(BriskenCanvasMode(mode)); }

// The networks list depends on the snapshot and is filled again. The outline's rows stay the same,
// so a repaint is enough and keeps its selection and expanded buildings.
void BriskenWorkspaceSidebarController::activeSnapshotChanged()
{
    sidebar_->networksSidebar()->setActiveZone(view_.document().activeZone());
    sidebar_->networksSidebar()->refreshNetGroupList();
    sidebar_->projectSidebar()->outline()->viewport()->update();
}

// heatmapDecision() says which of three things happens: the build starts, the user is sent to
// align a level, or a message tells why there is nothing to calculate. The conditions live there;
// this method carries out the outcome.
void BriskenWorkspaceSidebarController::onButtonBuildHeatmap()
{
    const auto zone = view_.document().activeZone();
    const auto decision = BriskenBuildingCommands::heatmapDecision(zone, view_.document().activeSnapshot());
    switch (decision.step) {
    case BriskenBuildingCommands::HeatmapStep::Build:
        // The build puts the canvas, and with it the document and the toolbar, in heat-map mode.
        view_.document().build();
        // The snapshot is read again after the build, and the event is logged only if there is one
        // to describe.
        if (const auto snapshot = view_.document().activeSnapshot())
            view_.logAnalyticsEvent(QStringLiteral("buildHeatmap"), BriskenWorkspaceAnalytics::buildHeatmapParameters(*snapshot));
        return;
    case BriskenBuildingCommands::HeatmapStep::AlignLevel: {
        sidebar_->projectSidebar()->blinkNotAlignedZones(zone ? zone->parentBuilding() : nullptr);
        BriskenAlertRequest request;
        request.messageText = controllerText("Alert_HeatmapsForBuildingBlockedInfo",
                                             "Heatmaps are not available for multifloor, floors need to be aligned.");
        request.buttons = QStringList { controllerText("Button_AlignmentMode", "Alignment mode"),
                                        controllerText("Reporter_Button_Cancel", "Cancel") };
        // The answer is compared with 0, the place of "Alignment mode" in the button list above.
        // Changing the order of the buttons would turn Cancel into the start of an alignment.
        if (runBriskenAlert(request) != 0)
            return;
        // Started once the alert has gone; the level is held weakly in case the project closes.
        QTimer::singleShot(0, this, [this, weak = std::weak_ptr(decision.level)] {
            // The level may also have left its building before the timer fires, and outside a
            // building there is nothing to align it with.
            if (auto level = weak.lock(); level && level->parentBuilding())
                view_.levelAlignment().alignLevel(level);
        });
        return;
    }
    case BriskenBuildingCommands::HeatmapStep::CannotCalculate:
        // The texts name the least number of access points or scan points. The choice itself was
        // made in heatmapDecision(), so changing a number here alters the wording and not the
        // rule.
        if (showMessage)
            showMessage(view_.isPlanningProject()
                            ? controllerText("PLANING_CANT_CALCULATE_ALERT_MESSAGE", "Unable to build heatmap. At least 1 access point is needed.")
                            : controllerText("SURVEY_CANT_CALCULATE_ALERT_MESSAGE", "Unable to build heatmap. At least 3 scan points are needed."));
        return;
    }
}

// A merged snapshot is refused and the mode stays as it was. Having no active snapshot is no
// obstacle: mode 0 is still set.
void BriskenWorkspaceSidebarController::onButtonEditSnapshot()
{
    const auto snapshot = view_.document().activeSnapshot();
    if (snapshot && snapshot->isMerged())
        return;
    setMode(0);
}

// The command returns null when it could not add a snapshot, and then nothing is touched.
// Otherwise the names are announced before the new snapshot is selected by its name, and the
// sidebar takes the active zone again at the end so that it shows the addition.
void BriskenWorkspaceSidebarController::onMenuAddSnapshot()
{
    const auto snapshot = BriskenBuildingCommands::addSnapshot(view_.document().project(), view_.document().activeZone(), QDateTime::currentDateTime());
    if (!snapshot)
        return;
    view_.document().namesChanged();
    view_.document().selectSnapshotWithName(snapshot->name());
    markChanged();
    view_.logAnalyticsEvent(QStringLiteral("addSnapshot"));
    sidebar_->setActiveZone(view_.document().activeZone());
}

// A measurement in progress is cancelled before the new zone is asked for. The null argument means
// that no building is to receive the zone; addLevelToBuilding() makes the same call with a
// building.
void BriskenWorkspaceSidebarController::onMenuAddZone()
{
    if (view_.document().isMeasuring())
        view_.document().cancelMeasuring();
    if (auto* delegate = view_.visualizationDelegate())
        delegate->addNewZoneToBuilding(nullptr);
}

void BriskenWorkspaceSidebarController::onMenuAddBuilding() { addNewBuildingWithZones({}); }

// Asks for a name and a description and creates a building holding the given zones; the Add
// building command passes none. Whether the current zone can be closed is asked before the sheet
// opens, so the user does not fill it in for nothing.
void BriskenWorkspaceSidebarController::addNewBuildingWithZones(const QList<std::shared_ptr<BriskenSurveyZone>>& zones)
{
    const auto project = view_.document().project();
    if (!project || !view_.document().canCloseCurrentZone())
        return;
    const QString defaultName = BriskenBuildingCommands::defaultBuildingName(project);
    ORNameDescriptionWindow sheet(&view_.workspaceWidget());
    sheet.setWindowTitle(controllerText("Caption_NewBuilding", "Create building"));
    sheet.labelTitle()->setText(controllerText("Caption_NewBuilding", "Create building"));
    sheet.labelName()->setText(controllerText("Text_BuildingNameProperty", "Building name:"));
    sheet.textFieldName()->setPlaceholderText(controllerText("Text_BuildingName", "Building name"));
    ORTextFormatter::attach(std::make_shared<ORNameFormatter>(), sheet.textFieldName());
    sheet.textFieldName()->setText(defaultName);
    sheet.setDefaultName(defaultName);
    sheet.labelDescription()->setText(controllerText("SurveyExport_Text_Description", "Description:"));
    sheet.textFieldDescription()->setPlaceholderString(
        controllerText("SURVEY_DESCRIPTION_PLACEHOLDER_OPTIONAL", "Add a description (optional)"));
    sheet.buttonApply()->setText(controllerText("Button_Create", "Create"));
    sheet.buttonApply()->setEnabled(true);
    sheet.buttonCancel()->setText(controllerText("Reporter_Button_Cancel", "Cancel"));
    // Result 1 stands for the accepted sheet; any other result creates nothing.
    if (sheet.exec() != 1)
        return;
    const QString typed = sheet.textFieldName()->text().trimmed();
    // The text was trimmed, so a name of spaces counts as blank. The next round starts from a
    // timer, which lets this call return and its sheet be destroyed before another one opens; the
    // zones are copied along so they are not lost.
    if (typed.isEmpty()) {
        // The sheet refuses a blank name while it has its default; should one still come, ask again.
        QTimer::singleShot(0, this, [this, zones] { addNewBuildingWithZones(zones); });
        return;
    }
    const auto building = BriskenBuildingCommands::createBuilding(project, typed, sheet.textFieldDescription()->stringValue(), zones);
    if (!building)
        return;
    markChanged();
    // Setting the same project again fills the lists with the new building. This has to come
    // before expandAddedBuilding(), which needs the building's row to exist.
    sidebar_->setProject(project);
    sidebar_->projectSidebar()->expandAddedBuilding(building);
    // The header names the building of the zone shown, which may be the new one.
    view_.document().namesChanged();
}

// Gives the items of a header button's pop-up their own right-click menus; menuFor turns an item
// into its menu, or into null for none. The button must already have its pop-up: without one
// nothing is wired, and a pop-up set later is not picked up.
void BriskenWorkspaceSidebarController::wirePopupItemMenus(QToolButton* header, std::function<QMenu*(const QAction* item)> menuFor)
{
    QMenu* popup = header->menu();
    if (!popup)
        return;
    popup->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(popup, &QWidget::customContextMenuRequested, this, [popup, menuFor = std::move(menuFor)](const QPoint& at) {
        const QAction* item = popup->actionAt(at);
        // A click beside the items finds no action, and a separator stands for no object.
        if (!item || item->isSeparator())
            return;
        // The menu is made while the pop-up is still open, because menuFor reads the name stored
        // in the item and the item may not survive a rebuild of the pop-up.
        QMenu* menu = menuFor(item);
        if (!menu)
            return;
        // The pop-up goes first: the item's commands open sheets and rebuild the pop-up.
        const QPoint global = popup->mapToGlobal(at);
        popup->hide();
        menu->popup(global);
    });
}

void BriskenWorkspaceSidebarController::wireZoneMenuButtons()
{
    // The zone shown in the header has its commands on a right click, and so has each zone of the
    // header's pop-up.
    if (QToolButton* header = view_.widgets().zonesHeaderButton) {
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
            if (QMenu* menu = zoneMenus_->menuForZoneItem(view_.document().activeZone()))
                menu->exec(header->mapToGlobal(at));
        });
        wirePopupItemMenus(header, [this](const QAction* item) -> QMenu* {
            const auto project = view_.document().project();
            // The items carry names, not objects. The name is looked up at the click, and one the
            // project no longer knows gives null and so no menu.
            const auto zone = project ? project->zoneWithName(item->data().toString()) : nullptr;
            return zone ? zoneMenus_->menuForZoneItem(zone) : nullptr;
        });
    }
    // Each building of the buildings pop-up, and each snapshot of the snapshots pop-up, likewise.
    if (QToolButton* header = view_.widgets().buildingsHeaderButton) {
        wirePopupItemMenus(header, [this](const QAction* item) -> QMenu* {
            const auto project = view_.document().project();
            const QString name = item->data().toString();
            // An item without data yields an empty name and is skipped before the lookup, so
            // entries of the pop-up that stand for no building get no menu.
            const auto building = project && !name.isEmpty() ? project->buildingWithName(name) : nullptr;
            return building && !building->isFreeZones() ? menuForBuildingPopover(building) : nullptr;
        });
    }
    if (QToolButton* header = view_.widgets().snapshotsHeaderButton) {
        wirePopupItemMenus(header, [this](const QAction* item) -> QMenu* {
            const auto zone = view_.document().activeZone();
            const QString name = item->data().toString();
            const auto snapshot = zone && !name.isEmpty() ? zone->snapshotWithName(name) : nullptr;
            return snapshot ? zoneMenus_->menuForSnapshot(snapshot) : nullptr;
        });
    }
    // The zone panel's buttons: Get Info of the zone or its slab, and their menus under the button.
    BriskenZoneInfoPanel* panel = sidebar_->zoneInfoPanel();
    connect(panel, &BriskenZoneInfoPanel::infoRequested, this, [this](const BriskenSurveyZonePtr& zone, bool slab) {
        if (slab)
            view_.showProjectInfoWindowSelectObject(zone->floor());
        else
            view_.showProjectInfoWindowSelectObject(zone);
    });
    connect(panel, &BriskenZoneInfoPanel::menuRequested, this, [this](const BriskenSurveyZonePtr& zone, bool slab, QToolButton* button) {
        // The point (0, height) is the button's lower left corner: for a button 24 pixels high the
        // menu opens 24 pixels below its top edge. popup() does not wait for a choice.
        if (QMenu* menu = slab ? zoneMenus_->menuForSlab(zone, false) : zoneMenus_->menuForZone(zone, false))
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
}

// Runs the same model function as typing in the outline, so marking the survey and announcing the
// names happen there and are not repeated here. The dialog gives no value when it is dismissed,
// which differs from an empty text; the latter is left to the rename command to judge.
void BriskenWorkspaceSidebarController::onMenuRenameBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building)
{
    if (!building || building->isFreeZones() || !view_.document().project())
        return;
    const auto typed = BriskenZoneMenus::askNewName(&view_.workspaceWidget(), controllerText("Caption_RenameBuilding", "Enter new building name"), building->name());
    if (!typed)
        return;
    sidebar_->projectSidebar()->model().renameBuilding(building, *typed);
    sidebar_->updateProjectState();
}

// Adds a new zone straight away, or first asks whether to take existing ones. The question is put
// when the project has zones outside any building and chooseZones_ is set. The free zones building
// itself cannot receive levels this way.
void BriskenWorkspaceSidebarController::addLevelToBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building)
{
    const auto project = view_.document().project();
    if (!project || !building || building->isFreeZones())
        return;
    // Relies on the project keeping the building of free zones first in its list. With another
    // order the levels of a real building would be offered as free.
    const auto free = project->buildings().isEmpty() ? nullptr : project->buildings().first();
    const auto freeZones = free ? free->zones().value_or(BriskenSurveyBuilding::ZoneList()) : BriskenSurveyBuilding::ZoneList();
    auto addNew = [this, building] {
        if (auto* delegate = view_.visualizationDelegate())
            delegate->addNewZoneToBuilding(building);
    };
    if (freeZones.isEmpty() || !chooseZones_)
        return addNew();
    // The menu lives on the stack, which works because exec() does not return until it has closed.
    // The existing-zones action keeps its own copy of the list of free zones as it was when the
    // menu opened.
    QMenu menu;
    connect(menu.addAction(controllerText("MenuItem_AddNewZoneToBuilding", "Add new zone to Building")), &QAction::triggered, this, addNew);
    connect(menu.addAction(controllerText("MenuItem_AddExistingZonesToBuilding", "Add existing zones to building")), &QAction::triggered,
            this, [this, building, freeZones] {
                const auto chosen = chooseZones_(&view_.workspaceWidget(), freeZones);
                // Adding zones is a change like any other level command.
                if (BriskenBuildingCommands::addZonesToBuilding(building, chosen)) {
                    markChanged();
                    view_.updateProjectData();
                }
            });
    menu.exec(QCursor::pos());
}

// Collects what the clicked row is and what can be done with it, then lets BriskenNetworkRowMenu
// choose the items. The snapshot is the row's own, which need not be the active one, and the group
// commands work on it. Without a project, a zone or a snapshot there is no menu.
QMenu* BriskenWorkspaceSidebarController::menuForNetworkRow(const QModelIndex& index)
{
    using Kind = BriskenNetworksOutlineModel::RowKind;
    BriskenNetworksSidebar* networks = sidebar_->networksSidebar();
    BriskenNetworksOutlineModel& model = networks->model();
    const auto project = view_.document().project();
    const BriskenZoneNetworkGroups* entry = index.isValid() ? model.zoneEntryOf(index) : nullptr;
    // Rows of no zone (the empty space below the list) speak for the active zone.
    const auto zone = entry ? entry->zone : view_.document().activeZone();
    const auto snapshot = entry ? entry->snapshot : view_.document().activeSnapshot();
    if (!project || !zone || !snapshot)
        return nullptr;

    BriskenNetworkRowMenu::Context context;
    // A click on no row is treated as a click on a zone, and so is any kind of row other than a
    // network or a group.
    const Kind kind = index.isValid() ? model.kindOf(index) : Kind::Zone;
    context.row = kind == Kind::Network ? BriskenNetworkRowMenu::Row::Network
                : kind == Kind::Group   ? BriskenNetworkRowMenu::Row::Group
                                        : BriskenNetworkRowMenu::Row::Zone;
    context.groupType = networks->grouping().groupType();
    context.planningSnapshot = snapshot->isPredictive();
    context.zoneIsActive = zone == view_.document().activeZone();
    const WSNetworkPtr network = kind == Kind::Network ? model.networkAt(index) : nullptr;
    const QString bssid = network ? network->bssid() : QString();
    context.hasAlias = network && !project->aliasForBSSID(bssid).isEmpty();
    const BriskenNetworkGroup* group = model.groupOf(index);
    const QString groupName = group ? group->name : QString();
    context.isUngroupedGroup = group && group->isUngrouped;
    bool ungroupedListed = false;
    if (entry) {
        // Gathers the groups a network can be moved to. The ungrouped one is left out here and
        // added once after the loop, so it comes last and is offered even when the zone does not
        // list it. Office, ungrouped, Guests becomes Office, Guests, ungrouped.
        for (const BriskenNetworkGroup& listed : entry->groups) {
            if (!listed.isUngrouped)
                context.groupNames << listed.name;
            ungroupedListed = ungroupedListed || listed.isUngrouped;
        }
    }
    context.groupNames << BriskenNetworkGrouping::ungroupedName();
    context.canExpandAll = model.rowCount() > 0;
    context.canCollapseAll = model.rowCount() > 0;

    BriskenNetworkRowMenu::Actions actions;
    // The list can be refilled between opening the menu and choosing an item. The QPointer notices
    // a destroyed outline, and the persistent index follows its row or turns invalid, where a
    // plain QModelIndex could point at something else.
    QPointer<OROutlineViewWithContextMenu> outline = networks->outline();
    const QPersistentModelIndex row(index);
    actions.editAlias = [outline, row] {
        if (outline && row.isValid())
            outline->edit(row);
    };
    actions.removeAlias = [this, bssid] { aliases_.setAliasForBSSID(QString(), bssid); };
    actions.copy = [networks, row] {
        if (row.isValid()) {
            // The copy command is given the outline and no row, so the clicked row is made the
            // current one first.
            networks->outline()->setCurrentIndex(row);
            networks->outlineViewCopy(networks->outline());
        }
    };
    // An alias and a group name are both typed in the row itself, so the same action opens the
    // editor for either.
    actions.renameGroup = actions.editAlias;
    // This action and the group actions below hold the snapshot by shared pointer, so they act on
    // the snapshot of the clicked row even if another one becomes active while the menu is open.
    actions.removeGroup = [this, snapshot, groupName] { groups_.removeCustomGroup(*snapshot, groupName); };
    actions.moveSelectedToThisGroup = [this, snapshot, groupName] { groups_.moveSelectedNetworks(groupName, *snapshot); };
    actions.moveNetworkToGroup = [this, snapshot, bssid](const QString& name) { groups_.moveNetworks({bssid}, name, *snapshot); };
    actions.moveSelectedToGroup = [this, snapshot](const QString& name) { groups_.moveSelectedNetworks(name, *snapshot); };
    actions.addGroup = [this, networks, snapshot, zone] {
        const QString name = groups_.addCustomGroup(*snapshot);
        // The new group's name can be typed at once.
        QMetaObject::invokeMethod(this, [networks, zone, name] {
            const QModelIndex created = networks->model().indexForGroup(zone.get(), name);
            if (created.isValid()) {
                networks->outline()->scrollTo(created);
                networks->outline()->edit(created);
            }
        }, Qt::QueuedConnection);
    };
    // The access points of a radio group go the way the canvas's Delete goes: one undo step.
    actions.deleteAccessPoint = [this, snapshot, groupName] {
        const auto planning = std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot);
        ORBriskenVisualizationViewDelegate* placement = view_.canvas()->delegate();
        // The canvas's delegate works on the snapshot being shown, so the command does nothing for
        // a row of another snapshot. It also does nothing for a snapshot that is not a planning
        // one, since there are no planned radios to remove.
        if (!planning || !placement || snapshot != view_.document().activeSnapshot())
            return;
        // No list for this name counts as an empty one. The radios go to the delegate in a single
        // call; removing them one at a time would break up the single undo step.
        const auto radios = planning->routersWithName(groupName).value_or(BriskenPredictiveSnapshot::RouterList());
        if (!radios.isEmpty())
            placement->removeRouters(QList<BriskenRouterPtr>(radios.begin(), radios.end()));
    };
    actions.expandAll = [outline] {
        if (outline)
            outline->expandAll();
    };
    actions.collapseAll = [outline] {
        if (outline)
            outline->collapseAll();
    };
    return BriskenNetworkRowMenu::menuFromItems(BriskenNetworkRowMenu::itemsFor(context, actions), &view_.workspaceWidget());
}
