/*
 * Carries out edits of planned access points on the current snapshot and tells the workspace about
 * them through hooks, each of which may be unset. User actions come in through the editor dialog,
 * the clipboard calls or handleKey, save an undo state, and then pass through addRouters,
 * replaceRouters or removeRouters. Those three change the snapshot without saving undo, so whoever
 * calls them directly must do it first. The naming, placing and payload rules come from
 * BriskenPlannedAccessPoints, and the radio last shown for each access point is remembered by name
 * between dialogs.
 */
#include "BriskenPlannedAccessPointsEditing.h"

#include "BriskenMapToPixel.h"
#include "BriskenPlannedAccessPoints.h"
#include "BriskenPredictiveProjectData.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyZone.h"
#include "planning/ORPlanningRouterWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace BPA = BriskenPlannedAccessPoints;

BriskenPlannedAccessPointsEditing::BriskenPlannedAccessPointsEditing(Hooks hooks)
    : hooks_(std::move(hooks))
{
}

QString BriskenPlannedAccessPointsEditing::routerNameForRouters(const QList<BriskenRouterPtr>& sourceRouters,
                                                                const QString& proposedName, const ORRouterModel* model,
                                                                const ORModelPreset* preset)
{
    return BPA::routerNameForRouters(snapshot.get(), sourceRouters, proposedName, model, preset);
}

quint64 BriskenPlannedAccessPointsEditing::countOfApsForAntennaModel(const ORAntennaModelPtr& antenna)
{
    return project ? project->countOfApsForAntennaModel(antenna) : 0;
}

void BriskenPlannedAccessPointsEditing::removeAntennaModel(const ORAntennaModelPtr& antenna)
{
    if (project)
        project->removeAntennaModel(antenna);
}

void BriskenPlannedAccessPointsEditing::replaceAntennaModel(const ORAntennaModelPtr& antenna,
                                                           const ORAntennaModelPtr& replacement)
{
    if (project)
        project->replaceAntennaModel(antenna, replacement);
}

void BriskenPlannedAccessPointsEditing::antennasChanged()
{
    if (hooks_.markProjectChanged)
        hooks_.markProjectChanged();
}

// A missing zone or snapshot gives an empty part. The key is made of names, so renaming an access
// point changes it, and an entry must be moved by hand as editRouters does.
QString BriskenPlannedAccessPointsEditing::keyForName(const QString& name) const
{
    return BPA::lastVisibleBandRouterKey(zone ? zone->name() : QString(), snapshot ? snapshot->name() : QString(), name);
}

// An empty list means a new access point at the given point; otherwise the given radios are
// edited. The call returns while the dialog is still open, and the outcome is handled when it
// finishes. Null without a project or snapshot.
ORPlanningRouterWindow* BriskenPlannedAccessPointsEditing::editRouters(QWidget* parent, const QList<BriskenRouterPtr>& routers,
                                                                      const QPointF& mapPoint, double pixelsPerMeter,
                                                                      bool isMetrics)
{
    if (!project || !snapshot)
        return nullptr;
    QString oldKey;
    BriskenRouterPtr remembered;
    if (!routers.isEmpty()) {
        // Taken before the dialog opens, so that after a rename the entry under the former name
        // can still be found and removed.
        oldKey = keyForName(routers.first()->name());
        remembered = lastVisibleBandByRouterName.value(oldKey);
    } else if (hooks_.logEvent) {
        hooks_.logEvent(BPA::kClickToAddRouterEvent, {});
    }
    auto* window = new ORPlanningRouterWindow(parent, presetsPath);
    // The window deletes itself after closing, so the returned pointer must not be kept beyond
    // that. The deletion is deferred, which lets the finished handler still read the editor.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    ORPlanningRouterEditorModel& editor = window->editor();
    editor.isMetrics = isMetrics;
    // A zero or negative scale is replaced by 1, so the conversion to metres is never given one.
    const double scale = pixelsPerMeter > 0 ? pixelsPerMeter : 1.0;
    editor.routerPosition = BriskenMapToPixel::fromPixelsPerMetre(scale).pixelsToMetres(mapPoint);
    editor.routerModels = project->routerModels();
    editor.importedAntennaModels = project->projectAntennas();
    editor.sourceRouters = routers;
    editor.lastVisibleRouter = remembered;
    // The window keeps this pointer and the handler below captures it too, so this object must
    // outlive the window.
    editor.delegate = this;
    editor.needShowHintAddBand = project->needShowHintPlanningAddBand();
    editor.zone = zone;
    window->refreshData();
    QObject::connect(window, &QDialog::finished, window, [this, window, routers, oldKey](int code) {
        ORPlanningRouterEditorModel& result = window->editor();
        if (code == QDialog::Accepted) {
            // Saved before the snapshot is touched, so that undo returns to the state before the
            // dialog. A cancelled dialog leaves no undo step.
            if (hooks_.saveUndoState)
                hooks_.saveUndoState();
            if (!routers.isEmpty())
                replaceRouters(routers, result.routers());
            else
                addRouters(result.routers());
            // The old entry goes before the new one is stored. If the name did not change, both
            // keys are equal, and the other order would delete the entry just made.
            if (!oldKey.isEmpty())
                lastVisibleBandByRouterName.remove(oldKey);
            if (const BriskenRouterPtr shown = result.currentEditedRadio())
                lastVisibleBandByRouterName.insert(keyForName(shown->name()), shown);
            if (hooks_.updateZoneInfo)
                hooks_.updateZoneInfo();
        }
        // Stored after a cancel as well, so a hint dismissed in the dialog stays dismissed.
        if (project)
            project->setNeedShowHintPlanningAddBand(result.needShowHintAddBand);
    });
    window->open();
    return window;
}

void BriskenPlannedAccessPointsEditing::sendAddRouterEvent(const QList<BriskenRouterPtr>& routers)
{
    if (!hooks_.logEvent)
        return;
    // An empty list is reported with model id 0, which avoids reading a first radio that is not
    // there.
    hooks_.logEvent(BPA::kAddRouterEvent,
                    {{BPA::kRouterModelIdParameter, routers.isEmpty() ? quint64(0) : routers.first()->modelId()},
                     {BPA::kAntennaTypeParameter, BPA::antennaTypeForRouters(routers)}});
}

void BriskenPlannedAccessPointsEditing::addRouters(const QList<BriskenRouterPtr>& routers)
{
    if (!snapshot)
        return;
    // A running build is cancelled before the radios change, so it does not go on while the
    // snapshot is altered.
    if (hooks_.cancelHeatMapBuild)
        hooks_.cancelHeatMapBuild();
    for (const BriskenRouterPtr& router : routers)
        snapshot->addRouter(router);
    if (hooks_.markProjectChanged)
        hooks_.markProjectChanged();
    if (hooks_.routersChanged)
        hooks_.routersChanged();
    // The BSSID is read only after the radios were added, because copies arrive without one and
    // get theirs from the snapshot.
    if (hooks_.selectAccessPoint && !routers.isEmpty())
        hooks_.selectAccessPoint(routers.first()->bssid());
    sendAddRouterEvent(routers);
}

// The old radios leave before the new ones enter, so the two sets never stand in the snapshot
// together. Listeners hear of the change once, after both loops, and do not see the gap between
// them.
void BriskenPlannedAccessPointsEditing::replaceRouters(const QList<BriskenRouterPtr>& oldRouters,
                                                       const QList<BriskenRouterPtr>& newRouters)
{
    if (!snapshot)
        return;
    if (hooks_.cancelHeatMapBuild)
        hooks_.cancelHeatMapBuild();
    for (const BriskenRouterPtr& router : oldRouters)
        snapshot->removeRouter(router);
    for (const BriskenRouterPtr& router : newRouters)
        snapshot->addRouter(router);
    if (hooks_.routersChanged)
        hooks_.routersChanged();
    if (hooks_.selectAccessPoint && !newRouters.isEmpty())
        hooks_.selectAccessPoint(newRouters.first()->bssid());
    sendAddRouterEvent(newRouters);
    if (hooks_.markProjectChanged)
        hooks_.markProjectChanged();
}

void BriskenPlannedAccessPointsEditing::removeRouters(const QList<BriskenRouterPtr>& routers, bool closePopup)
{
    if (!snapshot)
        return;
    for (const BriskenRouterPtr& router : routers)
        snapshot->removeRouter(router);
    if (hooks_.markProjectChanged)
        hooks_.markProjectChanged();
    if (closePopup && hooks_.closeInfoPopup)
        hooks_.closeInfoPopup();
    if (hooks_.routersChanged)
        hooks_.routersChanged();
}

void BriskenPlannedAccessPointsEditing::removeRoutersWithUndo(const QList<BriskenRouterPtr>& routers)
{
    // An empty selection returns before the undo state is saved, so pressing Delete with nothing
    // to remove adds no empty undo step.
    if (!snapshot || routers.isEmpty())
        return;
    if (hooks_.saveUndoState)
        hooks_.saveUndoState();
    removeRouters(routers, true);
}

void BriskenPlannedAccessPointsEditing::addRoutersCopy(const QList<BriskenRouterPtr>& routers, const QPointF& position)
{
    if (!snapshot || !zone || routers.isEmpty())
        return;
    // The copies are made before the undo state is saved, so a list that yields none leaves no
    // step behind. The zone is required because its size bounds the search for a place.
    const QList<BriskenRouterPtr> copies = BPA::copiesForPlacement(*snapshot, project ? project->routerModels().get() : nullptr,
                                                                   routers, position, zone->size());
    if (copies.isEmpty())
        return;
    if (hooks_.saveUndoState)
        hooks_.saveUndoState();
    addRouters(copies);
}

void BriskenPlannedAccessPointsEditing::copySelection(const QString& highlightedBSSID) const
{
    if (snapshot)
        copyToClipboard(BPA::selectedRouters(*snapshot, highlightedBSSID));
}

void BriskenPlannedAccessPointsEditing::cutSelection(const QString& highlightedBSSID)
{
    if (!snapshot)
        return;
    const QList<BriskenRouterPtr> selection = BPA::selectedRouters(*snapshot, highlightedBSSID);
    if (selection.isEmpty())
        return;
    // The selection is written to the clipboard first and then removed with an undo step. Undoing
    // a cut brings the radios back but leaves the clipboard as it is.
    copyToClipboard(selection);
    removeRoutersWithUndo(selection);
}

// True means that the clipboard held readable radios and a snapshot was there. The radios are
// copied again by addRoutersCopy, which gives them a free name and place.
bool BriskenPlannedAccessPointsEditing::paste(const QPointF& position)
{
    const QList<BriskenRouterPtr> pasted = routersFromClipboard();
    if (pasted.isEmpty() || !snapshot)
        return false;
    addRoutersCopy(pasted, position);
    return true;
}

// Only deleting and duplicating access points happen here. Undo, redo, shape duplication and
// refusal are just returned for the caller to act on.
BPA::KeyAction BriskenPlannedAccessPointsEditing::handleKey(const BPA::KeyState& state, int key,
                                                            Qt::KeyboardModifiers modifiers, const QString& highlightedBSSID)
{
    const BPA::KeyAction action = BPA::keyActionFor(state, key, modifiers);
    if (!snapshot)
        return action;
    const QList<BriskenRouterPtr> selection = BPA::selectedRouters(*snapshot, highlightedBSSID);
    // Deleting copes with an empty selection itself, but duplicating reads the first radio and so
    // has to test for one. The copy starts on its source's own place, which is occupied, so from
    // (2, 2) it moves to (2.1, 2.1) if that is free.
    if (action == BPA::KeyAction::DeleteSelected)
        removeRoutersWithUndo(selection);
    else if (action == BPA::KeyAction::DuplicateSelected && !selection.isEmpty())
        addRoutersCopy(selection, selection.first()->position());
    return action;
}

void BriskenPlannedAccessPointsEditing::copyToClipboard(const QList<BriskenRouterPtr>& routers) const
{
    const QByteArray data = BPA::pasteboardDataForRouters(routers);
    // With nothing to copy, the clipboard keeps its present content.
    if (data.isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setData(BPA::kPasteboardType, data);
    // The clipboard takes ownership of the mime object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

QList<BriskenRouterPtr> BriskenPlannedAccessPointsEditing::routersFromClipboard() const
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(BPA::kPasteboardType))
        return {};
    // The error is not asked for, so a damaged payload looks the same to paste as a clipboard
    // without access points.
    return BPA::routersFromPasteboardData(mime->data(BPA::kPasteboardType)).value_or(QList<BriskenRouterPtr>());
}
