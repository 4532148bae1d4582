/*
 * Maps a visualisation kind to slots in one array of doubles and moves that array between memory
 * and the user defaults. Two lookup helpers do the mapping: one gives the minimum and maximum
 * slots of a gradient kind, the other the single slot of a coverage kind. Gradient defaults come
 * from the ORAdvancedExportScale metadata and the rest from constants here, and the resets and
 * default tests draw on the same sources. Loading lays stored keys over what the record already
 * holds and corrects some values on the way. Resets and setters change memory only, until
 * saveSettings writes the record out.
 */
#include "ORAdvancedExportVisualizationSettings.h"

#include "BriskenDefaults.h"
#include "ORAdvancedExportScale.h"

#include <cmath>

namespace {

using Settings = ORAdvancedExportVisualizationSettings;

// These three settings are not doubles, so their keys stand outside the keyForField table. Loading
// and saving share the names; changing a string would leave values stored under the old one
// unread.
const QString kLegendGradientTypeKey = QStringLiteral("legendGradientType");
const QString kHeatmapDetailsLevelKey = QStringLiteral("heatmapDetailsLevel");
const QString kHideAreasBelowMinimumKey = QStringLiteral("hideAreasBelowMinimum");
// Shared by the three coverage thresholds. The resets and the default tests both use it, so a
// freshly reset record compares as default without rounding trouble.
constexpr double kCoverageDefault = -70;
constexpr double kMinRSSIShowAPDefault = -50;

// A pair of indexes into values_, where -1 means the kind has no pair. Zero cannot serve as that
// mark because it is the index of MaxSignalValue. Both members are set or neither is, which is why
// callers test minField alone.
struct KindFields {
    int minField = -1;
    int maxField = -1;
};

// The fields of each gradient kind 0..15; the coverage kinds hold none.
KindFields fieldsForKind(int kind)
{
    // The enum puts the maximum first for some pairs and the minimum first for others, so the
    // slots are named here one by one and must not be computed from the kind.
    switch (kind) {
    case 0: return {Settings::MinSignalValue, Settings::MaxSignalValue};
    case 1: return {Settings::MinSNRValue, Settings::MaxSNRValue};
    case 2: return {Settings::MinSIRValue, Settings::MaxSIRValue};
    case 3: return {Settings::MinSecondarySignalValue, Settings::MaxSecondarySignalValue};
    case 5: return {Settings::MinNoiseValue, Settings::MaxNoiseValue};
    case 8: return {Settings::MinDownloadSpeed, Settings::MaxDownloadSpeed};
    case 9: return {Settings::MinUploadSpeed, Settings::MaxUploadSpeed};
    case 10: return {Settings::MinTxRate, Settings::MaxTxRate};
    case 11: return {Settings::MinIperfTCPDownloadSpeed, Settings::MaxIperfTCPDownloadSpeed};
    case 12: return {Settings::MinIperfTCPUploadSpeed, Settings::MaxIperfTCPUploadSpeed};
    case 13: return {Settings::MinIperfUDPDownloadSpeed, Settings::MaxIperfUDPDownloadSpeed};
    case 14: return {Settings::MinIperfUDPUploadSpeed, Settings::MaxIperfUDPUploadSpeed};
    case 15: return {Settings::MinIperfUDPJitter, Settings::MaxIperfUDPJitter};
    default: return {};
    }
}

// Counterpart of fieldsForKind for the kinds with a single threshold. Kinds 4, 6 and 7 yield an
// index; every other kind yields -1, which callers must check before indexing.
int coverageFieldForKind(int kind)
{
    switch (kind) {
    case 4: return Settings::RssiForAPCountCoverage;
    case 6: return Settings::RssiForFreqCoverage;
    case 7: return Settings::RssiForModeCoverage;
    default: return -1;
    }
}

// An absent key leaves the field untouched instead of setting it to 0. This is what lets defaults
// from an earlier resetSettings survive loading.
void loadDouble(Settings& s, Settings::DoubleField field)
{
    const BriskenDefaults& d = BriskenDefaults::standard();
    const QString& key = Settings::keyForField(field);
    if (d.contains(key))
        s.setValue(field, d.doubleForKey(key));
}

}

const QString& ORAdvancedExportVisualizationSettings::keyForField(DoubleField field)
{
    // The strings must stand in the order of DoubleField, since the enum value is the index. A
    // missing entry would still compile and leave an empty key at the end. The table is built on
    // the first call and lives until the program ends, so the returned reference stays valid.
    static const QString keys[DoubleFieldCount] = {
    QStringLiteral("maxSignalValue"),
    QStringLiteral("minSignalValue"),
    QStringLiteral("maxSNRValue"),
    QStringLiteral("minSNRValue"),
    QStringLiteral("maxNoiseValue"),
    QStringLiteral("minNoiseValue"),
    QStringLiteral("rssiForAPCountCoverage"),
    QStringLiteral("minRSSIShowAP"),
    QStringLiteral("maxSIRValue"),
    QStringLiteral("minSIRValue"),
    QStringLiteral("rssiForFreqCoverage"),
    QStringLiteral("rssiForModeCoverage"),
    QStringLiteral("maxSecondarySignalValue"),
    QStringLiteral("minSecondarySignalValue"),
    QStringLiteral("minDownloadSpeed"),
    QStringLiteral("maxDownloadSpeed"),
    QStringLiteral("minUploadSpeed"),
    QStringLiteral("maxUploadSpeed"),
    QStringLiteral("minTxRate"),
    QStringLiteral("maxTxRate"),
    QStringLiteral("minIperfTCPDownloadSpeed"),
    QStringLiteral("maxIperfTCPDownloadSpeed"),
    QStringLiteral("minIperfTCPUploadSpeed"),
    QStringLiteral("maxIperfTCPUploadSpeed"),
    QStringLiteral("minIperfUDPDownloadSpeed"),
    QStringLiteral("maxIperfUDPDownloadSpeed"),
    QStringLiteral("minIperfUDPUploadSpeed"),
    QStringLiteral("maxIperfUDPUploadSpeed"),
    QStringLiteral("minIperfUDPJitter"),
    QStringLiteral("maxIperfUDPJitter")
    };
    return keys[field];
}

double ORAdvancedExportVisualizationSettings::defaultValueForField(DoubleField field)
{
    if (field == RssiForAPCountCoverage || field == RssiForFreqCoverage || field == RssiForModeCoverage)
        return kCoverageDefault;
    if (field == MinRSSIShowAP)
        return kMinRSSIShowAPDefault;
    // Finds the kind that owns the field by searching the pairs, so defaults are not listed a
    // second time here. For MaxSNRValue, kind 0 does not match, kind 1 does through its maxField,
    // and the result is that kind's defaultMaximum. Without metadata the answer is 0.
    for (int kind = 0; kind <= 15; ++kind) {
        const KindFields f = fieldsForKind(kind);
        if (f.minField != field && f.maxField != field)
            continue;
        const auto meta = ORAdvancedExportScale::metadataForVisualizationType(kind);
        if (!meta)
            return 0;
        return f.minField == field ? meta->defaultMinimum : meta->defaultMaximum;
    }
    return 0;
}

ORAdvancedExportVisualizationSettings::ORAdvancedExportVisualizationSettings()
{
    heatmapDetailsLevel_ = 1;
    applySettings();
}

void ORAdvancedExportVisualizationSettings::applySettings()
{
    BriskenDefaults& d = BriskenDefaults::standard();
    // The SIR pair has to be loaded in this first group because the check that follows works on
    // the values in memory.
    for (DoubleField f : {RssiForAPCountCoverage, RssiForFreqCoverage, RssiForModeCoverage, MaxSignalValue, MinSignalValue,
                          MaxSecondarySignalValue, MinSecondarySignalValue, MaxSNRValue, MinSNRValue, MaxNoiseValue,
                          MinNoiseValue, MaxSIRValue, MinSIRValue})
        loadDouble(*this, f);

    // Older versions could store negative SIR limits, which the SIR scale cannot show. The repair
    // is written back at once, but only when it changed something: rewriting unchanged keys on
    // every load would race with other owners saving their own values.
    if (const auto sir = ORAdvancedExportScale::metadataForVisualizationType(2)) {
        // One limit below the bound replaces both, so a repaired pair always comes from the same
        // metadata. Supposing a bound of 0, a stored minimum of -5 with a maximum of 30 would lose
        // the 30 as well.
        if (maxSIRValue() < sir->lowerBound || minSIRValue() < sir->lowerBound) {
            setMinSIRValue(sir->defaultMinimum);
            setMaxSIRValue(sir->defaultMaximum);
            d.setValue(keyForField(MinSIRValue), minSIRValue());
            d.setValue(keyForField(MaxSIRValue), maxSIRValue());
            d.synchronize();
        }
    }

    for (DoubleField f : {MinDownloadSpeed, MaxDownloadSpeed, MaxUploadSpeed, MinUploadSpeed, MinIperfTCPDownloadSpeed,
                          MaxIperfTCPDownloadSpeed, MaxIperfTCPUploadSpeed, MinIperfTCPUploadSpeed,
                          MinIperfUDPDownloadSpeed, MaxIperfUDPDownloadSpeed, MaxIperfUDPUploadSpeed,
                          MinIperfUDPUploadSpeed})
        loadDouble(*this, f);

    if (d.contains(keyForField(MaxIperfUDPJitter))) {
        double jitter = d.doubleForKey(keyForField(MaxIperfUDPJitter));
        if (const auto meta = ORAdvancedExportScale::metadataForVisualizationType(15)) {
            // A stored maximum of 0 or one above the scale's upper bound is replaced by the
            // default maximum. Unlike the SIR repair this changes memory only; the stored key
            // keeps its old value until saveSettings runs. Without metadata the value is taken as
            // read.
            if (jitter == 0 || jitter > meta->upperBound)
                jitter = meta->defaultMaximum;
        }
        setMaxIperfUDPJitter(jitter);
    }
    for (DoubleField f : {MinIperfUDPJitter, MaxTxRate, MinTxRate})
        loadDouble(*this, f);

    // A negative number is raised to 0 before the cast, because converting -1 to an unsigned
    // 64-bit type would give a huge value.
    if (d.contains(kLegendGradientTypeKey))
        legendGradientType_ = static_cast<quint64>(std::max<qint64>(0, d.integerForKey(kLegendGradientTypeKey)));
    loadDouble(*this, MinRSSIShowAP);
    if (d.contains(kHeatmapDetailsLevelKey)) {
        const qint64 level = d.integerForKey(kHeatmapDetailsLevelKey);
        // Levels 1 to 4 are accepted and anything else becomes 1, so a stored 0 or 5 both load as
        // 1.
        heatmapDetailsLevel_ = (level >= 1 && level <= 4) ? static_cast<quint64>(level) : 1;
    }
    if (d.contains(kHideAreasBelowMinimumKey))
        hideAreasBelowMinimum_ = d.boolForKey(kHideAreasBelowMinimumKey);
}

void ORAdvancedExportVisualizationSettings::saveSettings() const
{
    BriskenDefaults& d = BriskenDefaults::standard();
    // Fields still at their default are written too. After a save every key exists, and a later
    // load takes these values even if the defaults in the metadata have changed.
    for (int f = 0; f < DoubleFieldCount; ++f)
        d.setValue(keyForField(static_cast<DoubleField>(f)), values_[f]);
    d.setValue(kLegendGradientTypeKey, static_cast<qulonglong>(legendGradientType_));
    d.setValue(kHeatmapDetailsLevelKey, static_cast<qulonglong>(heatmapDetailsLevel_));
    d.setValue(kHideAreasBelowMinimumKey, hideAreasBelowMinimum_);
}

void ORAdvancedExportVisualizationSettings::resetSettings()
{
    // Covers the doubles that belong to no kind as well, such as MinRSSIShowAP. Stored keys stay
    // as they are, so a following applySettings brings saved values back.
    for (int f = 0; f < DoubleFieldCount; ++f)
        values_[f] = defaultValueForField(static_cast<DoubleField>(f));
    legendGradientType_ = 0;
    heatmapDetailsLevel_ = 1;
    hideAreasBelowMinimum_ = false;
}

void ORAdvancedExportVisualizationSettings::resetSettingsForVisualizationType(int kind)
{
    if (ORAdvancedExportScale::isGradientVisualizationType(kind)) {
        setDefaultHeatmapScaleForVisualizationType(kind);
        return;
    }
    // Kinds that are neither gradient nor coverage, such as 16, get -1 here and the call changes
    // nothing.
    const int coverage = coverageFieldForKind(kind);
    if (coverage >= 0)
        values_[coverage] = kCoverageDefault;
}

bool ORAdvancedExportVisualizationSettings::isDefaultSettingsForVisualizationType(int kind) const
{
    if (ORAdvancedExportScale::isGradientVisualizationType(kind))
        return isDefaultHeatmapScaleForVisualizationType(kind);
    const int coverage = coverageFieldForKind(kind);
    if (coverage >= 0)
        return values_[coverage] == kCoverageDefault;
    // A kind without settings in this record has nothing that could differ, so it counts as
    // default.
    return true;
}

bool ORAdvancedExportVisualizationSettings::isDefaultSettings() const
{
    for (int kind = 0; kind <= 15; ++kind) {
        // The gradient test must come first: the scale comparison answers false for a kind without
        // a pair, so coverage kinds 4, 6 and 7 would otherwise make the whole record look changed.
        if (ORAdvancedExportScale::isGradientVisualizationType(kind) && !isDefaultHeatmapScaleForVisualizationType(kind))
            return false;
    }
    return rssiForAPCountCoverage() == kCoverageDefault && rssiForFreqCoverage() == kCoverageDefault
        && rssiForModeCoverage() == kCoverageDefault && minRSSIShowAP() == kMinRSSIShowAPDefault
        && legendGradientType_ == 0 && heatmapDetailsLevel_ == 1 && !hideAreasBelowMinimum_;
}

bool ORAdvancedExportVisualizationSettings::setDefaultHeatmapScaleForVisualizationType(int kind)
{
    const KindFields f = fieldsForKind(kind);
    const auto meta = ORAdvancedExportScale::metadataForVisualizationType(kind);
    // Both lookups are checked before anything is written, so the pair changes together or not at
    // all.
    if (f.minField < 0 || !meta)
        return false;
    values_[f.minField] = meta->defaultMinimum;
    values_[f.maxField] = meta->defaultMaximum;
    return true;
}

bool ORAdvancedExportVisualizationSettings::isDefaultHeatmapScaleForVisualizationType(int kind) const
{
    const KindFields f = fieldsForKind(kind);
    const auto meta = ORAdvancedExportScale::metadataForVisualizationType(kind);
    // False here can also mean that there is nothing to compare, in contrast to
    // isDefaultSettingsForVisualizationType, which answers true for a kind without settings.
    if (f.minField < 0 || !meta)
        return false;
    // Exact comparison on purpose; a value that is not a number is never default.
    return values_[f.minField] == meta->defaultMinimum && values_[f.maxField] == meta->defaultMaximum;
}

bool ORAdvancedExportVisualizationSettings::minMaxForVisualizationType(int kind, double* minimum, double* maximum) const
{
    const KindFields f = fieldsForKind(kind);
    if (f.minField < 0)
        return false;
    // Either pointer may be null when the caller wants just one end. When the method returns
    // false, neither target has been written.
    if (minimum)
        *minimum = values_[f.minField];
    if (maximum)
        *maximum = values_[f.maxField];
    return true;
}

bool ORAdvancedExportVisualizationSettings::setMinMaxForVisualizationType(int kind, double minimum, double maximum)
{
    const KindFields f = fieldsForKind(kind);
    if (f.minField < 0)
        return false;
    // The pair is stored as given, with no check of its order or against the scale's bounds.
    values_[f.minField] = minimum;
    values_[f.maxField] = maximum;
    return true;
}
