#pragma once

#include <QString>
#include <array>
#include <memory>

// The good and critical thresholds of the seven troubleshooting kinds (16..22), kept in the user
// defaults one key per value. The noise pair runs the other way: less noise is better, so its good
// value lies below its critical value. Used by one thread at a time.
class ORAdvancedExportTroubleSettings {
public:
    enum Field {
        SnrGood,
        SnrCritical,
        SirGood,
        SirCritical,
        RssiGood,
        RssiCritical,
        RssiSecondaryGood,
        RssiSecondaryCritical,
        NoiseGood,
        NoiseCritical,
        DownSpeedGood,
        DownSpeedCritical,
        UpSpeedGood,
        UpSpeedCritical,
        FieldCount
    };

    // Every value 0, then the stored keys.
    ORAdvancedExportTroubleSettings();

    void applySettings();
    void saveSettings() const;
    void resetSettings();
    void resetSettingsForVisualizationType(int kind);
    bool isDefaultSettingsForVisualizationType(int kind) const;
    bool isDefaultSettings() const;

    // The critical and good value of a troubleshooting kind; false for every other kind.
    bool thresholdsForVisualizationType(int kind, double* critical, double* good) const;

    // The critical and good fields of a troubleshooting kind; false for every other kind.
    static bool fieldsForVisualizationType(int kind, Field* critical, Field* good);
    static const QString& keyForField(Field field);
    static double defaultValueForField(Field field);
    double value(Field field) const { return values_[field]; }
    void setValue(Field field, double value) { values_[field] = value; }

    double snrGood() const { return values_[SnrGood]; }
    void setSnrGood(double value) { values_[SnrGood] = value; }
    double snrCritical() const { return values_[SnrCritical]; }
    void setSnrCritical(double value) { values_[SnrCritical] = value; }
    double sirGood() const { return values_[SirGood]; }
    void setSirGood(double value) { values_[SirGood] = value; }
    double sirCritical() const { return values_[SirCritical]; }
    void setSirCritical(double value) { values_[SirCritical] = value; }
    double rssiGood() const { return values_[RssiGood]; }
    void setRssiGood(double value) { values_[RssiGood] = value; }
    double rssiCritical() const { return values_[RssiCritical]; }
    void setRssiCritical(double value) { values_[RssiCritical] = value; }
    double rssiSecondaryGood() const { return values_[RssiSecondaryGood]; }
    void setRssiSecondaryGood(double value) { values_[RssiSecondaryGood] = value; }
    double rssiSecondaryCritical() const { return values_[RssiSecondaryCritical]; }
    void setRssiSecondaryCritical(double value) { values_[RssiSecondaryCritical] = value; }
    double noiseGood() const { return values_[NoiseGood]; }
    void setNoiseGood(double value) { values_[NoiseGood] = value; }
    double noiseCritical() const { return values_[NoiseCritical]; }
    void setNoiseCritical(double value) { values_[NoiseCritical] = value; }
    double downSpeedGood() const { return values_[DownSpeedGood]; }
    void setDownSpeedGood(double value) { values_[DownSpeedGood] = value; }
    double downSpeedCritical() const { return values_[DownSpeedCritical]; }
    void setDownSpeedCritical(double value) { values_[DownSpeedCritical] = value; }
    double upSpeedGood() const { return values_[UpSpeedGood]; }
    void setUpSpeedGood(double value) { values_[UpSpeedGood] = value; }
    double upSpeedCritical() const { return values_[UpSpeedCritical]; }
    void setUpSpeedCritical(double value) { values_[UpSpeedCritical] = value; }

private:
    std::array<double, FieldCount> values_{};
};

using ORAdvancedExportTroubleSettingsPtr = std::shared_ptr<ORAdvancedExportTroubleSettings>;
