#pragma once

#include "BriskenProjectOutlineModel.h"

#include "controls/ORTableViewWihContextMenu.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BriskenSurveyBuilding;
class BriskenSurveyProjectData;
class BriskenSurveyZone;

// The Project side of the workspace sidebar: the outline of buildings, levels, zones and slabs
// with the level steppers, the align buttons between levels and the add-level rows. A click
// selects by the outline's rules and is announced; commands go out as signals for the workspace
// to run, so the sidebar holds no project state of its own beyond what it shows.
class BriskenProjectSidebar : public QWidget, public OROutlineViewWithContextMenuDelegate {
    Q_OBJECT
public:
    explicit BriskenProjectSidebar(QWidget* parent = nullptr);

    BriskenProjectOutlineModel& model() { return model_; }
    OROutlineViewWithContextMenu* outline() const { return outline_; }

    void setProject(const std::shared_ptr<BriskenSurveyProjectData>& project);
    // Rebuilds the rows, keeping expanded buildings and selecting the active zone again.
    void reloadZones();
    // Selects the zone's row without announcing it.
    void setActiveZone(const std::shared_ptr<BriskenSurveyZone>& zone);
    // While levels are aligned or a shape is edited, steppers, align and add-level buttons rest.
    void setControlsEnabled(bool enabled);
    // Fades the align buttons of the levels of `building` that are not aligned.
    void blinkNotAlignedZones(const std::shared_ptr<BriskenSurveyBuilding>& building);
    void expandBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building);
    // A building was just made: it opens with its children; the first one beside the free
    // levels opens every item.
    void expandAddedBuilding(const std::shared_ptr<BriskenSurveyBuilding>& building);
    // Selects the zone's slab row without announcing it; a collapsed building opens first.
    void selectSlab(const std::shared_ptr<BriskenSurveyZone>& zone);

    // The widget shown in an align or add-level row (for the pictures and the tests).
    QWidget* rowWidget(const QModelIndex& index) const { return outline_->indexWidget(index); }

    QMenu* outlineViewMenuForRow(OROutlineViewWithContextMenu*, const QModelIndex& index) override;
    std::function<QMenu*(const QModelIndex&)> contextMenuProvider;
    // Asked before the active zone changes; a no keeps the current zone selected.
    std::function<bool()> canCloseCurrentZone;
    // Whether the active zone's slab cut-outs are being edited: a refused switch then goes back
    // to the slab's row rather than the zone's.
    std::function<bool()> isEditingActiveSlab;
    // Whether a shape editor (heat-map area or slab cut-outs) is open, and the question that
    // closes it: choosing the active zone's own row asks it, as leaving the zone would.
    std::function<bool()> isShapeEditing;
    std::function<bool()> canCloseShapeEditor;

signals:
    void zoneSelected(const QString& name);
    void slabSelected(const std::shared_ptr<BriskenSurveyZone>& zone);
    // The active zone's own row chosen again (after its slab row, say).
    void zoneRowChosenAgain();
    void addLevelRequested(const std::shared_ptr<BriskenSurveyBuilding>& building);
    void alignLevelRequested(const std::shared_ptr<BriskenSurveyZone>& level);
    // A level moved by its stepper; the project changed.
    void levelMoved(const std::shared_ptr<BriskenSurveyZone>& level);

private:
    void installRowWidgets();
    void onSelectionChanged();
    void onExpansionChanged(const QModelIndex& index, bool expanded);
    // Opens the collapsed buildings above a row, so that selecting it shows it.
    void revealRow(const QModelIndex& row);

    BriskenProjectOutlineModel model_;
    OROutlineViewWithContextMenu* outline_ = nullptr;
    std::shared_ptr<BriskenSurveyZone> activeZone_;
    bool handleZoneSelection_ = true;
    // The buildings the user folded, kept folded when the outline is rebuilt.
    std::vector<std::weak_ptr<BriskenSurveyBuilding>> folded_;
    bool controlsEnabled_ = true;
};
