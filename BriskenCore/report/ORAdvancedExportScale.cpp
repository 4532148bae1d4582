#include "ORAdvancedExportScale.h"

#include "BriskenLocalization.h"

#include <cmath>

namespace ORAdvancedExportScale {

std::optional<ORAdvancedExportScaleMetadata> metadataForVisualizationType(int kind)
{
    switch (kind) {
    case 0: case 3: case 4: case 5: case 6: case 7: case 17: case 18: case 20:
        return ORAdvancedExportScaleMetadata{-96, -10, 1, -96, -10};
    case 1: case 2: case 16: case 19:
        return ORAdvancedExportScaleMetadata{0, 86, 1, 0, 86};
    case 8: case 9: case 11: case 12: case 13: case 14: case 21: case 22:
        return ORAdvancedExportScaleMetadata{0, 10000000000.0, 1000000, 0, 100000000};
    case 10:
        return ORAdvancedExportScaleMetadata{0, 10000, 1, 0, 1000};
    case 15:
        return ORAdvancedExportScaleMetadata{0, 0.1, 0.001, 0, 0.03};
    default:
        return std::nullopt;
    }
}

bool isGradientVisualizationType(int kind)
{
    return kind >= 0 && kind <= 15 && ((0xFF2F >> kind) & 1);
}

bool isSingleThresholdVisualizationType(int kind)
{
    return kind == 4 || kind == 6 || kind == 7;
}

bool isTroubleVisualizationType(int kind)
{
    return kind >= 16 && kind <= 22;
}

double reportDisplayScaleValueForRawValue(double value, int kind)
{
    switch (kind) {
    case 8: case 9: case 11: case 12: case 13: case 14:
        return value / 1000000.0;
    case 15:
        return value * 1000.0;
    default:
        return value;
    }
}

QString currentReportNameForVisualization(int kind)
{
    static const char* const keys[23][2] = {
        {"RSSI_NAME_STR", "Signal level"},
        {"SNR_NAME_STR", "Signal-to-noise ratio"},
        {"SIR_NAME_STR", "Signal-to-interference ratio"},
        {"RSSI_SECONDARY_NAME_STR", "Secondary signal level"},
        {"APS_COUNT_STR", "Quantity of access points"},
        {"NOISE_NAME_STR", "Noise level"},
        {"Survey_VisualizationType_BandCoverage", "Frequency band coverage"},
        {"MODE_PHY_COV_NAME_STR", "PHY mode (a/b/g/n/ac/ax) coverage"},
        {"DOWNLOAS_SPEED_STR", "Download speed"},
        {"UPLOAD_SPEED_STR", "Upload speed"},
        {"TX_RATE_STR", "Wireless transmit rate"},
        {"IPERF_TCP_DOWNLOAS_SPEED_STR", "Iperf TCP download speed"},
        {"IPERF_TCP_UPLOAD_SPEED_STR", "Iperf TCP upload speed"},
        {"IPERF_UDP_DOWNLOAS_SPEED_STR", "Iperf UDP download speed"},
        {"IPERF_UDP_UPLOAD_SPEED_STR", "Iperf UDP upload speed"},
        {"IPERF_UDP_JITTER_STR", "Iperf UDP jitter"},
        {"TROUBLE_SNR_STR", "Issues with SNR"},
        {"TROUBLE_RSSI_STR", "Low signal level"},
        {"TROUBLE_NOISE_STR", "High level of noise"},
        {"TROUBLE_SIR_STR", "Overlapping channels (SIR)"},
        {"TROUBLE_RSSI_SECONDARY_STR", "Low secondary signal level"},
        {"TROUBLE_DOWN_SPEED_STR", "Low download rate"},
        {"TROUBLE_UP_SPEED_STR", "Low upload rate"},
    };
    const int index = (kind >= 1 && kind <= 22) ? kind : 0;
    return localizedString(QString::fromLatin1(keys[index][0]), QString::fromLatin1(keys[index][1]));
}

long long roundHalfAwayFromZero(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<long long>(std::round(value));
}

}
