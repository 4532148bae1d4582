/*
 * Chooses, computes and applies the value range that colours each heat-map kind. The store keeps
 * the user's selection and Custom ranges, the cache computes Smart ranges from a snapshot, and the
 * controller writes the chosen range into the two settings records it holds by reference. The free
 * functions hide which record and fields belong to a kind, so the rest handles plain minimum and
 * maximum pairs. Smart needs setActiveSnapshot first; around a build, userBuildStarted comes
 * before it and the refresh after it. The export scale at the end reads the same cache when one is
 * shared with it.
 */
#include "BriskenHeatmapDataScale.h"

#include "model/BriskenPredictiveSnapshot.h"
#include "model/BriskenSurveyProjectInterface.h"
#include "model/BriskenSurveyZoneSnapshot.h"
#include "heatmap/ORAdvancedExportScale.h"
#include "heatmap/ORAdvancedExportTroubleSettings.h"
#include "heatmap/ORAdvancedExportVisualizationSettings.h"

namespace {

using VF = ORAdvancedExportVisualizationSettings;
using TF = ORAdvancedExportTroubleSettings;

// In dBm. The coverage kinds have a single threshold field, so this one number resets the whole
// range.
constexpr double kCoverageDefault = -70.0;

// The coverage kinds' threshold field; -1 for every other kind.
int coverageField(quint64 kind)
{
    switch (kind) {
    case 4: return VF::RssiForAPCountCoverage;
    case 6: return VF::RssiForFreqCoverage;
    case 7: return VF::RssiForModeCoverage;
    default: return -1;
    }
}

// The troubleshooting kinds' fields in range order (minimum, maximum): critical then good, but
// the noise pair is stored good below critical, so its minimum is the good value.
bool troubleFields(quint64 kind, TF::Field* minimum, TF::Field* maximum)
{
    // Both stay unset until the lookup succeeds, and the output pointers are untouched on false.
    // The bound is tested before the cast so that a large unsigned kind cannot wrap into a valid
    // int.
    TF::Field critical, good;
    if (kind > BriskenHeatmapLastVisualizationType || !TF::fieldsForVisualizationType(int(kind), &critical, &good))
        return false;
    // For kind 18 with good at -90 and critical at -70, the minimum is -90 and the maximum -70;
    // without the swap the range would come out upside down.
    const bool reversed = kind == 18;
    *minimum = reversed ? good : critical;
    *maximum = reversed ? critical : good;
    return true;
}

} // namespace

QVariantMap BriskenDataScaleRange(double minimum, double maximum)
{
    return QVariantMap{{BriskenActualSignalScaleMinValueKey, minimum}, {BriskenActualSignalScaleMaxValueKey, maximum}};
}

// Only presence and conversion to a number are checked, not order: a range of -30 to -90 is
// returned as it stands.
std::optional<std::pair<double, double>> BriskenDataScaleRangeValues(const QVariantMap& range)
{
    const QVariant minimum = range.value(BriskenActualSignalScaleMinValueKey);
    const QVariant maximum = range.value(BriskenActualSignalScaleMaxValueKey);
    bool okMin = false, okMax = false;
    const double lo = minimum.toDouble(&okMin);
    const double hi = maximum.toDouble(&okMax);
    if (!minimum.isValid() || !maximum.isValid() || !okMin || !okMax)
        return std::nullopt;
    return std::make_pair(lo, hi);
}

// ---- store

int BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(quint64 kind)
{
    return ORBriskenSignalValuesCalculator::heatmapDataScaleSelectionForVisualizationType(kind);
}

bool BriskenHeatmapDataScaleSettingsStore::setSelection(int selection, quint64 kind)
{
    // A kind with nothing stored reads as Default, so storing Default there changes nothing.
    if (selectionForVisualizationType(kind) == selection)
        return false;
    return ORBriskenSignalValuesCalculator::setHeatmapDataScaleSelection(selection, kind);
}

std::optional<QVariantMap> BriskenHeatmapDataScaleSettingsStore::customScaleValuesForVisualizationType(quint64 kind)
{
    return ORBriskenSignalValuesCalculator::customHeatmapDataScaleValuesForVisualizationType(kind);
}

void BriskenHeatmapDataScaleSettingsStore::setCustomScaleValues(const std::optional<QVariantMap>& values, quint64 kind)
{
    // Callers may pass the current range straight in. A kind without one gives none here, and the
    // Custom range stored earlier survives.
    if (values)
        ORBriskenSignalValuesCalculator::setCustomHeatmapDataScaleValues(values, kind);
}

QList<quint64> BriskenHeatmapDataScaleSettingsStore::applySelectionToAllVisualizationTypesExceptType(int selection,
                                                                                                    quint64 kind)
{
    QList<quint64> changed;
    for (quint64 other = 0; other <= BriskenHeatmapLastVisualizationType; ++other) {
        if (other == kind)
            continue;
        // Kinds above 15 are not gradient kinds here, so choosing Smart for all leaves their
        // stored selection as it was.
        if (selection == HeatmapDataScaleSelectionSmart && !isGradientVisualizationType(other))
            continue;
        // Only real changes are collected. If kinds 0 to 2 already hold the selection and kind 3
        // does not, the list starts with 3.
        if (setSelection(selection, other))
            changed.append(other);
    }
    return changed;
}

bool BriskenHeatmapDataScaleSettingsStore::isGradientVisualizationType(quint64 kind)
{
    // The bound comes before the narrowing cast, so a large kind is rejected instead of being cut
    // down to a small one.
    return kind <= 15 && ORAdvancedExportScale::isGradientVisualizationType(int(kind));
}

bool BriskenHeatmapDataScaleSettingsStore::isSingleThresholdVisualizationType(quint64 kind)
{
    return coverageField(kind) >= 0;
}

bool BriskenStoreDataScaleChoice(int selection, quint64 kind, BriskenHeatmapDataScaleSelectionSubscriber* subscriber)
{
    // An unchanged choice ends here, so the subscriber does not refresh for nothing.
    if (!BriskenHeatmapDataScaleSettingsStore::setSelection(selection, kind))
        return false;
    if (subscriber)
        subscriber->heatmapDataScaleSelectionDidChangeForVisualizationType(kind, selection);
    return true;
}

void BriskenApplyDataScaleChoiceToAll(int selection, quint64 kind, BriskenHeatmapDataScaleSelectionSubscriber* subscriber)
{
    // The result is ignored on purpose: the other kinds must be updated even when this kind
    // already had the selection.
    BriskenStoreDataScaleChoice(selection, kind, subscriber);
    // All the other kinds are stored before the first of them is announced, so a subscriber that
    // reads the store during the loop finds them already updated.
    const QList<quint64> changed =
        BriskenHeatmapDataScaleSettingsStore::applySelectionToAllVisualizationTypesExceptType(selection, kind);
    // Checked only after storing, because the selection has to be saved whether or not anyone
    // listens.
    if (!subscriber)
        return;
    for (const quint64 other : changed)
        subscriber->heatmapDataScaleSelectionDidChangeForVisualizationType(other, selection);
}

// ---- ranges in the records

bool BriskenCurrentDataScaleRange(const ORAdvancedExportVisualizationSettings& visualization,
                                  const ORAdvancedExportTroubleSettings& trouble, quint64 kind, double* minimum,
                                  double* maximum)
{
    // Filled first and copied out only on success, so a caller's variables keep their values when
    // the answer is false. Either output pointer may be null.
    double lo = 0, hi = 0;
    TF::Field minField, maxField;
    // The lookup order is coverage threshold, troubleshooting pair, then the visualization scale
    // for kinds up to 15. The setter and the reset below follow the same order; keep the three in
    // step, or a range would be written to one place and read from another.
    if (const int coverage = coverageField(kind); coverage >= 0) {
        lo = hi = visualization.value(VF::DoubleField(coverage));
    } else if (troubleFields(kind, &minField, &maxField)) {
        lo = trouble.value(minField);
        hi = trouble.value(maxField);
    } else if (kind > 15 || !visualization.minMaxForVisualizationType(int(kind), &lo, &hi)) {
        return false;
    }
    if (minimum)
        *minimum = lo;
    if (maximum)
        *maximum = hi;
    return true;
}

bool BriskenSetDataScaleRange(ORAdvancedExportVisualizationSettings& visualization,
                              ORAdvancedExportTroubleSettings& trouble, const QVariantMap& range, quint64 kind)
{
    const auto values = BriskenDataScaleRangeValues(range);
    if (!values)
        return false;
    TF::Field minField, maxField;
    if (const int coverage = coverageField(kind); coverage >= 0) {
        // Only the minimum is kept. Setting kind 6 to -67 and -50 stores -67, which reads back as
        // -67 for both bounds.
        visualization.setValue(VF::DoubleField(coverage), values->first);
        return true;
    }
    if (troubleFields(kind, &minField, &maxField)) {
        trouble.setValue(minField, values->first);
        trouble.setValue(maxField, values->second);
        return true;
    }
    return kind <= 15 && visualization.setMinMaxForVisualizationType(int(kind), values->first, values->second);
}

// For the troubleshooting kinds the field lookup serves only as a test of the kind. A kind above
// 15 that has no such fields is left unchanged.
void BriskenResetDataScaleToDefault(ORAdvancedExportVisualizationSettings& visualization,
                                    ORAdvancedExportTroubleSettings& trouble, quint64 kind)
{
    TF::Field minField, maxField;
    if (const int coverage = coverageField(kind); coverage >= 0)
        visualization.setValue(VF::DoubleField(coverage), kCoverageDefault);
    else if (troubleFields(kind, &minField, &maxField))
        trouble.resetSettingsForVisualizationType(int(kind));
    else if (kind <= 15)
        visualization.setDefaultHeatmapScaleForVisualizationType(int(kind));
}

// ---- Smart cache

BriskenActualSignalScaleValuesCache::Stamp BriskenActualSignalScaleValuesCache::stampOf(const BriskenSurveyZoneSnapshot& snapshot)
{
    return Stamp{snapshot.snapshotGuid(), snapshot.timeModified(), snapshot.pointsCount()};
}

std::optional<QVariantMap> BriskenActualSignalScaleValuesCache::actualSignalScaleValuesForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, quint64 kind,
    const std::shared_ptr<BriskenSurveyProjectInterface>& project)
{
    if (!snapshot)
        return std::nullopt;
    const Stamp stamp = stampOf(*snapshot);
    // An expired weak pointer locks to null and an empty stamp equals no stamp, so the first
    // request and one after invalidate() both start afresh. All kinds are dropped together because
    // they were computed from the same snapshot state.
    if (cachedSnapshot_.lock() != snapshot || stamp_ != stamp) {
        cachedSnapshot_ = snapshot;
        stamp_ = stamp;
        scaleValuesByVisualizationType_.clear();
    }
    if (const auto it = scaleValuesByVisualizationType_.constFind(kind); it != scaleValuesByVisualizationType_.constEnd())
        return *it;
    const auto raw = calculatedScaleValuesForSnapshot(snapshot, kind, project);
    // Failures are not stored, here or after normalizing, so the next request tries again.
    if (!raw)
        return std::nullopt;
    auto normalized = normalizedScaleValues(*raw, kind);
    if (normalized)
        scaleValuesByVisualizationType_.insert(kind, *normalized);
    return normalized;
}

std::optional<QVariantMap> BriskenActualSignalScaleValuesCache::calculatedScaleValuesForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, quint64 kind,
    const std::shared_ptr<BriskenSurveyProjectInterface>& project)
{
    if (!snapshot)
        return std::nullopt;
    ORBriskenSignalValuesCalculator calculator;
    // A planning snapshot's range is calculated with the project; a survey snapshot's range needs
    // only the snapshot itself.
    if (std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot))
        return calculator.planningHeatmapSignalScaleValuesForSnapshot(snapshot, kind, project);
    return calculator.surveyHeatmapSignalScaleValuesForSnapshot(snapshot.get(), kind);
}

std::optional<QVariantMap> BriskenActualSignalScaleValuesCache::normalizedScaleValues(const QVariantMap& values, quint64 kind)
{
    const auto normalized = ORBriskenSignalValuesCalculator::normalizedHeatmapScaleValues(values, kind);
    if (!normalized)
        return std::nullopt;
    // The calculator's level keys are replaced by the range keys, since
    // BriskenDataScaleRangeValues looks up only those.
    return BriskenDataScaleRange(normalized->value(ORBriskenSignalMinLevelValueKey).toDouble(),
                                 normalized->value(ORBriskenSignalMaxLevelValueKey).toDouble());
}

// Makes the next request recalculate even if the snapshot's id, modification time and point count
// have not changed.
void BriskenActualSignalScaleValuesCache::invalidate()
{
    cachedSnapshot_.reset();
    stamp_.reset();
    scaleValuesByVisualizationType_.clear();
}

// ---- controller

BriskenHeatmapDataScaleController::BriskenHeatmapDataScaleController(ORAdvancedExportVisualizationSettings& visualization,
                                                                     ORAdvancedExportTroubleSettings& trouble)
    : visualization_(visualization)
    , trouble_(trouble)
    , cache_(std::make_shared<BriskenActualSignalScaleValuesCache>())
{
}

// Neither the records nor the cache is touched: the cache notices another snapshot at the next
// request, and a new range has to be applied separately.
void BriskenHeatmapDataScaleController::setActiveSnapshot(std::shared_ptr<BriskenSurveyZoneSnapshot> snapshot,
                                                          std::shared_ptr<BriskenSurveyProjectInterface> project)
{
    snapshot_ = std::move(snapshot);
    project_ = std::move(project);
}

std::optional<QVariantMap> BriskenHeatmapDataScaleController::currentDataScaleValuesForVisualizationType(quint64 kind) const
{
    double lo = 0, hi = 0;
    if (!BriskenCurrentDataScaleRange(visualization_, trouble_, kind, &lo, &hi))
        return std::nullopt;
    return BriskenDataScaleRange(lo, hi);
}

bool BriskenHeatmapDataScaleController::setSignalScaleValues(const QVariantMap& range, quint64 kind)
{
    return BriskenSetDataScaleRange(visualization_, trouble_, range, kind);
}

bool BriskenHeatmapDataScaleController::isActualSignalScaleModeEnabledForVisualizationType(quint64 kind) const
{
    return BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(kind) == HeatmapDataScaleSelectionSmart;
}

// Switching off selects Custom, not Default. Only the selection is stored; the records keep their
// range and no subscriber is told.
void BriskenHeatmapDataScaleController::setActualSignalScaleModeEnabled(bool enabled, quint64 kind)
{
    BriskenHeatmapDataScaleSettingsStore::setSelection(
        enabled ? HeatmapDataScaleSelectionSmart : HeatmapDataScaleSelectionCustom, kind);
}

std::optional<QVariantMap> BriskenHeatmapDataScaleController::actualSignalScaleValuesForVisualizationType(quint64 kind)
{
    auto range = cache_->actualSignalScaleValuesForSnapshot(snapshot_, kind, project_);
    if (!range)
        return std::nullopt;
    // These kinds store one number, so the Smart minimum becomes both bounds: -80 to -40 turns
    // into -80 and -80. Otherwise the stored -80 would be compared with a maximum of -40, and the
    // range would never count as applied.
    if (BriskenHeatmapDataScaleSettingsStore::isSingleThresholdVisualizationType(kind)
        && range->contains(BriskenActualSignalScaleMinValueKey)) {
        const double threshold = range->value(BriskenActualSignalScaleMinValueKey).toDouble();
        return BriskenDataScaleRange(threshold, threshold);
    }
    return range;
}

bool BriskenHeatmapDataScaleController::isActualSignalScaleValuesApplied(const QVariantMap& range, quint64 kind) const
{
    const auto wanted = BriskenDataScaleRangeValues(range);
    double lo = 0, hi = 0;
    if (!wanted || !BriskenCurrentDataScaleRange(visualization_, trouble_, kind, &lo, &hi))
        return false;
    // The comparison is exact, with no tolerance. It relies on Smart ranges being snapped to the
    // kind's step, so that a repeated calculation gives the same numbers.
    return wanted->first == lo && wanted->second == hi;
}

// False covers three cases: no snapshot, no Smart range for the kind, or a range that is already
// in the records.
bool BriskenHeatmapDataScaleController::canApplyActualSignalScaleForVisualizationType(quint64 kind)
{
    if (!snapshot_)
        return false;
    const auto range = actualSignalScaleValuesForVisualizationType(kind);
    return range && !isActualSignalScaleValuesApplied(*range, kind);
}

bool BriskenHeatmapDataScaleController::applyActualSignalScaleForVisualizationType(quint64 kind)
{
    if (!canApplyActualSignalScaleForVisualizationType(kind))
        return false;
    // The check above has just put the range in the cache, so this second request is a lookup and
    // not another calculation.
    return setSignalScaleValues(*actualSignalScaleValuesForVisualizationType(kind), kind);
}

// Unlike applyActualSignalScaleForVisualizationType, this depends on the stored selection being
// Smart and writes the range even when it is already applied, so true does not mean that anything
// changed.
bool BriskenHeatmapDataScaleController::refreshActualSignalScaleSettingsForVisualizationType(quint64 kind)
{
    if (!isActualSignalScaleModeEnabledForVisualizationType(kind))
        return false;
    const auto range = actualSignalScaleValuesForVisualizationType(kind);
    return range && setSignalScaleValues(*range, kind);
}

bool BriskenHeatmapDataScaleController::applyCustomDataScaleForVisualizationType(quint64 kind)
{
    auto custom = BriskenHeatmapDataScaleSettingsStore::customScaleValuesForVisualizationType(kind);
    // With no usable Custom range, the current one is stored and used, so the first switch to
    // Custom leaves the map's scale as it was. A stored range lacking a bound is replaced in the
    // same way.
    if (!custom || !BriskenDataScaleRangeValues(*custom)) {
        custom = currentDataScaleValuesForVisualizationType(kind);
        if (!custom)
            return false;
        BriskenHeatmapDataScaleSettingsStore::setCustomScaleValues(custom, kind);
    }
    return setSignalScaleValues(*custom, kind);
}

void BriskenHeatmapDataScaleController::saveCurrentDataScaleAsCustomForVisualizationType(quint64 kind)
{
    BriskenHeatmapDataScaleSettingsStore::setCustomScaleValues(currentDataScaleValuesForVisualizationType(kind), kind);
}

// The edited values must already be in the records, because the range saved as Custom is read back
// from them.
void BriskenHeatmapDataScaleController::saveManualDataScaleChangeAsCustomForVisualizationType(quint64 kind)
{
    BriskenHeatmapDataScaleSettingsStore::setSelection(HeatmapDataScaleSelectionCustom, kind);
    saveCurrentDataScaleAsCustomForVisualizationType(kind);
}

// Does not store the selection itself. The results of the steps are ignored: Smart without a
// snapshot, for instance, leaves the range as it is, and both records are still saved.
void BriskenHeatmapDataScaleController::applyDataScaleSelection(int selection, quint64 kind)
{
    switch (selection) {
    case HeatmapDataScaleSelectionCustom:
        applyCustomDataScaleForVisualizationType(kind);
        break;
    case HeatmapDataScaleSelectionSmart:
        applyActualSignalScaleForVisualizationType(kind);
        break;
    case HeatmapDataScaleSelectionDefault:
        BriskenResetDataScaleToDefault(visualization_, trouble_, kind);
        break;
    default:
        break;
    }
    visualization_.saveSettings();
    trouble_.saveSettings();
}

// Carries the stored selection into the records, for use after the selection was changed through
// the store alone.
void BriskenHeatmapDataScaleController::applyStoredDataScaleForVisualizationType(quint64 kind)
{
    applyDataScaleSelection(BriskenHeatmapDataScaleSettingsStore::selectionForVisualizationType(kind), kind);
}

bool BriskenHeatmapDataScaleController::refreshActualDataScaleAfterHeatmapBuildIfNeeded(quint64 kind)
{
    // Survey snapshots and an absent snapshot both fail the cast and leave the cache intact.
    if (!isActualSignalScaleModeEnabledForVisualizationType(kind)
        || !std::dynamic_pointer_cast<BriskenPredictiveSnapshot>(snapshot_))
        return false;
    // Must come before the range is applied: the cached range from before the build would match
    // the records and hide any change. It also runs when no rebuild is allowed, so later readers
    // get fresh values.
    cache_->invalidate();
    // The Smart range arrives snapped to the kind's step, so predictions that differ in the last
    // bit give the same range and no rebuild; one Smart rebuild per user build caps the rest.
    if (!smartRebuildAllowed_ || !applyActualSignalScaleForVisualizationType(kind))
        return false;
    // If the range moves from -80 to -85 after a user's build, this answers true once; when that
    // rebuild ends, the answer is false until userBuildStarted() is called again.
    smartRebuildAllowed_ = false;
    return true;
}

std::optional<QVariantMap> BriskenCachedExportDataScale::dataValuesForSnapshot(
    const std::shared_ptr<BriskenSurveyZoneSnapshot>& snapshot, int kind, const std::optional<QStringList>& bssids,
    const std::shared_ptr<BriskenSurveyProjectInterface>& project) const
{
    // The cached range belongs to the snapshot's own network selection, so it fits only when no
    // networks are named or the named ones equal that selection.
    const bool sameNetworks = !bssids || (snapshot && snapshot->selectedNetworksBSSIDs() == bssids);
    // A negative kind would become a huge unsigned number in the cast below, so it goes to the
    // base class, as does a request made without a cache.
    if (!cache_ || kind < 0 || !sameNetworks)
        return ORAdvancedExportDataScale::dataValuesForSnapshot(snapshot, kind, bssids, project);
    return cache_->actualSignalScaleValuesForSnapshot(snapshot, quint64(kind), project);
}
