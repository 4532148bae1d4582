/*
 * Translates value selectors to their texts and back, tells which number stands in for a missing
 * field, and gives the empty answers of the optional kind operations. Both translations scan one
 * table. The base class bodies let a caller ask a value of some kind for a crossing or a segment
 * without first checking that the kind supports it.
 */
#include "WSMathProtocol.h"
#include "BriskenNumericPolicy.h"

#include <array>
#include <utility>

namespace {

struct SelectorName {
    WSValueSelector selector;
    const char* name;
};

// Each selector has one entry, except Unknown. A new selector needs a line here and a larger array
// size; a size beyond the number of lines would leave entries with Unknown and a null name.
constexpr std::array<SelectorName, 18> kSelectorNames{{
    {WSValueSelector::rssi, "rssi"},
    {WSValueSelector::noise, "noise"},
    {WSValueSelector::rssiToNoise, "rssiToNoise"},
    {WSValueSelector::rssiToInterference, "rssiToInterference"},
    {WSValueSelector::maxInterferenceRSSI, "maxInterferenceRSSI"},
    {WSValueSelector::maxSNR, "maxSNR"},
    {WSValueSelector::maxSIR, "maxSIR"},
    {WSValueSelector::downloadSpeed, "downloadSpeed"},
    {WSValueSelector::uploadSpeed, "uploadSpeed"},
    {WSValueSelector::txRate, "txRate"},
    {WSValueSelector::iperfTCPDownloadSpeed, "iperfTCPDownloadSpeed"},
    {WSValueSelector::iperfTCPUploadSpeed, "iperfTCPUploadSpeed"},
    {WSValueSelector::iperfUDPDownloadSpeed, "iperfUDPDownloadSpeed"},
    {WSValueSelector::iperfUDPUploadSpeed, "iperfUDPUploadSpeed"},
    {WSValueSelector::iperfUDPDownloadRate, "iperfUDPDownloadRate"},
    {WSValueSelector::iperfUDPUploadRate, "iperfUDPUploadRate"},
    {WSValueSelector::iperfUDPJitter, "iperfUDPJitter"},
    {WSValueSelector::channel, "channel"},
}};

}  // namespace

WSValueSelector WSValueSelectorFromName(const QString& name)
{
    // The match is exact and case-sensitive, so "RSSI" gives Unknown.
    for (const auto& entry : kSelectorNames) {
        if (name == QLatin1String(entry.name))
            return entry.selector;
    }
    return WSValueSelector::Unknown;
}

QString WSValueSelectorName(WSValueSelector selector)
{
    for (const auto& entry : kSelectorNames) {
        if (entry.selector == selector)
            return QString::fromLatin1(entry.name);
    }
    // Unknown is not in the table and ends here with a null string.
    return QString();
}

double WSValueSelectorDefaultValue(WSValueSelector selector)
{
    switch (selector) {
    case WSValueSelector::downloadSpeed:
    case WSValueSelector::uploadSpeed:
    case WSValueSelector::txRate:
    case WSValueSelector::rssiToNoise:
    case WSValueSelector::iperfTCPDownloadSpeed:
    case WSValueSelector::iperfTCPUploadSpeed:
    case WSValueSelector::iperfUDPDownloadSpeed:
    case WSValueSelector::iperfUDPUploadSpeed:
    case WSValueSelector::iperfUDPJitter:
        return 0.0;
    // A selector without a case above, Unknown included, takes the signal floor, so a new one
    // whose missing value should add nothing needs its own case.
    default:
        return BriskenNumeric::kSignalFloorDbm;
    }
}

double WSValueSelectorRangeFloor(WSValueSelector selector)
{
    // For rssiToNoise the default is 0 but the range starts at the signal floor; downloadSpeed
    // gets 0 from both functions.
    return selector == WSValueSelector::rssiToNoise ? BriskenNumeric::kSignalFloorDbm
                                                     : WSValueSelectorDefaultValue(selector);
}

std::vector<std::shared_ptr<WSPointWithValue>> WSMathProtocol::pointsForValue(
    double, WSValueSelector, const std::shared_ptr<WSPointWithValue>&, const std::shared_ptr<WSPointWithValue>&) const
{
    // An empty list adds no points when a caller appends it to others.
    return {};
}

std::shared_ptr<WSPointWithValue> WSMathProtocol::pointForValue(double, WSValueSelector,
                                                                const std::shared_ptr<WSPointWithValue>&,
                                                                const std::shared_ptr<WSPointWithValue>&) const
{
    // Callers have to be ready for nullptr, which also means that the level does not cross.
    return nullptr;
}

WSMathValue WSMathProtocol::valueInPointBetweenPoints(const std::shared_ptr<WSPointWithValue>&,
                                                      const std::shared_ptr<WSPointWithValue>&,
                                                      const std::shared_ptr<WSPointWithValue>&) const
{
    return nullptr;
}

WSVectorArray WSMathProtocol::segmentsForValue(double, WSValueSelector, const WSTriangle&) const
{
    return {};
}

WSVectorArray WSMathProtocol::segmentsForValueForTriangleWithVertex(double, WSValueSelector,
                                                                    const std::shared_ptr<WSPointWithValue>&,
                                                                    const std::shared_ptr<WSPointWithValue>&,
                                                                    const std::shared_ptr<WSPointWithValue>&) const
{
    return {};
}

WSSegmentsDictionary WSMathProtocol::segmentsDictionaryForValue(double, WSValueSelector, const WSTriangle&) const
{
    // WSMathNumber keeps this answer, because plain numbers have no key to file segments under.
    return {};
}

WSMathValue WSMathProtocol::valueByClampingToValues(const WSMathValue&, const WSMathValue&, const WSMathValue&) const
{
    // Plain numbers keep this answer too, so their interpolated values are not limited.
    return nullptr;
}
