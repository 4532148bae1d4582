/*
 * Works out the value range a heat map's colour scale should span for a visualization kind, and
 * keeps the user's scale choices in the application defaults. Survey snapshots are asked for their
 * minima and maxima path by path, while planning snapshots are scanned pixel by pixel over the
 * loss rasters of their routers. Both routes merge what they find into one minimum and maximum and
 * return nothing when no value counted. The planning entry points set the export project before
 * they gather sources, because the router models are read from it. Planning results per BSSID can
 * be kept in a cache the caller owns.
 */
#include "ORBriskenSignalValuesCalculator.h"

#include "BriskenDefaults.h"
#include "BriskenPredictiveProjectInterface.h"
#include "BriskenPredictiveSnapshot.h"
#include "BriskenSurveyBuilding.h"
#include "BriskenSurveyZone.h"
#include "BriskenSurveyZoneSnapshot.h"
#include "ORBriskenHeatMapMaker.h"
#include "WSNetwork.h"

#include <algorithm>
#include <cmath>

namespace {

// Each of the two defaults entries is one map for all kinds, keyed by the kind number as text. A
// setter therefore reads the whole map, changes one entry and writes the map back.
const QString kSelectionsKey = QStringLiteral("BriskenHeatmapDataScaleSelections");
const QString kCustomValuesKey = QStringLiteral("BriskenHeatmapCustomDataScaleValues");
// A signal has to lie strictly above this level to count as received. The same number stands in
// for the interference where there is none, so ratios stay defined for a lone source.
constexpr double kCalculatorFloor = -96.0;

constexpr ORHeatmapScaleMetadata kSignal { -96, -10, 1, -96, -10 };
// 86 is the distance from -96 to -10, the ends of the signal scale: a signal of -10 with no
// interferer gives -10 - (-96) = 86.
constexpr ORHeatmapScaleMetadata kRatio { 0, 86, 1, 0, 86 };
constexpr ORHeatmapScaleMetadata kSpeed { 0, 10'000'000'000.0, 1'000'000, 0, 100'000'000 };
constexpr ORHeatmapScaleMetadata kRate { 0, 10'000, 1, 0, 1'000 };
constexpr ORHeatmapScaleMetadata kJitter { 0, 0.1, 0.001, 0, 0.03 };

// The position in the table is the kind number, so kind 15 gets kJitter and kind 16 gets kRatio; a
// new kind has to be added at its own index. The pointer refers to a constant and stays valid for
// the whole run.
const ORHeatmapScaleMetadata* metadataFor(quint64 kind)
{
    static const ORHeatmapScaleMetadata* table[kORVisualizationTypeCount] = {
        &kSignal, &kRatio, &kRatio, &kSignal, &kSignal, &kSignal, &kSignal, &kSignal, &kSpeed, &kSpeed, &kRate, &kSpeed,
        &kSpeed, &kSpeed, &kSpeed, &kJitter, &kRatio, &kSignal, &kSignal, &kRatio, &kSignal, &kSpeed, &kSpeed,
    };
    // The range test has to come before the table access; a kind beyond the table gives nullptr,
    // which callers treat as an unknown kind.
    return kind < quint64(kORVisualizationTypeCount) ? table[kind] : nullptr;
}

// floor / ceil of value / step, taking a quotient within a millionth of a whole number as that
// number: 0.03 / 0.001 is 29.999999999999996 in binary, which must snap to 30, not 29.
double snapped(double value, double step, bool up)
{
    // The tolerance is measured in steps, not in units of the value. With step 1, -50.4 becomes
    // -51 downwards and -50 upwards, so snapping a range outwards does not cut off its ends.
    const double quotient = value / step;
    const double nearest = std::round(quotient);
    if (std::abs(quotient - nearest) <= 1e-6)
        return nearest * step;
    return (up ? std::ceil(quotient) : std::floor(quotient)) * step;
}

// Looks under the first name, then under the second. An entry that is present but cannot be read
// as a number does not end the search, so the second name still gets its chance.
std::optional<double> numberFor(const QVariantMap& values, const QString& key, const QString& other)
{
    for (const QString& k : { key, other }) {
        const auto found = values.constFind(k);
        if (found != values.constEnd() && found->isValid()) {
            bool ok = false;
            const double number = found->toDouble(&ok);
            if (ok)
                return number;
        }
    }
    return std::nullopt;
}

bool isSecondaryKind(quint64 kind)
{
    return kind == ORVisualizationTypeSecondarySignalLevel || kind == ORVisualizationTypeTroubleSecondarySignalLevel;
}

// Predicted signal of a source at a pixel (uncapped); the floor where there is no prediction.
inline double signalAt(const ORHeatMapRasterSource& source, size_t pixel)
{
    const float loss = reinterpret_cast<const float*>(source.loss.constData())[pixel];
    return loss > 0 ? source.radiatedPower - double(loss) : kCalculatorFloor;
}

} // namespace

std::optional<QVariantMap> ORSignalValueRangeDictionary(double minimum, double maximum, bool found)
{
    // Callers start both bounds at 0 before any value is seen; this test keeps those zeros from
    // being returned as a real range.
    if (!found)
        return std::nullopt;
    return QVariantMap { { ORBriskenSignalMinLevelValueKey, minimum }, { ORBriskenSignalMaxLevelValueKey, maximum } };
}

// ---- scale facts and choices

bool ORBriskenSignalValuesCalculator::heatmapScaleMetadataForVisualizationType(quint64 kind,
                                                                               ORHeatmapScaleMetadata* metadata)
{
    const auto* found = metadataFor(kind);
    if (!found)
        return false;
    // The output pointer may be null when the caller only asks whether the kind is known. For an
    // unknown kind it is left untouched.
    if (metadata)
        *metadata = *found;
    return true;
}

QString ORBriskenSignalValuesCalculator::heatmapDataScaleDefaultsKeyForVisualizationType(quint64 kind)
{
    return QString::number(qint64(kind));
}

HeatmapDataScaleSelection ORBriskenSignalValuesCalculator::heatmapDataScaleSelectionForVisualizationType(quint64 kind)
{
    const QVariantMap stored = BriskenDefaults::standard().dictionaryForKey(kSelectionsKey);
    const auto found = stored.constFind(heatmapDataScaleDefaultsKeyForVisualizationType(kind));
    if (found == stored.constEnd())
        return HeatmapDataScaleSelectionDefault;
    bool ok = false;
    const qint64 value = found->toLongLong(&ok);
    // Only 0, 1 and 2 are accepted. Missing, unreadable or out-of-range entries all read as the
    // default selection, so a damaged setting cannot produce an invalid enum value.
    if (!ok || value < 0 || value >= 3)
        return HeatmapDataScaleSelectionDefault;
    return HeatmapDataScaleSelection(value);
}

// Returns true only when something was written, which lets a caller skip a refresh for an
// unchanged choice. The first choice for a kind is written even if it equals the default, because
// no entry exists yet.
bool ORBriskenSignalValuesCalculator::setHeatmapDataScaleSelection(int selection, quint64 kind)
{
    QVariantMap stored = BriskenDefaults::standard().dictionaryForKey(kSelectionsKey);
    const QString key = heatmapDataScaleDefaultsKeyForVisualizationType(kind);
    const auto found = stored.constFind(key);
    if (found != stored.constEnd() && found->toLongLong() == selection)
        return false;
    stored.insert(key, selection);
    BriskenDefaults::standard().setValue(kSelectionsKey, stored);
    return true;
}

std::optional<QVariantMap> ORBriskenSignalValuesCalculator::customHeatmapDataScaleValuesForVisualizationType(quint64 kind)
{
    const QVariantMap stored = BriskenDefaults::standard().dictionaryForKey(kCustomValuesKey);
    const QVariant entry = stored.value(heatmapDataScaleDefaultsKeyForVisualizationType(kind));
    // An entry that is not a map counts as no custom values. The values come back as they were
    // stored, without snapping or clipping.
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return entry.toMap();
}

// No values means "leave the stored ones alone", not "delete them". What is given is stored as it
// is; normalizedHeatmapScaleValues is a separate step for the caller.
void ORBriskenSignalValuesCalculator::setCustomHeatmapDataScaleValues(const std::optional<QVariantMap>& values,
                                                                      quint64 kind)
{
    if (!values)
        return;
    QVariantMap stored = BriskenDefaults::standard().dictionaryForKey(kCustomValuesKey);
    stored.insert(heatmapDataScaleDefaultsKeyForVisualizationType(kind), *values);
    BriskenDefaults::standard().setValue(kCustomValuesKey, stored);
}

std::optional<QVariantMap> ORBriskenSignalValuesCalculator::normalizedHeatmapScaleValues(const QVariantMap& values,
                                                                                         quint64 kind)
{
    const auto* metadata = metadataFor(kind);
    const auto minimum = numberFor(values, ORBriskenSignalMinLevelValueKey, QStringLiteral("minSignalValue"));
    const auto maximum = numberFor(values, ORBriskenSignalMaxLevelValueKey, QStringLiteral("maxSignalValue"));
    // Both ends are required, and text such as "nan" or "inf" can convert to a double, so
    // finiteness is tested separately before any rounding.
    if (!metadata || !minimum || !maximum || !std::isfinite(*minimum) || !std::isfinite(*maximum))
        return std::nullopt;
    const double step = metadata->step;
    // The range is widened to whole steps first and clipped to the kind's bounds afterwards. For
    // the signal scale, -70.5 to -40.2 becomes -71 to -40, and a minimum of -120 becomes -96.
    double low = snapped(*minimum, step, false);
    double high = snapped(*maximum, step, true);
    low = std::max(low, metadata->lowerBound);
    high = std::min(high, metadata->upperBound);
    // A range that collapsed to a point is opened downwards by one step: -50 to -50 becomes -51 to
    // -50 on the signal scale. The maximum is kept, and the new minimum is still held at the lower
    // bound.
    if (!(high > low))
        low = std::max(high - step, metadata->lowerBound);
    return QVariantMap { { ORBriskenSignalMinLevelValueKey, low }, { ORBriskenSignalMaxLevelValueKey, high } };
}

// ---- survey snapshots

QStringList ORBriskenSignalValuesCalculator::activeBSSIDsForSurveySnapshot(BriskenSurveyZoneSnapshot& snapshot)
{
    // The maker's selection rule, without an override.
    auto maker = ORBriskenHeatMapMaker::create();
    // The maker serves only to compute the selection; no build is started. shared_from_this
    // requires that the snapshot is already owned by a shared_ptr, so one on the stack cannot be
    // passed here.
    maker->setSurveySnapshot(snapshot.shared_from_this());
    return maker->selectedBSSIDs();
}

double ORBriskenSignalValuesCalculator::surveyMaxSignalLevelForNetwork(const WSNetwork& network)
{
    return network.rssi().value_or(0.0);
}

std::optional<QVariantMap> ORBriskenSignalValuesCalculator::surveyHeatmapSignalScaleValuesForSnapshot(
    BriskenSurveyZoneSnapshot* snapshot, quint64 kind, const std::optional<QStringList>& bssids)
{
    if (!snapshot || kind >= quint64(kORVisualizationTypeCount))
        return std::nullopt;
    // A given list is used even if it is empty, and then yields no range; only an absent list
    // falls back to the active selection.
    const QStringList list = bssids ? *bssids : activeBSSIDsForSurveySnapshot(*snapshot);
    if (list.isEmpty())
        return std::nullopt;
    // Secondary kinds branch off before the selector is looked up, because they need a list of
    // minima per path and at least two BSSIDs.
    if (isSecondaryKind(kind))
        return secondarySurveyHeatmapSignalScaleValuesForSnapshot(*snapshot, list);
    return surveyHeatmapScaleValuesForSnapshot(*snapshot, list, ORBriskenHeatMapMaker::selectorForVisaualizationType(kind));
}

std::optional<QVariantMap> ORBriskenSignalValuesCalculator::surveyHeatmapScaleValuesForSnapshot(
    BriskenSurveyZoneSnapshot& snapshot, const QStringList& bssids, WSValueSelector selector)
{
    // Signal and noise values are negative, so "no data" lies at -96 for them, while for other
    // values it is 0.
    const double floor = selector == WSValueSelector::rssi || selector == WSValueSelector::noise ? kCalculatorFloor : 0.0;
    double minimum = 0;
    double maximum = 0;
    bool found = false;
    for (quint64 path = 0; path < snapshot.pathsCount(); ++path) {
        const auto low = snapshot.minHeatmapValueForNetworksWithBSSIDs(bssids, selector, path, false);
        const auto high = snapshot.maxValueForNetworksWithBSSIDs(bssids, selector, path, false);
        // Only the path's maximum is tested against the floor. A path reaching no further than the
        // floor adds neither bound, but one from -96 to -50 counts in full and pulls the minimum
        // down to -96.
        if (!low || !high || !(*high > floor))
            continue;
        minimum = found ? std::min(minimum, *low) : *low;
        maximum = found ? std::max(maximum, *high) : *high;
        found = true;
    }
    return ORSignalValueRangeDictionary(minimum, maximum, found);
}

std::optional<QVariantMap> ORBriskenSignalValuesCalculator::secondarySurveyHeatmapSignalScaleValuesForSnapshot(
    BriskenSurveyZoneSnapshot& snapshot, const QStringList& bssids)
{
    // A second-strongest signal needs two sources, so a single BSSID gives no range.
    if (bssids.size() < 2)
        return std::nullopt;
    double minimum = 0;
    double maximum = 0;
    bool found = false;
    for (quint64 path = 0; path < snapshot.pathsCount(); ++path) {
        const auto minima = snapshot.minValuesForNetworksWithBSSIDs(bssids, WSValueSelector::rssi, path, false);
        const auto high = snapshot.maxValueForNetworksWithBSSIDs(bssids, WSValueSelector::rssi, path, false);
        if (!minima || minima->isEmpty() || !high || !(*high > kCalculatorFloor))
            continue;
        for (double value : *minima) {
            minimum = found ? std::min(minimum, value) : value;
            maximum = found ? std::max(maximum, value) : value;
            found = true;
        }
        // The list of minima is not empty here, so both bounds already hold real values. Minima of
        // -70 and -85 with a path maximum of -45 give -85 to -45.
        minimum = std::min(minimum, *high);
        maximum = std::max(maximum, *high);
    }
    return ORSignalValueRangeDictionary(minimum, maximum, found);
}

// ---- planning snapshots

std::vector<ORHeatMapRasterSource> ORBriskenSignalValuesCalculator::planningSignalRouterDataForSnapshot(
    const BriskenSurveyZoneSnapshot& snapshot, int& width, int& height) const
{
    // Both sizes are cleared first, so a snapshot that is not a planning one leaves 0 by 0 and an
    // empty list, which callers take as nothing to scan.
    width = 0;
    height = 0;
    const auto* planning = dynamic_cast<const BriskenPredictiveSnapshot*>(&snapshot);
    if (!planning)
        return {};
    // The models stay null when no project is set or it is not a predictive one; sources are
    // requested all the same.
    std::shared_ptr<ORRouterModels> models;
    if (const auto project = std::dynamic_pointer_cast<BriskenPredictiveProjectInterface>(exportProject_))
        models = project->routerModels();
    return ORHeatMapRaster::sourcesFromRouters(planning->effectiveRouters(), {}, models.get(), width, height, true,
                                               true);
}

std::optional<double> ORBriskenSignalValuesCalculator::primaryHeatmapRSSIValueForRouterDataList(
    const std::vector<ORHeatMapRasterSource>& list, size_t pixel)
{
    std::optional<double> best;
    for (const auto& source : list) {
        const double s = signalAt(source, pixel);
        if (s > kCalculatorFloor && (!best || s > *best))
            best = s;
    }
    return best;
}

// One pass keeps the two highest signals. For -50, -70, -60 the second place goes from the floor
// to -50's follower -70 and then to -60, which is returned. Two equal signals of -50 give -50.
std::optional<double> ORBriskenSignalValuesCalculator::secondaryHeatmapRSSIValueForRouterDataList(
    const std::vector<ORHeatMapRasterSource>& list, size_t pixel)
{
    double best = kCalculatorFloor;
    double second = kCalculatorFloor;
    int reached = 0;
    for (const auto& source : list) {
        const double s = signalAt(source, pixel);
        if (!(s > kCalculatorFloor))
            continue;
        ++reached;
        if (s > best) {
            second = best;
            best = s;
        } else if (s > second) {
            second = s;
        }
    }
    // The count decides, since with a single received source the second place still holds the
    // floor, which is not a measurement.
    return reached >= 2 ? std::optional<double>(second) : std::nullopt;
}

// Takes the strongest single interferer rather than a sum. Without one the floor is returned, so a
// lone signal of -50 gets a ratio of -50 - (-96) = 46.
double ORBriskenSignalValuesCalculator::maxInterferenceRSSIForRouterData(size_t index,
                                                                         const std::vector<ORHeatMapRasterSource>& list,
                                                                         size_t pixel)
{
    double strongest = kCalculatorFloor;
    for (size_t j = 0; j < list.size(); ++j) {
        if (j == index || !ORHeatMapRaster::canInterfere(list[index], list[j]))
            continue;
        const double s = signalAt(list[j], pixel);
        if (s > kCalculatorFloor)
            strongest = std::max(strongest, s);
    }
    return strongest;
}

std::optional<double> ORBriskenSignalValuesCalculator::planningHeatmapValueForRouterDataList(
    const std::vector<ORHeatMapRasterSource>& list, quint64 kind, size_t pixel)
{
    switch (kind) {
    case 0:
    case 4:
    case 6:
    case 7:
    case 17:
        return primaryHeatmapRSSIValueForRouterDataList(list, pixel);
    case 3:
    case 20:
        return secondaryHeatmapRSSIValueForRouterDataList(list, pixel);
    case 2:
    case 19: {
        // The best ratio need not belong to the strongest source. If -50 and -55 interfere with
        // each other and a third source at -60 is undisturbed, the ratios are 5, -5 and 36, and 36
        // is returned.
        std::optional<double> best;
        for (size_t i = 0; i < list.size(); ++i) {
            const double s = signalAt(list[i], pixel);
            if (!(s > kCalculatorFloor))
                continue;
            const double ratio = s - maxInterferenceRSSIForRouterData(i, list, pixel);
            if (!best || ratio > *best)
                best = ratio;
        }
        return best;
    }
    // Other kinds have no value at any pixel, so a scan for them ends without a range.
    default:
        return std::nullopt;
    }
}

std::optional<QVariantMap> ORBriskenSignalValuesCalculator::planningHeatmapSignalScaleValuesForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, quint64 kind,
    std::shared_ptr<BriskenSurveyProjectInterface> project)
{
    // The cast also fails for a null snapshot, so the dereference further down needs no test of
    // its own.
    if (!std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot))
        return std::nullopt;
    // Has to precede the gathering of sources, which takes the router models from the project set
    // here.
    setExportProject(std::move(project));
    int width = 0;
    int height = 0;
    const auto list = planningSignalRouterDataForSnapshot(*snapshot, width, height);
    if (width <= 0 || height <= 0 || list.empty())
        return std::nullopt;
    double minimum = 0;
    double maximum = 0;
    bool found = false;
    const size_t pixels = size_t(width) * size_t(height);
    for (size_t pixel = 0; pixel < pixels; ++pixel) {
        const auto value = planningHeatmapValueForRouterDataList(list, kind, pixel);
        if (!value)
            continue;
        minimum = found ? std::min(minimum, *value) : *value;
        maximum = found ? std::max(maximum, *value) : *value;
        found = true;
    }
    return ORSignalValueRangeDictionary(minimum, maximum, found);
}

std::optional<QVariantMap> ORBriskenSignalValuesCalculator::planningSignalLevelValuesForRouterData(
    const ORHeatMapRasterSource& data, size_t pixels)
{
    double minimum = 0;
    double maximum = 0;
    bool found = false;
    for (size_t pixel = 0; pixel < pixels; ++pixel) {
        const double s = signalAt(data, pixel);
        if (!(s > kCalculatorFloor))
            continue;
        // The floor test uses the true signal and the cap comes after it. Close to a radio, -4 is
        // recorded as -10, the top of the signal scale.
        const double capped = std::min(s, -10.0);
        minimum = found ? std::min(minimum, capped) : capped;
        maximum = found ? std::max(maximum, capped) : capped;
        found = true;
    }
    return ORSignalValueRangeDictionary(minimum, maximum, found);
}

// Gives the best ratio this one source reaches anywhere on the map, using uncapped signals. Pixels
// it does not reach are skipped, and a source that reaches none has no value. The index must be
// valid for the list.
std::optional<double> ORBriskenSignalValuesCalculator::maxSIRValueForRouterData(size_t index,
                                                                                const std::vector<ORHeatMapRasterSource>& list,
                                                                                size_t pixels)
{
    std::optional<double> best;
    for (size_t pixel = 0; pixel < pixels; ++pixel) {
        const double s = signalAt(list[index], pixel);
        if (!(s > kCalculatorFloor))
            continue;
        const double ratio = s - maxInterferenceRSSIForRouterData(index, list, pixel);
        if (!best || ratio > *best)
            best = ratio;
    }
    return best;
}

QString ORBriskenSignalValuesCalculator::planningSignalValuesCacheKeyForSnapshot(const BriskenSurveyZoneSnapshot* snapshot,
                                                                                 const BriskenSurveyProjectInterface* project)
{
    // The key names the two objects by address, not by content, so a change inside the same
    // snapshot leaves the key as it was.
    return QString::asprintf("%p:%p", static_cast<const void*>(snapshot), static_cast<const void*>(project));
}

std::optional<QHash<QString, QVariantMap>> ORBriskenSignalValuesCalculator::planningSignalValuesByBSSIDForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, std::shared_ptr<BriskenSurveyProjectInterface> project,
    bool includeMaxSignalLevel, bool includeSIR, ORPlanningSignalValuesCache* cache)
{
    if ((!includeMaxSignalLevel && !includeSIR) || !std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot))
        return std::nullopt;
    setExportProject(std::move(project));
    const QString key = planningSignalValuesCacheKeyForSnapshot(snapshot.get(), exportProject_.get());
    if (cache) {
        const auto found = cache->constFind(key);
        // An entry serves only if it was built with every part asked for now. It may hold more: a
        // request for levels alone can receive "sir" values as well.
        if (found != cache->constEnd() && (!includeMaxSignalLevel || found->hasMaxSignalLevelValues) &&
            (!includeSIR || found->hasSIRValues))
            return found->valuesByBSSID;
    }
    int width = 0;
    int height = 0;
    const auto list = planningSignalRouterDataForSnapshot(*snapshot, width, height);
    if (width <= 0 || height <= 0 || list.empty())
        return std::nullopt;
    const size_t pixels = size_t(width) * size_t(height);
    QHash<QString, QVariantMap> result;
    // Radios that share a BSSID: the later one of the list wins, in both parts.
    if (includeMaxSignalLevel) {
        for (const auto& data : list) {
            if (auto range = planningSignalLevelValuesForRouterData(data, pixels))
                result.insert(data.bssid, *range);
        }
    }
    // Runs after the level part on purpose: that part replaces the whole map of a BSSID and would
    // wipe out a ratio written earlier. Here the ratio is added to the existing map, or to a new
    // one if there is none.
    if (includeSIR) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (const auto sir = maxSIRValueForRouterData(i, list, pixels))
                result[list[i].bssid].insert(QStringLiteral("sir"), *sir);
        }
    }
    // An empty outcome is not cached, so the next call computes it again.
    if (result.isEmpty())
        return std::nullopt;
    // The flags record which parts were computed, not that every BSSID has them.
    if (cache)
        cache->insert(key, ORPlanningSignalValuesCacheEntry { result, includeMaxSignalLevel, includeSIR });
    return result;
}
