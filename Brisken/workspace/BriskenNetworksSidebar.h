#pragma once

#include "BriskenNetworkGrouping.h"
#include "BriskenNetworksOutlineModel.h"

#include "controls/ORTableViewWihContextMenu.h"

#include <QWidget>

#include <functional>
#include <memory>

class BriskenNetworkInfoPanels;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class QMenu;
class QToolButton;

// The Networks side of the workspace sidebar: the "Group by" pop-up, the sort menu and the
// outline of the active zone's networks (with the levels within two of it in a building). It reads
// the project's zones and snapshots and writes the ticks back into the snapshots; what a change
// sets off in the rest of the workspace goes out through the model's callbacks.
class BriskenNetworksSidebar : public QWidget, public OROutlineViewWithContextMenuDelegate {
    Q_OBJECT
public:
    explicit BriskenNetworksSidebar(QWidget* parent = nullptr);

    BriskenNetworksOutlineModel& model() { return model_; }
    BriskenNetworkGrouping& grouping() { return grouping_; }
    OROutlineViewWithContextMenu* outline() const { return outline_; }
    QToolButton* groupByButton() const { return groupBy_; }
    QToolButton* sortButton() const { return sort_; }
    // The panel under the list that tells about the selected row.
    BriskenNetworkInfoPanels* infoPanels() const { return infoPanels_; }

    // The project and its active zone; the grouping starts as Router for planning projects and SSID
    // for surveys, each kind keeping its own choice for the run.
    void setProject(const std::shared_ptr<BriskenSurveyProjectData>& project);
    void setActiveZone(const std::shared_ptr<BriskenSurveyZone>& zone);

    void setGroupType(BriskenNetworkGroupType type);
    void setSort(BriskenNetworkSortKey key, bool ascending);

    // Regroups, rebuilds the outline and restores its collapsed rows and selection.
    void refreshNetGroupList();
    // A measurement heard these networks (those a person can join): the ones the active zone's
    // snapshot did not list before are ticked and written into its selected networks, so a survey
    // measured by hand has networks to draw and report. A network listed before keeps its tick
    // or its missing tick: the user chose that.
    void tickHeardNetworks(const QStringList& bssids);
    // The number of networks listed (the switch's "Networks (n)"), and whether any group exists.
    int networkCount() const { return networkCount_; }
    bool hasGroups() const { return hasGroups_; }

    // Menus as the buttons show them (for the menus' own tests and for the pictures).
    QMenu* groupByMenu() const { return groupByMenu_; }
    QMenu* menuForFilterNetworks();

    QMenu* outlineViewMenuForRow(OROutlineViewWithContextMenu*, const QModelIndex& index) override;
    void outlineViewCopy(OROutlineViewWithContextMenu*) override;

    // Stores which rows are collapsed in the building and the snapshots.
    void updateCollapsedGroups();

    std::function<QMenu*(const QModelIndex&)> contextMenuProvider;

signals:
    // The list was rebuilt: the switch relabels itself.
    void listRebuilt(int networkCount, bool hasGroups);
    void highlightedNetworkChanged(const QString& bssid);

private:
    void initGroupByMenu();
    void restoreExpansion();

    std::shared_ptr<BriskenSurveyProjectData> project_;
    std::shared_ptr<BriskenSurveyZone> activeZone_;
    BriskenNetworkGrouping grouping_;
    BriskenNetworkGroupType surveyGroupType_ = BriskenNetworkGroupType::Ssid;
    BriskenNetworkGroupType planningGroupType_ = BriskenNetworkGroupType::Router;
    BriskenNetworksOutlineModel model_;
    OROutlineViewWithContextMenu* outline_ = nullptr;
    QToolButton* groupBy_ = nullptr;
    QToolButton* sort_ = nullptr;
    QMenu* groupByMenu_ = nullptr;
    QMenu* sortMenu_ = nullptr;
    BriskenNetworkInfoPanels* infoPanels_ = nullptr;
    int networkCount_ = 0;
    bool hasGroups_ = false;
    bool skipUpdateCollapsed_ = false;
};
