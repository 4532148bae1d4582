/*
 * Answers questions about heat-map kinds, legend gradients and network colours from constant
 * tables compiled into the program. A kind or palette number is used directly as a table position,
 * so the order of the rows is part of their meaning. Kinds and schemes beyond the tables are
 * turned away with nullopt or false, while palette indexes wrap around. Names pass through the
 * localization lookup, and gradients are built anew on each call by one shared template. Nothing
 * here changes after start-up, so calls may come in any order.
 */
#include "BriskenVisualization.h"

#include "BriskenLocalization.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The row's position is the kind's number. Translations are filed under `key`, and `englishName`
// is handed to the lookup along with it.
struct KindName {
    const char* key;
    const char* englishName;
};

// Some keys carry old spellings ("DOWNLOAS"); translations are filed under them, so they stay.
constexpr std::array<KindName, kORVisualizationTypeCount> kKindNames{{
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
}};

// Kinds 0 to 20; the speed trouble views after them need measurements a plan cannot predict.
constexpr std::array<quint8, 21> kOfferedInPlanning{
    1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1,
};

struct Rgb8 {
    int red;
    int green;
    int blue;
};

// Seven colours put neighbouring stops 1/6 apart, which places the green entry in the middle at
// 0.5.
constexpr std::array<Rgb8, 7> kScheme0{{
    {30, 52, 255},
    {21, 151, 252},
    {2, 202, 202},
    {21, 216, 28},
    {255, 204, 0},
    {255, 149, 0},
    {255, 59, 48},
}};
// Runs from red at 0 to green at 1, so here red marks the low end, unlike in the other two
// schemes.
constexpr std::array<Rgb8, 3> kScheme1{{{255, 59, 48}, {255, 204, 0}, {21, 216, 28}}};
constexpr std::array<Rgb8, 3> kScheme2{{{30, 52, 255}, {21, 151, 252}, {255, 59, 48}}};

// `N` is deduced from the table, so schemes of different lengths share this code. The caller
// passes an alpha already limited to 0...1.
template <std::size_t N>
QGradientStops stopsFor(const std::array<Rgb8, N>& colours, double alpha)
{
    // The positions divide by N - 1; a single colour would give 0/0 and no usable position.
    static_assert(N >= 2, "a gradient needs two colours");
    QGradientStops stops;
    stops.reserve(qsizetype(N));
    for (std::size_t i = 0; i < N; ++i) {
        QColor colour = QColor::fromRgb(colours[i].red, colours[i].green, colours[i].blue);
        colour.setAlphaF(float(alpha));
        // With three colours the positions are 0, 0.5 and 1. The division is done in qreal, since
        // whole numbers would put every stop but the last at 0.
        stops.append({qreal(i) / qreal(N - 1), colour});
    }
    return stops;
}

// 0xRRGGBB in the low 32 bits of each entry.
constexpr std::array<quint64, 104> kPalette{
    0x1BFDFF, 0x7C4DFF, 0xE040FB, 0xFF4081, 0xFF5252, 0xFF6E40, 0xFFAB40, 0xFFDA24, 0xE1F23C, 0xAAF556,
    0x69F0AE, 0x61F8D3, 0x41C4FF, 0x00E5FF, 0x651EFF, 0xD43AF9, 0xF52856, 0xFF2743, 0xFF3E00, 0xFF9000,
    0xFFC400, 0xBFF700, 0x70F400, 0x07E577, 0x1CE9B6, 0x00B0FF, 0x02B8D3, 0x6202EA, 0xA938FF, 0xC52162,
    0xD51D00, 0xDC2B02, 0xFF6D01, 0xFFAA02, 0xAEEA00, 0x65DD17, 0x00C853, 0x00BFA5, 0x0091EA, 0x4DCFE1,
    0x7E57C2, 0xD174E7, 0xEF6292, 0xE57373, 0xFF7043, 0xFFA725, 0xFFCA27, 0xDCE675, 0xAED581, 0x81C784,
    0x81CBC3, 0x50C3F7, 0x27C5DA, 0x673AB6, 0xB566C7, 0xEC3F7A, 0xEF5350, 0xFF5722, 0xFF9800, 0xFFC104,
    0xD4E158, 0x9CCB65, 0x66BB6A, 0x4DB5AC, 0x2AB5F6, 0x06BBD4, 0x5E35B1, 0x9C27B0, 0xE92663, 0xF44436,
    0xF4521E, 0xFB8C01, 0xFFB302, 0xCDDC38, 0x8BC34A, 0x4BAF50, 0x25A69A, 0x03A9F4, 0x02ACC1, 0x512DA8,
    0x8E25AA, 0xD72260, 0xE53934, 0xE64A19, 0xF57C00, 0xFFA001, 0xC0CA32, 0x7CB242, 0x43A048, 0x00897B,
    0x049BE5, 0x0097A7, 0x4527A0, 0x7B21A2, 0xC11F5B, 0xD22E2E, 0xD84314, 0xEF6C00, 0xFF8F00, 0xAFB42A,
    0x699F38, 0x388E3C, 0x00796B, 0x0288D1,
};

} // namespace

// `kind` is unsigned, so a negative number converted by a caller becomes a huge one and fails the
// same bound check.
std::optional<QString> visualizationNameByIndex(quint64 kind)
{
    if (kind >= kKindNames.size())
        return std::nullopt;
    const KindName& name = kKindNames[kind];
    return localizedString(QString::fromLatin1(name.key), QString::fromLatin1(name.englishName));
}

bool visualizationEnabledInPredictive(quint64 kind)
{
    // The bound is tested first, so the table is not read past its end. Kind 17 reads a 1 and
    // gives true, kind 16 reads a 0, and kinds 21 and 22 are false through the bound alone.
    return kind < kOfferedInPlanning.size() && kOfferedInPlanning[kind] != 0;
}

// The NaN test has to come before the clamp, because comparisons with NaN are false and std::clamp
// would pass it through to the colour.
std::optional<QGradientStops> legendGradientForType(int scheme, double alpha)
{
    // A colour cannot be more than opaque; a value that is not a number draws nothing.
    const double clampedAlpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
    switch (scheme) {
    case 0:
        return stopsFor(kScheme0, clampedAlpha);
    case 1:
        return stopsFor(kScheme1, clampedAlpha);
    case 2:
        return stopsFor(kScheme2, clampedAlpha);
    default:
        return std::nullopt;
    }
}

QList<double> previewIsolineValues()
{
    // The lowest level sits one above the -96 dBm floor of "not heard", so the floor itself never
    // becomes an outline.
    return {-95.0, -89.0, -78.0, -67.0, -55.0};
}

QColor colorsForIndex(quint64 index)
{
    // Index 104 gives the same colour as index 0.
    const quint64 entry = kPalette[index % kPalette.size()];
    // Red, green and blue are taken from the top byte down: 0x1BFDFF becomes 27, 253, 255.
    return QColor::fromRgb(int((entry >> 16) & 0xFF), int((entry >> 8) & 0xFF), int(entry & 0xFF));
}
