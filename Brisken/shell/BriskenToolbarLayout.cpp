/*
 * Pure functions that turn a mode and a survey step into the toolbar's item list, the File menu's
 * flags and a few mode-switch values; they keep no state, so equal inputs give equal answers. The
 * list from toolbarItemsIdentefiersForMode also drives modesMenuEnabled, so adding or removing the
 * mode control there changes the menu too.
 */
#include "BriskenToolbarLayout.h"

namespace BriskenToolbarLayout {

std::optional<QStringList> toolbarItemsIdentefiersForMode(quint64 mode, quint64 surveyStep)
{
    const QString& F = kFlexibleSpace;
    if (mode == 0)
        return QStringList{kDiscoverScan, kDiscoverMode, F, kModeControl, F, kSearch, kExport};
    if (mode != 1 && mode != 2)
        return std::nullopt;
    // Only modes 1 and 2 get here; step 0 and steps above 5 take the default list.
    switch (surveyStep) {
    case 1:
    case 2:
    case 3:
        return QStringList{kCancel, F, kTitle, F};
    case 4:
        if (mode == 1)
            return QStringList{kEndSurvey, kSidebarSwitch, F, kTitle, F, kBuildHeatmap};
        return QStringList{kEndSurvey, kSidebarSwitch, F, kTitle, F, kEditZone, kBuildHeatmap};
    case 5:
        return QStringList{kEndSurvey, kSidebarSwitch, F, kTitle, F, kEditSnapshot, kExportSurvey};
    default:
        return QStringList{F, kModeControl, F, kSearchSurvey};
    }
}

quint64 normalizedMode(quint64 requested)
{
    return requested == 0 || requested == 1 ? requested : 2;
}

bool slidesFromRight(quint64 newMode, quint64 currentMode)
{
    return newMode > currentMode;
}

QString projectsRangeText(quint64 count)
{
    // Each test relies on the ones before it: 3 gives "1_3", 4 gives "4_9", 10 gives "10more".
    if (count == 0)
        return QStringLiteral("0");
    if (count <= 3)
        return QStringLiteral("1_3");
    if (count <= 9)
        return QStringLiteral("4_9");
    return QStringLiteral("10more");
}

FileMenuState fileMenuState(const FileMenuInputs& in)
{
    FileMenuState state;
    // Outside the project modes New, Save and Export Project have no action.
    if (in.mode != 1 && in.mode != 2)
        return state;
    state.exportReportVisible = in.surveyStep == 5;
    state.projectInfoVisible = in.surveyStep == 4 || in.surveyStep == 5;
    state.exportMapVisible = in.surveyStep != 0 && in.hasActiveZone;
    state.newEnabled = true;
    // While scanning, Save As goes off only if the survey cannot be saved; otherwise it follows
    // canExportSurvey.
    if (in.canSaveSurvey) {
        state.saveEnabled = true;
    } else if (in.isScanning) {
        state.saveAsEnabled = false;
        return state;
    }
    state.saveAsEnabled = in.canExportSurvey;
    return state;
}

bool modesMenuEnabled(quint64 mode, quint64 surveyStep, bool active)
{
    if (!active)
        return false;
    // The optional is tested before its list is read, so a mode without a toolbar answers false.
    const auto items = toolbarItemsIdentefiersForMode(mode, surveyStep);
    return items && items->contains(kModeControl);
}

}
