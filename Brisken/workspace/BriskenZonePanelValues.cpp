/*
 * Converts between what the zone and slab panel shows and what is stored. Typed numbers are first
 * scaled to stored units and then limited, so the limits hold whichever unit is shown.
 */
#include "BriskenZonePanelValues.h"

#include "utilities/BriskenFormatting.h"

#include <algorithm>
#include <cmath>

namespace BriskenZonePanelValues {

namespace {

double toMetres(double shown, bool metric) { return metric ? shown : shown / kFeetPerMetre; }

}

double zoneHeightFromDisplay(double shown, bool metric) { return std::clamp(toMetres(shown, metric), 1.0, 1000.0); }

double slabThicknessFromDisplay(double shown, bool metric) { return std::clamp(toMetres(shown, metric), 0.1, 3.0); }

double absorptionFromDisplay(double shown, bool metric)
{
    // 2 dB/in is 78.74 dB/m and is stored as 9.84; 8 dB/m is stored as 1.
    return validatedAbsorbtion(shown * 0.125 * (metric ? 1.0 : kInchesPerMetre));
}

double reflectionFromDisplay(double percent) { return validatedReflection(percent / 100.0); }

double lengthForDisplay(double metres, bool metric) { return metric ? metres : metres * kFeetPerMetre; }

double absorptionForDisplay(double stored, bool metric) { return metric ? stored * 8.0 : stored * 8.0 / kInchesPerMetre; }

int reflectionForDisplay(double stored)
{
    // Without this, a small negative such as -0.004 would round to 0 and look like a set value.
    if (stored < 0)
        return -1;
    return int(std::round(stored * 100.0));
}

int matchingPreset(const QList<Preset>& presets, double absorption, double reflection, bool metric)
{
    const double absorptionTolerance = metric ? 0.01 : 0.032808399;
    for (const Preset& preset : presets) {
        // Both differences are taken in stored units; `metric` only picks the absorption
        // tolerance.
        if (std::abs(preset.absorption - absorption) < absorptionTolerance && std::abs(preset.reflection - reflection) < 0.01)
            return preset.id;
    }
    return 0;
}

}
