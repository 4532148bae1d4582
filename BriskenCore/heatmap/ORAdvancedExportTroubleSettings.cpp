/*
 * Holds a critical and a good threshold for each troubleshooting kind and keeps them in the
 * program's defaults store. Values are loaded on construction, changed in memory, and reach the
 * store only through saveSettings. Methods that take a kind first translate it to its two fields
 * through one shared switch, so a kind outside 16..22 is handled alike: nothing is changed or
 * handed out.
 */
#include "ORAdvancedExportTroubleSettings.h"

#include "BriskenDefaults.h"

namespace {

using Trouble = ORAdvancedExportTroubleSettings;

// Critical and good field of kinds 16..22.
bool fieldsForKind(int kind, Trouble::Field* critical, Trouble::Field* good)
{
    // Both pointers are written without a check, so they must not be null; for other kinds they
    // are left untouched.
    switch (kind) {
    case 16: *critical = Trouble::SnrCritical; *good = Trouble::SnrGood; return true;
    case 17: *critical = Trouble::RssiCritical; *good = Trouble::RssiGood; return true;
    case 18: *critical = Trouble::NoiseCritical; *good = Trouble::NoiseGood; return true;
    case 19: *critical = Trouble::SirCritical; *good = Trouble::SirGood; return true;
    case 20: *critical = Trouble::RssiSecondaryCritical; *good = Trouble::RssiSecondaryGood; return true;
    case 21: *critical = Trouble::DownSpeedCritical; *good = Trouble::DownSpeedGood; return true;
    case 22: *critical = Trouble::UpSpeedCritical; *good = Trouble::UpSpeedGood; return true;
    default: return false;
    }
}

// The order in which the keys are read and written.
constexpr Trouble::Field kStoreOrder[] = {Trouble::SirGood, Trouble::SirCritical, Trouble::SnrGood, Trouble::SnrCritical,
    Trouble::RssiGood, Trouble::RssiCritical, Trouble::RssiSecondaryGood, Trouble::RssiSecondaryCritical,
    Trouble::NoiseGood, Trouble::NoiseCritical, Trouble::DownSpeedGood, Trouble::DownSpeedCritical,
    Trouble::UpSpeedGood, Trouble::UpSpeedCritical};

}

const QString& ORAdvancedExportTroubleSettings::keyForField(Field field)
{
    // Indexed by Field, so the entries must stand in the enum's order, which differs from
    // kStoreOrder. The array is static, which keeps the returned reference valid after the call.
    static const QString keys[FieldCount] = {
        QStringLiteral("troubleSNRGood"),
        QStringLiteral("troubleSNRCritical"),
        QStringLiteral("troubleSIRGood"),
        QStringLiteral("troubleSIRCritical"),
        QStringLiteral("troubleRSSIGood"),
        QStringLiteral("troubleRSSICritical"),
        QStringLiteral("troubleRSSISecondaryGood"),
        QStringLiteral("troubleRSSISecondaryCritical"),
        QStringLiteral("troubleNoiseGood"),
        QStringLiteral("troubleNoiseCritical"),
        QStringLiteral("troubleDownSpeedGood"),
        QStringLiteral("troubleDownSpeedCritical"),
        QStringLiteral("troubleUpSpeedGood"),
        QStringLiteral("troubleUpSpeedCritical")
    };
    return keys[field];
}

double ORAdvancedExportTroubleSettings::defaultValueForField(Field field)
{
    // Same order as the keys. Good is not always the larger number: for noise, good is -90 and
    // critical is -50.
    static const double defaults[FieldCount] = {30, 10, 30, 10, -40, -70, -40, -70, -90, -50, 10000000, 1000000, 5000000, 1000000};
    return defaults[field];
}

ORAdvancedExportTroubleSettings::ORAdvancedExportTroubleSettings()
{
    applySettings();
}

void ORAdvancedExportTroubleSettings::applySettings()
{
    const BriskenDefaults& d = BriskenDefaults::standard();
    for (Field f : kStoreOrder) {
        // A field whose key is absent keeps its present value; loading again does not bring it
        // back to the default.
        if (d.contains(keyForField(f)))
            values_[f] = d.doubleForKey(keyForField(f));
    }
}

void ORAdvancedExportTroubleSettings::saveSettings() const
{
    // Fields still at their defaults are written too, so later loads find a stored number for them
    // as well.
    BriskenDefaults& d = BriskenDefaults::standard();
    for (Field f : kStoreOrder)
        d.setValue(keyForField(f), values_[f]);
}

void ORAdvancedExportTroubleSettings::resetSettings()
{
    // Changes memory only. The stored numbers remain until saveSettings, and applySettings before
    // that would bring them back.
    for (int f = 0; f < FieldCount; ++f)
        values_[f] = defaultValueForField(static_cast<Field>(f));
}

void ORAdvancedExportTroubleSettings::resetSettingsForVisualizationType(int kind)
{
    Field critical, good;
    if (!fieldsForKind(kind, &critical, &good))
        return;
    values_[critical] = defaultValueForField(critical);
    values_[good] = defaultValueForField(good);
}

bool ORAdvancedExportTroubleSettings::isDefaultSettingsForVisualizationType(int kind) const
{
    Field critical, good;
    // A kind without thresholds has nothing that could differ, so it counts as default.
    if (!fieldsForKind(kind, &critical, &good))
        return true;
    // Exact comparison holds after a reset, because the reset copies these same table numbers.
    return values_[critical] == defaultValueForField(critical) && values_[good] == defaultValueForField(good);
}

bool ORAdvancedExportTroubleSettings::isDefaultSettings() const
{
    for (int f = 0; f < FieldCount; ++f) {
        if (values_[f] != defaultValueForField(static_cast<Field>(f)))
            return false;
    }
    return true;
}

bool ORAdvancedExportTroubleSettings::fieldsForVisualizationType(int kind, Field* critical, Field* good)
{
    return fieldsForKind(kind, critical, good);
}

bool ORAdvancedExportTroubleSettings::thresholdsForVisualizationType(int kind, double* critical, double* good) const
{
    // Either output may be null when the caller wants just one threshold. Kind 18 at its defaults
    // gives critical -50 and good -90.
    Field c, g;
    if (!fieldsForKind(kind, &c, &g))
        return false;
    if (critical)
        *critical = values_[c];
    if (good)
        *good = values_[g];
    return true;
}
