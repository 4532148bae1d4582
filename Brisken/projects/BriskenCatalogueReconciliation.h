#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class BriskenPredictiveProjectData;
class ORRouterModels;
class ORWallMaterials;

// What an opened planning project does with the program's newer catalogues. Wall materials may
// reset values the user relies on, so a newer catalogue is offered unless its publisher marked
// the project's version as safe to replace, or the user already declined this very version.
namespace BriskenCatalogueReconciliation {

enum class WallStep {
    Nothing,      // the project's catalogue is as new as the program's
    TakeSilently, // the program's replaces it without a question
    KeepSkipped,  // the user declined this version before: keep, and remember it again
    Ask,          // ask the user
};

// p: the project's catalogue version; a: the program's; unconfirmed: the program's version from
// which on no question is needed; skipped: the version the project was told to skip.
WallStep wallStep(quint64 p, quint64 a, quint64 unconfirmed, quint64 skipped);

// Applies both catalogues to a planning project; `askUpdate` answers the wall question (true for
// "Update"). True when the open counts as a change of the project.
bool reconcile(BriskenPredictiveProjectData& project, const std::shared_ptr<ORWallMaterials>& walls,
               const std::shared_ptr<ORRouterModels>& routers, const std::function<bool()>& askUpdate);

// The question itself, through the shared alert presenter.
bool askUpdateWallMaterials();

} // namespace BriskenCatalogueReconciliation
