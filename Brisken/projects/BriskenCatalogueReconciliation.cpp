/*
 * Settles which wall material and router catalogues a planning project keeps when the program
 * supplies its own. wallStep judges the wall catalogue from four version numbers alone, and
 * reconcile carries out its answer, replaces older router models and lastly has the project
 * validate its routers. The question to the user comes in as a callback, so the decision runs
 * without any window.
 */
#include "BriskenCatalogueReconciliation.h"

#include "BriskenAlert.h"
#include "BriskenLocalization.h"
#include "BriskenPredictiveProjectData.h"
#include "ORRouterModels.h"
#include "ORWallMaterials.h"

namespace BriskenCatalogueReconciliation {

WallStep wallStep(quint64 p, quint64 a, quint64 unconfirmed, quint64 skipped)
{
    // The first test that matches wins. With p 3, a 5, unconfirmed 4 and skipped 0 the user is
    // asked; with skipped 5 the project keeps its catalogue.
    if (p >= a)
        return WallStep::Nothing;
    if (unconfirmed <= p)
        return WallStep::TakeSilently;
    if (skipped >= a)
        return WallStep::KeepSkipped;
    return WallStep::Ask;
}

bool reconcile(BriskenPredictiveProjectData& project, const std::shared_ptr<ORWallMaterials>& walls,
               const std::shared_ptr<ORRouterModels>& routers, const std::function<bool()>& askUpdate)
{
    bool changed = false;
    if (walls) {
        // A project without a catalogue counts as version 0.
        const quint64 p = project.wallMaterials() ? project.wallMaterials()->version() : 0;
        switch (wallStep(p, walls->version(), walls->versionWithoutConfirmation(), project.skipUpdateWallsVersion())) {
        case WallStep::Nothing:
            break;
        case WallStep::TakeSilently:
            // Leaves changed false: a silent replacement is not reported as a change.
            project.setWallMaterials(walls);
            break;
        case WallStep::KeepSkipped:
            project.setSkipUpdateWallsVersion(walls->version());
            break;
        case WallStep::Ask:
            // An empty callback counts as a refusal.
            if (askUpdate && askUpdate()) {
                project.setWallMaterials(walls);
                changed = true;
            } else {
                project.setSkipUpdateWallsVersion(walls->version());
            }
            break;
        }
    }
    if (routers) {
        const quint64 p = project.routerModels() ? project.routerModels()->version() : 0;
        if (p < routers->version())
            project.setRouterModels(routers);
    }
    // Runs last, once both catalogues are settled.
    if (project.validatePredictiveRouters())
        changed = true;
    return changed;
}

bool askUpdateWallMaterials()
{
    BriskenAlertRequest request;
    request.messageText = localized("Predictive_Message_UpdatedWallMaterialsFileTitle", "Update wall materials?");
    request.informativeText = localized("Predictive_Message_UpdatedWallMaterialsFile",
                                        "Updating these values will reset older ones and you won't be able to reverse the changes.");
    request.buttons = {localized("Predictive_Message_UpdatedWallMaterialsFileButtonUpdate", "Update"),
                       localized("Predictive_Message_UpdatedWallMaterialsFileButtonDontChange", "Don't change")};
    return runBriskenAlert(request) == 0;
}

} // namespace BriskenCatalogueReconciliation
