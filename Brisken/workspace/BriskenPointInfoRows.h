#pragma once

#include "heatmapviews/ORBriskenPopupViewController.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BriskenRouter;
class ORAntennaModel;
class ORRouterModel;
class WSNetwork;
class WSWlanScanResult;

// The rows of the heat-map information popovers, as plain functions of what the workspace knows:
// the networks heard at a clicked place with their values of the kind shown (a value that fails
// the kind's threshold dimmed), and one page per access point under a clicked marker.
namespace BriskenPointInfoRows {

struct NetworkContext {
    int kind = 0;
    QSet<QString> selectedBSSIDs;
    ORAdvancedExportVisualizationSettings vis;
    ORAdvancedExportTroubleSettings trouble;
    // Whether the network has data for the kind (none: every network has).
    std::function<bool(const WSNetwork&)> hasData;
    // The user's alias of a BSSID (empty: none) and a network's tooltip.
    std::function<QString(const QString& bssid)> aliasFor;
    std::function<QString(const WSNetwork&)> tooltipFor;
};

// The value a network is sorted and judged by for a kind (missing signal counts as -96 dBm).
double valueForKind(const WSNetwork& network, int kind);
// The kind's threshold and whether a value fails it (speeds in bit/s, jitter in seconds); a kind
// without a threshold never dims.
bool isDimmed(double value, int kind, const ORAdvancedExportVisualizationSettings& vis,
              const ORAdvancedExportTroubleSettings& trouble);
// The value's text, or none when the network is left out (no signal at the place).
std::optional<QString> valueTextForKind(const WSNetwork& network, int kind);

// "No Wi-Fi networks detected", dimmed: nothing selected was heard there.
ORBriskenPopupRow noNetworksRow();
ORBriskenPopupPage dataArrayForScanResult(const WSWlanScanResult* result, const NetworkContext& context);
QString popoverCaptionStringForVisType(int kind);

// What one access-point page shows.
struct AccessPointInput {
    std::shared_ptr<WSNetwork> network;
    bool planning = false;
    // A merged survey snapshot has no manual positions to offer.
    bool merged = false;
    // A planned access point of the snapshot being edited can open its editor.
    bool activeSnapshot = false;
    std::shared_ptr<BriskenRouter> router;
    std::shared_ptr<ORRouterModel> model;
    QString alias;
    std::optional<QString> vendor;
    bool manualPosition = false;
};
ORBriskenPopupPage accessPointPage(const AccessPointInput& input);

}
