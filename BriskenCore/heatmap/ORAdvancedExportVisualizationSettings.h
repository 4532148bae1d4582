/*
 * Keeps heat-map settings in memory as one array of doubles plus two integers and a flag. The
 * doubles can be reached by field index, by named accessor or by visualisation kind, and all three
 * ways lead to the same slots. applySettings fills the record from the user defaults, callers read
 * or change it, and saveSettings writes it back, so an unsaved change ends with the object.
 * Setters take values as given; range correction happens during loading, and for a few fields
 * only.
 */
#pragma once

#include <QString>
#include <array>
#include <memory>

// The user's heat-map settings: the data-scale pair of every gradient kind, the thresholds of the
// three coverage kinds, the weakest signal that still gets an access-point marker, the legend
// colour scheme, the detail level of planning maps and whether areas below the scale minimum stay
// uncoloured. Kept in the user defaults, one key per property named as the property.
//
// Every owner calls resetSettings() and then applySettings() before use, so that keys never saved
// take their defaults. A record is used by one thread at a time.
class ORAdvancedExportVisualizationSettings {
public:
    // The thirty doubles, in declaration order.
    enum DoubleField {
        // Each enumerator is an index into values_ and into the key table of keyForField, so a new
        // or moved entry must be changed in both places. Stored data is found by key text, not by
        // number, and is unaffected by reordering. Maximum comes first in the signal, SNR, noise
        // and SIR pairs, minimum first in the speed, rate and jitter pairs.
        MaxSignalValue,
        MinSignalValue,
        MaxSNRValue,
        MinSNRValue,
        MaxNoiseValue,
        MinNoiseValue,
        // Threshold of coverage kind 4; RssiForFreqCoverage and RssiForModeCoverage serve kinds 6
        // and 7.
        RssiForAPCountCoverage,
        // Belongs to no visualisation kind, so the per-kind reset and default test do not touch
        // it; resetSettings and isDefaultSettings do.
        MinRSSIShowAP,
        MaxSIRValue,
        MinSIRValue,
        RssiForFreqCoverage,
        RssiForModeCoverage,
        MaxSecondarySignalValue,
        MinSecondarySignalValue,
        MinDownloadSpeed,
        MaxDownloadSpeed,
        MinUploadSpeed,
        MaxUploadSpeed,
        MinTxRate,
        MaxTxRate,
        MinIperfTCPDownloadSpeed,
        MaxIperfTCPDownloadSpeed,
        MinIperfTCPUploadSpeed,
        MaxIperfTCPUploadSpeed,
        MinIperfUDPDownloadSpeed,
        MaxIperfUDPDownloadSpeed,
        MinIperfUDPUploadSpeed,
        MaxIperfUDPUploadSpeed,
        MinIperfUDPJitter,
        MaxIperfUDPJitter,
        // Not a field but the array size and loop limit. Passing it to value() or setValue() would
        // index one past the end.
        DoubleFieldCount
    };

    // Detail level 1, every other field 0, then the stored keys.
    ORAdvancedExportVisualizationSettings();

    // Fields whose key is absent keep their current value. Besides reading, the call can write:
    // SIR limits below the scale's lower bound are replaced by defaults and stored at once.
    void applySettings();
    // Writes all thirty doubles, the two integers and the flag. No synchronisation is forced.
    void saveSettings() const;
    // Works in memory only and leaves the stored keys alone until saveSettings is called.
    void resetSettings();
    // Resets the scale pair of a gradient kind or the single threshold of a coverage kind, and
    // does nothing for other kinds. The legend type, detail level and hide flag are shared by all
    // kinds and stay unchanged.
    void resetSettingsForVisualizationType(int kind);
    bool isDefaultSettingsForVisualizationType(int kind) const;
    // Compares every field, including those without a kind. Equality is exact, so a minimum moved
    // by 0.1 is enough for false.
    bool isDefaultSettings() const;
    // Returns false and changes nothing when the kind has no pair or no scale metadata.
    bool setDefaultHeatmapScaleForVisualizationType(int kind);
    bool isDefaultHeatmapScaleForVisualizationType(int kind) const;

    // The pair of a gradient kind (0..15); false for every other kind.
    bool minMaxForVisualizationType(int kind, double* minimum, double* maximum) const;
    // Changes both ends in one call, or neither when it returns false.
    bool setMinMaxForVisualizationType(int kind, double minimum, double maximum);

    // The reference points into a table that lives until the program ends, so callers may hold on
    // to it.
    static const QString& keyForField(DoubleField field);
    // Reads constants and scale metadata, not this record or the user defaults, and can therefore
    // be called without an instance.
    static double defaultValueForField(DoubleField field);
    // The index is not checked; the caller must pass a real field, below DoubleFieldCount.
    double value(DoubleField field) const { return values_[field]; }
    void setValue(DoubleField field, double value) { values_[field] = value; }

    // The named accessors from here on are shorthand for value() and setValue() with a fixed
    // field, so a change through one form is seen at once through the other.
    double maxSignalValue() const { return values_[MaxSignalValue]; }
    void setMaxSignalValue(double value) { values_[MaxSignalValue] = value; }
    double minSignalValue() const { return values_[MinSignalValue]; }
    void setMinSignalValue(double value) { values_[MinSignalValue] = value; }
    double maxSNRValue() const { return values_[MaxSNRValue]; }
    void setMaxSNRValue(double value) { values_[MaxSNRValue] = value; }
    double minSNRValue() const { return values_[MinSNRValue]; }
    void setMinSNRValue(double value) { values_[MinSNRValue] = value; }
    double maxNoiseValue() const { return values_[MaxNoiseValue]; }
    void setMaxNoiseValue(double value) { values_[MaxNoiseValue] = value; }
    double minNoiseValue() const { return values_[MinNoiseValue]; }
    void setMinNoiseValue(double value) { values_[MinNoiseValue] = value; }
    double rssiForAPCountCoverage() const { return values_[RssiForAPCountCoverage]; }
    void setRssiForAPCountCoverage(double value) { values_[RssiForAPCountCoverage] = value; }
    double minRSSIShowAP() const { return values_[MinRSSIShowAP]; }
    void setMinRSSIShowAP(double value) { values_[MinRSSIShowAP] = value; }
    double maxSIRValue() const { return values_[MaxSIRValue]; }
    // A value below the SIR scale's lower bound is accepted here, but once saved it causes both
    // SIR limits to return to their defaults at the next load.
    void setMaxSIRValue(double value) { values_[MaxSIRValue] = value; }
    double minSIRValue() const { return values_[MinSIRValue]; }
    void setMinSIRValue(double value) { values_[MinSIRValue] = value; }
    double rssiForFreqCoverage() const { return values_[RssiForFreqCoverage]; }
    void setRssiForFreqCoverage(double value) { values_[RssiForFreqCoverage] = value; }
    double rssiForModeCoverage() const { return values_[RssiForModeCoverage]; }
    void setRssiForModeCoverage(double value) { values_[RssiForModeCoverage] = value; }
    double maxSecondarySignalValue() const { return values_[MaxSecondarySignalValue]; }
    void setMaxSecondarySignalValue(double value) { values_[MaxSecondarySignalValue] = value; }
    double minSecondarySignalValue() const { return values_[MinSecondarySignalValue]; }
    void setMinSecondarySignalValue(double value) { values_[MinSecondarySignalValue] = value; }
    double minDownloadSpeed() const { return values_[MinDownloadSpeed]; }
    void setMinDownloadSpeed(double value) { values_[MinDownloadSpeed] = value; }
    double maxDownloadSpeed() const { return values_[MaxDownloadSpeed]; }
    void setMaxDownloadSpeed(double value) { values_[MaxDownloadSpeed] = value; }
    double minUploadSpeed() const { return values_[MinUploadSpeed]; }
    void setMinUploadSpeed(double value) { values_[MinUploadSpeed] = value; }
    double maxUploadSpeed() const { return values_[MaxUploadSpeed]; }
    void setMaxUploadSpeed(double value) { values_[MaxUploadSpeed] = value; }
    double minTxRate() const { return values_[MinTxRate]; }
    void setMinTxRate(double value) { values_[MinTxRate] = value; }
    double maxTxRate() const { return values_[MaxTxRate]; }
    void setMaxTxRate(double value) { values_[MaxTxRate] = value; }
    double minIperfTCPDownloadSpeed() const { return values_[MinIperfTCPDownloadSpeed]; }
    void setMinIperfTCPDownloadSpeed(double value) { values_[MinIperfTCPDownloadSpeed] = value; }
    double maxIperfTCPDownloadSpeed() const { return values_[MaxIperfTCPDownloadSpeed]; }
    void setMaxIperfTCPDownloadSpeed(double value) { values_[MaxIperfTCPDownloadSpeed] = value; }
    double minIperfTCPUploadSpeed() const { return values_[MinIperfTCPUploadSpeed]; }
    void setMinIperfTCPUploadSpeed(double value) { values_[MinIperfTCPUploadSpeed] = value; }
    double maxIperfTCPUploadSpeed() const { return values_[MaxIperfTCPUploadSpeed]; }
    void setMaxIperfTCPUploadSpeed(double value) { values_[MaxIperfTCPUploadSpeed] = value; }
    double minIperfUDPDownloadSpeed() const { return values_[MinIperfUDPDownloadSpeed]; }
    void setMinIperfUDPDownloadSpeed(double value) { values_[MinIperfUDPDownloadSpeed] = value; }
    double maxIperfUDPDownloadSpeed() const { return values_[MaxIperfUDPDownloadSpeed]; }
    void setMaxIperfUDPDownloadSpeed(double value) { values_[MaxIperfUDPDownloadSpeed] = value; }
    double minIperfUDPUploadSpeed() const { return values_[MinIperfUDPUploadSpeed]; }
    void setMinIperfUDPUploadSpeed(double value) { values_[MinIperfUDPUploadSpeed] = value; }
    double maxIperfUDPUploadSpeed() const { return values_[MaxIperfUDPUploadSpeed]; }
    void setMaxIperfUDPUploadSpeed(double value) { values_[MaxIperfUDPUploadSpeed] = value; }
    double minIperfUDPJitter() const { return values_[MinIperfUDPJitter]; }
    void setMinIperfUDPJitter(double value) { values_[MinIperfUDPJitter] = value; }
    double maxIperfUDPJitter() const { return values_[MaxIperfUDPJitter]; }
    // A maximum of 0 does not survive a save and reload: loading turns it into the default maximum
    // when the scale metadata is available.
    void setMaxIperfUDPJitter(double value) { values_[MaxIperfUDPJitter] = value; }

    quint64 legendGradientType() const { return legendGradientType_; }
    // The full unsigned range is accepted here, while loading reads a signed number and raises
    // negative ones to 0.
    void setLegendGradientType(quint64 value) { legendGradientType_ = value; }
    quint64 heatmapDetailsLevel() const { return heatmapDetailsLevel_; }
    // Not limited to 1 to 4 here. A level of 7 would be kept and saved, then come back as 1 from
    // the next applySettings.
    void setHeatmapDetailsLevel(quint64 value) { heatmapDetailsLevel_ = value; }
    bool hideAreasBelowMinimum() const { return hideAreasBelowMinimum_; }
    void setHideAreasBelowMinimum(bool value) { hideAreasBelowMinimum_ = value; }

private:
    // The empty braces set every slot to 0. They are needed because loading skips absent keys, and
    // without them such slots would hold indeterminate values after construction.
    std::array<double, DoubleFieldCount> values_{};
    // The initial values of this field and the two below match those resetSettings assigns and
    // isDefaultSettings expects, so a change must be made in all three places.
    quint64 legendGradientType_ = 0;
    quint64 heatmapDetailsLevel_ = 1;
    bool hideAreasBelowMinimum_ = false;
};

using ORAdvancedExportVisualizationSettingsPtr = std::shared_ptr<ORAdvancedExportVisualizationSettings>;
