/*
 * Turns Wi-Fi networks into the rows of the map's info popup. For a scan result each network gets
 * one number for the shown visualization kind, and that same raw number decides its place in the
 * list, its text and whether it is greyed out; units are converted only when the text is made. The
 * page for a single access point is a fixed list of properties, with one variant for planning and
 * one for surveys. The functions keep no state between calls, so what they need comes in through
 * the context or input structure.
 */
#include "BriskenPointInfoRows.h"

#include "BriskenNetworksOutlineModel.h"

#include "catalogues/ORAntennaModel.h"
#include "catalogues/ORRouterModel.h"
#include "model/BriskenRouter.h"
#include "scanning/WSNetwork.h"
#include "scanning/WSWlanScanResult.h"
#include "utilities/BriskenLocalization.h"
#include "utilities/BriskenVisualization.h"

#include <algorithm>
#include <cmath>

namespace BriskenPointInfoRows {

namespace {

// Stands for a network without a usable address: its vendor shows as a dash, and so do its BSSID
// and security on the planning page.
const QString kPointInfoZeroBSSID = QStringLiteral("00:00:00:00:00:00");

// The fallback is read as UTF-8 and may hold any character, while the key is read as Latin-1.
QString infoText(const char* key, const char* fallback)
{
    return localizedString(QString::fromLatin1(key), QString::fromUtf8(fallback));
}

// Names the kinds whose values valueTextForKind divides by a million and prints with two decimals.
// The Tx rate is not among them: it is printed as a whole number without scaling.
bool isSpeedKind(int kind)
{
    switch (kind) {
    case ORVisualizationTypeDownloadSpeed:
    case ORVisualizationTypeUploadSpeed:
    case ORVisualizationTypeIperfTCPDownloadSpeed:
    case ORVisualizationTypeIperfTCPUploadSpeed:
    case ORVisualizationTypeIperfUDPDownloadSpeed:
    case ORVisualizationTypeIperfUDPUploadSpeed:
    case ORVisualizationTypeTroubleDownloadSpeed:
    case ORVisualizationTypeTroubleUploadSpeed: return true;
    default: return false;
    }
}

// Signal kinds leave out a network that the place did not hear (its value is the -96 dBm floor).
bool isFloorSkippedKind(int kind)
{
    // The range tests rely on the numeric order of the enumerators: a kind inserted between two
    // ends is taken in as well.
    return (kind >= ORVisualizationTypeSignalLevel && kind <= ORVisualizationTypeSecondarySignalLevel)
        || kind == ORVisualizationTypeNoiseLevel
        || (kind >= ORVisualizationTypeTroubleSNR && kind <= ORVisualizationTypeTroubleSecondarySignalLevel);
}

QString ssidOrHidden(const WSNetwork& network)
{
    return network.ssid().isEmpty() ? infoText("HIDDEN_NETWORK_SSID_STR", "[Hidden SSID]") : network.ssid();
}

QString phyText(const WSNetwork& network)
{
    // A missing list and an empty one both show as a dash.
    const WSCodeList modes = network.phyModes().value_or(WSCodeList());
    return modes.isEmpty() ? QStringLiteral("-") : WSNetwork::stringForPHYModes(modes);
}

QString securityText(const WSNetwork& network, bool dashForZeroBSSID)
{
    // The comparison is made on the finished, translated text, so the dash for unknown security
    // depends on this key giving the same wording as stringForSecurityModes.
    const QString text = WSNetwork::stringForSecurityModes(network.securityModes().value_or(WSCodeList()));
    if (text == infoText("FILTER_SECURITY_UNKNOWN", "Unknown") || (dashForZeroBSSID && network.bssid() == kPointInfoZeroBSSID))
        return QStringLiteral("-");
    return text;
}

}

double valueForKind(const WSNetwork& network, int kind)
{
    // The result is in the network's own units. A missing signal, noise or signal-to-noise value
    // becomes the signal floor, so it sorts as very weak, while a missing speed or jitter becomes
    // 0.
    const double floor = WSNetwork::kSignalFloor;
    switch (kind) {
    case ORVisualizationTypeSNR:
    case ORVisualizationTypeTroubleSNR: return network.rssiToNoise().value_or(floor);
    case ORVisualizationTypeSIR:
    case ORVisualizationTypeTroubleSIR: return network.rssiToInterference();
    case ORVisualizationTypeNoiseLevel:
    case ORVisualizationTypeTroubleNoise: return network.noise().value_or(floor);
    case ORVisualizationTypeDownloadSpeed:
    case ORVisualizationTypeTroubleDownloadSpeed: return network.downloadSpeed().value_or(0);
    case ORVisualizationTypeUploadSpeed:
    case ORVisualizationTypeTroubleUploadSpeed: return network.uploadSpeed().value_or(0);
    // A negative rate counts as 0.
    case ORVisualizationTypeTxRate: return std::max(0.0, network.txRate().value_or(0));
    case ORVisualizationTypeIperfTCPDownloadSpeed: return network.iperfTCPDownloadSpeed().value_or(0);
    case ORVisualizationTypeIperfTCPUploadSpeed: return network.iperfTCPUploadSpeed().value_or(0);
    case ORVisualizationTypeIperfUDPDownloadSpeed: return network.iperfUDPDownloadSpeed().value_or(0);
    case ORVisualizationTypeIperfUDPUploadSpeed: return network.iperfUDPUploadSpeed().value_or(0);
    case ORVisualizationTypeIperfUDPJitter: return network.iperfUDPJitter().value_or(0);
    // Signal level and secondary signal use the RSSI, and so do the access point count, band and
    // PHY mode kinds, whose thresholds in isDimmed are RSSI values too.
    default: return network.rssi().value_or(floor);
    }
}

bool isDimmed(double value, int kind, const ORAdvancedExportVisualizationSettings& vis,
              const ORAdvancedExportTroubleSettings& trouble)
{
    // The value is the raw one from valueForKind, before any conversion for display, so a
    // threshold has to be in the same units: a speed limit is compared before the division by a
    // million. For most kinds a value equal to the threshold is not greyed out.
    switch (kind) {
    case ORVisualizationTypeSignalLevel:
    case ORVisualizationTypeSecondarySignalLevel: return value < vis.minSignalValue();
    case ORVisualizationTypeSNR: return value < vis.minSNRValue();
    case ORVisualizationTypeSIR: return value < vis.minSIRValue();
    case ORVisualizationTypeAPsCount: return value < vis.rssiForAPCountCoverage();
    case ORVisualizationTypeNoiseLevel: return value < vis.minNoiseValue();
    case ORVisualizationTypeBandCoverage: return value < vis.rssiForFreqCoverage();
    case ORVisualizationTypePHYModeCoverage: return value < vis.rssiForModeCoverage();
    case ORVisualizationTypeDownloadSpeed: return value < vis.minDownloadSpeed();
    case ORVisualizationTypeUploadSpeed: return value < vis.minUploadSpeed();
    case ORVisualizationTypeTxRate: return value < vis.minTxRate();
    case ORVisualizationTypeIperfTCPDownloadSpeed: return value < vis.minIperfTCPDownloadSpeed();
    case ORVisualizationTypeIperfTCPUploadSpeed: return value < vis.minIperfTCPUploadSpeed();
    case ORVisualizationTypeIperfUDPDownloadSpeed: return value < vis.minIperfUDPDownloadSpeed();
    case ORVisualizationTypeIperfUDPUploadSpeed: return value < vis.minIperfUDPUploadSpeed();
    case ORVisualizationTypeIperfUDPJitter: return value < vis.minIperfUDPJitter();
    case ORVisualizationTypeTroubleSNR: return value < trouble.snrCritical();
    case ORVisualizationTypeTroubleSignalLevel: return value < trouble.rssiCritical();
    case ORVisualizationTypeTroubleNoise: return value < trouble.noiseCritical();
    case ORVisualizationTypeTroubleSIR: return value < trouble.sirCritical();
    case ORVisualizationTypeTroubleSecondarySignalLevel: return value < trouble.rssiSecondaryCritical();
    // A speed at the critical value is already a problem.
    case ORVisualizationTypeTroubleDownloadSpeed: return value <= trouble.downSpeedCritical();
    case ORVisualizationTypeTroubleUploadSpeed: return value <= trouble.upSpeedCritical();
    // A kind without a threshold is never greyed out by its value.
    default: return false;
    }
}

std::optional<QString> valueTextForKind(const WSNetwork& network, int kind)
{
    const double value = valueForKind(network, kind);
    // Rounding comes first, so -96.3 counts as the floor and is left out, while -95.4 becomes -95
    // and stays. An empty result tells the caller to drop the network's row.
    if (isFloorSkippedKind(kind) && std::round(value) == WSNetwork::kSignalFloor)
        return std::nullopt;
    // 54,320,000 gives "54.32", and a negative speed gives "0.00".
    if (isSpeedKind(kind))
        return QString::asprintf("%.2f", std::max(0.0, value / 1'000'000.0));
    // Jitter goes from seconds to milliseconds: 0.0035 gives "3.50".
    if (kind == ORVisualizationTypeIperfUDPJitter)
        return QString::asprintf("%.2f", std::max(0.0, value * 1000.0));
    QString text;
    // A network with the zero BSSID gets no band text and falls through to the plain number below.
    if (kind == ORVisualizationTypeBandCoverage && network.bssid() != kPointInfoZeroBSSID) {
        WSNetwork copy(network);
        text = QStringLiteral("%1 %2 (%3)").arg(network.frequencyBandString(), infoText("GHZ_DIM_STR", "GHz"),
                                                channelStringsForNetwork(copy));
    } else if (kind == ORVisualizationTypePHYModeCoverage) {
        text = WSNetwork::stringForPHYModes(network.phyModes().value_or(WSCodeList()));
    }
    // A PHY mode text can come out empty when the network lists no modes; the number is then shown
    // instead.
    if (!text.isEmpty())
        return text;
    // For kinds that isFloorSkippedKind does not cover, a value below the floor is dropped but one
    // exactly at the floor is still printed: -97 gives no text, -96 gives "-96".
    if (value < WSNetwork::kSignalFloor)
        return std::nullopt;
    // Halves round away from zero, so -64.5 becomes "-65". The integer cast also turns a rounded
    // -0.3 into "0" and not "-0".
    return QString::number(qint64(std::round(value)));
}

ORBriskenPopupRow noNetworksRow()
{
    const QString text = infoText("NO_NETWORKS_INFO", "No Wi-Fi networks detected");
    // The message serves as both title and tooltip, and the value stays empty.
    return ORBriskenPopupRow::parameter(text, QString(), text, ORBriskenPopupRow::Style::Secondary);
}

ORBriskenPopupPage dataArrayForScanResult(const WSWlanScanResult* result, const NetworkContext& context)
{
    // No scan result gives the same page as a scan in which no network passes the filters, so the
    // popup has at least one row.
    if (!result)
        return {noNetworksRow()};
    const int kind = context.kind;
    std::vector<std::pair<double, WSNetworkPtr>> ordered;
    ordered.reserve(result->scanResultArray().size());
    for (const WSNetworkPtr& network : result->scanResultArray()) {
        // Null entries are dropped here, which lets the loops below dereference without a test.
        // The value is stored beside the network so that sorting, text and dimming work from one
        // number.
        if (network)
            ordered.emplace_back(valueForKind(*network, kind), network);
    }
    // Highest value first; the stable sort leaves networks with equal values in scan order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    // The secondary-signal kinds show how well the second-best network covers: the best one is
    // greyed out, whatever its value.
    const WSNetwork* strongest = nullptr;
    if (kind == ORVisualizationTypeSecondarySignalLevel || kind == ORVisualizationTypeTroubleSecondarySignalLevel) {
        for (const auto& [value, network] : ordered) {
            // The list is already sorted, so the first selected network is the best one. Networks
            // outside the selection do not count, even when they are stronger.
            if (context.selectedBSSIDs.contains(network->bssid())) {
                strongest = network.get();
                break;
            }
        }
    }

    ORBriskenPopupPage rows;
    for (const auto& [value, network] : ordered) {
        const QString bssid = network->bssid();
        if (!context.selectedBSSIDs.contains(bssid))
            continue;
        // Without a hasData function no network is left out at this step.
        if (context.hasData && !context.hasData(*network))
            continue;
        const auto text = valueTextForKind(*network, kind);
        if (!text)
            continue;
        // The user's alias goes first, then the SSID, then the hidden-network text.
        QString name = context.aliasFor ? context.aliasFor(bssid) : QString();
        if (name.isEmpty())
            name = ssidOrHidden(*network);
        const QString tooltip = context.tooltipFor ? context.tooltipFor(*network) : QString();
        // For kinds other than the secondary-signal ones `strongest` is null and matches no
        // network, so the threshold alone decides.
        const bool dim = network.get() == strongest || isDimmed(value, kind, context.vis, context.trouble);
        rows << ORBriskenPopupRow::parameter(name, *text, tooltip,
                                             dim ? ORBriskenPopupRow::Style::Secondary : ORBriskenPopupRow::Style::Normal);
    }
    // All networks may have been filtered out above; the popup then says so and is not left blank.
    if (rows.isEmpty())
        rows << noNetworksRow();
    return rows;
}

QString popoverCaptionStringForVisType(int kind)
{
    // The captions carry the units that the row texts leave out, so they must agree with the
    // conversions in valueTextForKind: Mbps for values divided by a million, ms for jitter
    // multiplied by 1000. Kinds not listed get the signal strength caption, in line with the RSSI
    // default of valueForKind.
    switch (kind) {
    case ORVisualizationTypeSNR:
    case ORVisualizationTypeTroubleSNR: return infoText("SNR_INFO_CAPTION", "Signal-to-noise ratio (dB)");
    case ORVisualizationTypeSIR:
    case ORVisualizationTypeTroubleSIR: return infoText("SIR_INFO_CAPTION", "Signal-to-interference ratio (dB)");
    case ORVisualizationTypeNoiseLevel:
    case ORVisualizationTypeTroubleNoise: return infoText("NOISE_INFO_CAPTION", "Noise strength (dBm)");
    case ORVisualizationTypeBandCoverage: return infoText("FREQ_BAND_INFO_CAPTION", "Frequency band (channel)");
    case ORVisualizationTypePHYModeCoverage: return infoText("AP_MODE_PHY_STR", "Mode PHY");
    case ORVisualizationTypeDownloadSpeed:
    case ORVisualizationTypeTroubleDownloadSpeed: return infoText("DOWN_SPEED_INFO_CAPTION", "Download speed (Mbps)");
    case ORVisualizationTypeUploadSpeed:
    case ORVisualizationTypeTroubleUploadSpeed: return infoText("UP_SPEED_INFO_CAPTION", "Upload speed (Mbps)");
    case ORVisualizationTypeTxRate: return infoText("TX_RATE_INFO_CAPTION", "Tx Rate (Mbps)");
    case ORVisualizationTypeIperfTCPDownloadSpeed:
        return infoText("IPERF_TCP_DOWN_SPEED_INFO_CAPTION", "Iperf TCP download speed (Mbps)");
    case ORVisualizationTypeIperfTCPUploadSpeed: return infoText("IPERF_TCP_UP_SPEED_INFO_CAPTION", "Iperf TCP upload speed (Mbps)");
    case ORVisualizationTypeIperfUDPDownloadSpeed:
        return infoText("IPERF_UDP_DOWN_SPEED_INFO_CAPTION", "Iperf UDP download speed (Mbps)");
    case ORVisualizationTypeIperfUDPUploadSpeed: return infoText("IPERF_UDP_UP_SPEED_INFO_CAPTION", "Iperf UDP upload speed (Mbps)");
    case ORVisualizationTypeIperfUDPJitter: return infoText("IPERF_UDP_JITTER_INFO_CAPTION", "Iperf UDP jitter (ms)");
    default: return infoText("RSSI_INFO_CAPTION", "Signal strength (dBm)");
    }
}

ORBriskenPopupPage accessPointPage(const AccessPointInput& input)
{
    ORBriskenPopupPage rows;
    // Without a network the page is empty; unlike the scan page it gets no "no networks" row.
    if (!input.network)
        return rows;
    const WSNetwork& network = *input.network;
    const QString bssid = network.bssid();
    const bool zero = bssid == kPointInfoZeroBSSID;
    auto add = [&rows](const char* key, const char* label, const QString& value) {
        rows << ORBriskenPopupRow::parameter(infoText(key, label), value, QString(), ORBriskenPopupRow::Style::AccessPoint);
    };
    // A vendor that is absent or empty shows as a dash, and the zero BSSID gives a dash even when
    // a vendor was passed in.
    const QString vendor = (!input.vendor || input.vendor->isEmpty() || zero) ? QStringLiteral("-") : *input.vendor;
    if (input.planning) {
        add("ROUTER_SETTINGS_AP_NAME", "AP name:", input.router ? input.router->name() : QString());
        add("SURVEY_SIDEBAR_INFO_NETWORK_SSID", "SSID:", ssidOrHidden(network));
        add("SURVEY_SIDEBAR_INFO_NETWORK_BSSID", "BSSID:", zero ? QStringLiteral("-") : bssid);
        add("SURVEY_SIDEBAR_INFO_NETWORK_VENDOR", "Vendor:", vendor);
        QString model = QStringLiteral("-");
        // A custom model is recognised by its id and shown with the translated word for custom,
        // not its own name. Without a model the dash stays.
        if (input.model)
            model = input.model->modelId() == ORRouterModel::kCustomModelId
                ? infoText("PREDICTIVE_CUSTOM_ROUTER_VENDOR_NAME", "Custom")
                : input.model->name();
        add("SURVEY_SIDEBAR_INFO_ROUTER_MODEL_NAME", "Model:", model);
        add("SURVEY_SIDEBAR_INFO_NETWORK_PHY", "Mode PHY:", phyText(network));
        add("SURVEY_SIDEBAR_INFO_NETWORK_SECURITY", "Security:", securityText(network, true));
        add("SURVEY_SIDEBAR_INFO_NETWORK_CHANNEL", "Channel:", BriskenNetworksOutlineModel::channelTextFor(network));
        // Power and antenna come from the planned router, so without one these rows are missing
        // altogether and not filled with dashes. A power of 19.6 shows as "20 dBm".
        if (input.router) {
            add("SURVEY_SIDEBAR_INFO_ROUTER_POWER", "Power:",
                QStringLiteral("%1 %2").arg(QString::number(std::round(input.router->power()), 'f', 0), infoText("DBM_STR", "dBm")));
            if (const auto antenna = input.router->antenna())
                add("ANTENNA_MODEL_TITLE", "Antenna model:", antenna->uiName());
        }
    } else {
        add("SURVEY_SIDEBAR_INFO_NETWORK_SSID", "SSID:", ssidOrHidden(network));
        // Unlike the planning page, a survey page shows the BSSID as it is, even the zero one.
        add("SURVEY_SIDEBAR_INFO_NETWORK_BSSID", "BSSID:", bssid);
        add("SURVEY_SIDEBAR_INFO_NETWORK_ALIAS", "Alias:", input.alias.isEmpty() ? QStringLiteral("-") : input.alias);
        add("SURVEY_SIDEBAR_INFO_NETWORK_VENDOR", "Vendor:", vendor);
        add("SURVEY_SIDEBAR_INFO_NETWORK_PHY", "Mode PHY:", phyText(network));
        add("SURVEY_SIDEBAR_INFO_NETWORK_SECURITY", "Security:", securityText(network, false));
        add("SURVEY_SIDEBAR_INFO_NETWORK_CHANNEL", "Channel:", BriskenNetworksOutlineModel::channelTextFor(network));
    }
    // The configuration row needs both a planned access point and the active snapshot.
    if (input.planning && input.activeSnapshot)
        rows << ORBriskenPopupRow::changeConfiguration();
    // Planned and merged access points end with the bookkeeping row; others get a separator and
    // the check box for a manually set position. Either way the closing row carries the BSSID,
    // which ties it to its access point.
    if (input.planning || input.merged) {
        rows << ORBriskenPopupRow::bookkeeping(bssid);
    } else {
        rows << ORBriskenPopupRow::separator();
        rows << ORBriskenPopupRow::checkState(input.manualPosition, bssid);
    }
    return rows;
}

}
