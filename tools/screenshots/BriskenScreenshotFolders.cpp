#include "BriskenScreenshotMode.h"

#include "BriskenScreenshotRegistry.h"

// The steps of each area of the program (one function per area, in its own file here), in the
// order the pictures are taken.
void registerShellScreenshots(BriskenScreenshotRegistry& registry);
void registerControlsScreenshots(BriskenScreenshotRegistry& registry);
void registerScannerScreenshots(BriskenScreenshotRegistry& registry);
void registerMapCanvasScreenshots(BriskenScreenshotRegistry& registry);
void registerProjectsScreenshots(BriskenScreenshotRegistry& registry);
void registerHeatmapViewsScreenshots(BriskenScreenshotRegistry& registry);
void registerHeatmapSettingsScreenshots(BriskenScreenshotRegistry& registry);
void registerPlanningScreenshots(BriskenScreenshotRegistry& registry);
void registerWorkspaceScreenshots(BriskenScreenshotRegistry& registry);
void registerExportScreenshots(BriskenScreenshotRegistry& registry);
// The survey road from a new project to its heat map (the shell's: it walks the main window).
void registerSurveyRoadScreenshots(BriskenScreenshotRegistry& registry);

void registerAllScreenshots()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    BriskenScreenshotRegistry& registry = BriskenScreenshotRegistry::shared();
    registerShellScreenshots(registry);
    registerControlsScreenshots(registry);
    registerScannerScreenshots(registry);
    registerMapCanvasScreenshots(registry);
    registerProjectsScreenshots(registry);
    registerHeatmapViewsScreenshots(registry);
    registerHeatmapSettingsScreenshots(registry);
    registerPlanningScreenshots(registry);
    registerWorkspaceScreenshots(registry);
    registerSurveyRoadScreenshots(registry);
    registerExportScreenshots(registry);
}
