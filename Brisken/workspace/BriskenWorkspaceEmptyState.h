#pragma once

// How the workspace looks for the project it holds: an empty project (no zone) shows the add
// view in place of the map; the sidebar shows the add cards unless it is empty too.
struct BriskenWorkspaceEmptyState {
    bool projectEmpty = true;       // no project, or no zone: the main view offers to add
    bool sidebarEmpty = true;       // no zone and fewer than two buildings: the "Project is empty" panel
    bool showCards = false;         // the add cards at the top of the sidebar
    bool showBuildingCard = false;  // planning projects add buildings too
    int cardsHeight = 0;            // the cards' container
    int headerHeight = 0;           // the sidebar header: the cards' place plus the switch row, or 0

    static BriskenWorkspaceEmptyState compute(bool hasProject, int zoneCount, int buildingCount, bool planning);
};
