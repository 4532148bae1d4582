#pragma once

#include "BriskenError.h"
#include "BriskenRouter.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class BriskenPredictiveSnapshot;
class ORModelPreset;
class ORRouterModel;
class ORRouterModels;

// The rules of planned access points in the workspace: naming, where copies go, which keys do
// what, the clipboard payload and the analytics names. An access point is the radios of one
// planning snapshot that share a name. The workspace view calls these and does the undo, the
// selection and the redraw itself.
namespace BriskenPlannedAccessPoints {

// The clipboard type of copied access points (the model's name for it); what travels under it is
// the payload below, not the model's archive.
inline const QString& kPasteboardType = BriskenRouter::kPasteboardType;
// Analytics: the events and their parameters.
inline const QString kAddRouterEvent = QStringLiteral("addRouter");
inline const QString kClickToAddRouterEvent = QStringLiteral("clickToAddRouter");
inline const QString kRouterModelIdParameter = QStringLiteral("routerModelId");
inline const QString kAntennaTypeParameter = QStringLiteral("antennaType");
// Copies of one access point are looked for this far apart, diagonally, within the zone.
inline constexpr double kCopyStep = 0.1;
inline constexpr double kOccupiedReach = 0.05;

// The accepted name of an access point: the typed name (numbered "(2)" when taken), else the
// radios' own name, else "Vendor Model" (numbered " 2"), the custom model's name or "Custom
// model". Names compare without regard to case; the radios' own names do not count as taken.
// Null without a snapshot.
QString routerNameForRouters(const BriskenPredictiveSnapshot* snapshot, const QList<BriskenRouterPtr>& routers,
                             const QString& proposedName, const ORRouterModel* model, const ORModelPreset* preset);
// The same with the model looked up by the first radio's model id.
QString routerNameForRouters(const BriskenPredictiveSnapshot* snapshot, const ORRouterModels* catalogue,
                             const QList<BriskenRouterPtr>& routers, const QString& proposedName);
// The name of copies: the proposal when free, else with "(copy)", then "(copy) (2)", ...
QString copyRouterNameForRouters(const BriskenPredictiveSnapshot* snapshot, const ORRouterModels* catalogue,
                                 const QList<BriskenRouterPtr>& routers, const QString& proposedName);

// The place for a copy: the start (an axis outside the zone starts at its centre), walked
// diagonally by 0.1 m while another access point stands within 0.05 m on both axes; the start
// again when the walk leaves the zone.
QPointF vacantPlaceForCopy(const QPointF& position, const QSizeF& zoneSize, const QList<QPointF>& occupied);
// The first radio's position of every access point of the snapshot.
QList<QPointF> occupiedPlaces(const BriskenPredictiveSnapshot& snapshot);
// Copies of one access point for paste and duplicate: all settings, no BSSID (the snapshot gives
// new ones), the copy name and a vacant place. Empty for no radios.
QList<BriskenRouterPtr> copiesForPlacement(const BriskenPredictiveSnapshot& snapshot, const ORRouterModels* catalogue,
                                           const QList<BriskenRouterPtr>& routers, const QPointF& position,
                                           const QSizeF& zoneSize);

// Every radio of the access point whose BSSID the canvas highlights; empty for none.
QList<BriskenRouterPtr> selectedRouters(const BriskenPredictiveSnapshot& snapshot, const QString& highlightedBSSID);
// The key under which the workspace remembers the radio last shown in the editor.
QString lastVisibleBandRouterKey(const QString& zoneName, const QString& snapshotName, const QString& routerName);
// "custom", "directional" or "omnidirectional".
QString antennaTypeForRouters(const QList<BriskenRouterPtr>& routers);

// What a key press in the workspace of a planning snapshot does.
enum class KeyAction { None, Refuse, Undo, Redo, DeleteSelected, DuplicateSelected, DuplicateShape };
struct KeyState {
    bool planning = false;
    bool heatMapMode = false;
    bool dragging = false;
    // The canvas's shape tool (0 none, 1 select) and whether a shape is selected.
    int shapeTool = 0;
    bool shapeSelected = false;
    bool accessPointSelected = false;
};
// Only Backspace and Delete delete; Ctrl+D duplicates; Ctrl+Z and Ctrl+Shift+Z undo and redo in
// heat-map mode. None lets the key go on to the rest of the window.
KeyAction keyActionFor(const KeyState& state, int key, Qt::KeyboardModifiers modifiers);

// The clipboard payload: a JSON document of our own with each radio's settings. Reading it back
// checks every field (types, ranges, lengths, the antenna's patterns) and refuses the whole
// payload on the first fault, so nothing half-read reaches the snapshot.
QByteArray pasteboardDataForRouters(const QList<BriskenRouterPtr>& routers);
std::optional<QList<BriskenRouterPtr>> routersFromPasteboardData(const QByteArray& data, BriskenError* error = nullptr);

} // namespace BriskenPlannedAccessPoints
