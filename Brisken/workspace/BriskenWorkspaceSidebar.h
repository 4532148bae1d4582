#pragma once

#include <QWidget>

#include <memory>

class BriskenNetworksSidebar;
class BriskenProjectSidebar;
class BriskenSidebarHintView;
class BriskenSurveyProjectData;
class BriskenSurveyZone;
class BriskenZoneInfoPanel;
class ORAddZoneCardButton;
class ORSegmentedControl;
class ORSidebarEmptyProjectActionsView;
class QMenu;
class QStackedWidget;

// The workspace's left pane: the add cards, the Project / Networks switch and the two sides, with
// the zone and slab panel under the project outline. An empty project shows its panel instead of
// the outline. The workspace binds it to the project and runs the commands it asks for.
class BriskenWorkspaceSidebar : public QWidget {
    Q_OBJECT
public:
    explicit BriskenWorkspaceSidebar(QWidget* parent = nullptr);

    void setProject(const std::shared_ptr<BriskenSurveyProjectData>& project);
    void setActiveZone(const std::shared_ptr<BriskenSurveyZone>& zone);
    // After any change of the project's zones or buildings: cards, empty panel, outline, networks.
    void updateProjectState();

    BriskenProjectSidebar* projectSidebar() const { return projectSidebar_; }
    BriskenNetworksSidebar* networksSidebar() const { return networksSidebar_; }
    BriskenZoneInfoPanel* zoneInfoPanel() const { return zonePanel_; }
    ORSegmentedControl* projectNetworksSwitch() const { return switch_; }
    ORSidebarEmptyProjectActionsView* emptyProjectView() const { return emptyView_; }
    ORAddZoneCardButton* zoneCard() const { return zoneCard_; }
    ORAddZoneCardButton* buildingCard() const { return buildingCard_; }
    // The cards over each side that say what it holds, in the words of the project's kind.
    BriskenSidebarHintView* zonesHintView() const { return zonesHint_; }
    BriskenSidebarHintView* networksHintView() const { return networksHint_; }
    QWidget* headerView() const { return header_; }
    int headerHeight() const;

    // Shows a side: 0 the project, 1 the networks.
    void showSide(int side);

    // The toolbar's Add menu: a new snapshot, a new zone and, for a planning project, a new building.
    static void fillAddMenu(QMenu* menu, bool planning, QObject* receiver, std::function<void()> addSnapshot,
                            std::function<void()> addZone, std::function<void()> addBuilding);

signals:
    void addZoneRequested();
    void addBuildingRequested();

private:
    void rebuildCards(bool planning);
    void onNetworksRebuilt(int count, bool hasGroups);

    std::shared_ptr<BriskenSurveyProjectData> project_;
    QWidget* header_ = nullptr;
    QWidget* cards_ = nullptr;
    ORAddZoneCardButton* zoneCard_ = nullptr;
    ORAddZoneCardButton* buildingCard_ = nullptr;
    ORSegmentedControl* switch_ = nullptr;
    QStackedWidget* sides_ = nullptr;
    QStackedWidget* projectTables_ = nullptr;
    BriskenProjectSidebar* projectSidebar_ = nullptr;
    ORSidebarEmptyProjectActionsView* emptyView_ = nullptr;
    BriskenZoneInfoPanel* zonePanel_ = nullptr;
    BriskenNetworksSidebar* networksSidebar_ = nullptr;
    BriskenSidebarHintView* zonesHint_ = nullptr;
    BriskenSidebarHintView* networksHint_ = nullptr;
    bool cardsArePlanning_ = false;
};
