/*
 * Turns the project's zone and building counts into what the workspace shows and how high its
 * sidebar header is.
 */
#include "BriskenWorkspaceEmptyState.h"

BriskenWorkspaceEmptyState BriskenWorkspaceEmptyState::compute(bool hasProject, int zoneCount, int buildingCount, bool planning)
{
    BriskenWorkspaceEmptyState state;
    state.projectEmpty = !hasProject || zoneCount == 0;
    state.sidebarEmpty = zoneCount == 0 && buildingCount < 2;
    state.showCards = hasProject && !state.sidebarEmpty;
    if (state.showCards) {
        state.showBuildingCard = planning;
        state.cardsHeight = planning ? 70 : 56;
        // With cards this gives 130 for planning and 116 otherwise.
        state.headerHeight = (planning ? 94 : 80) + 36;
    }
    return state;
}
