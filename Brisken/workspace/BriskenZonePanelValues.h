#pragma once

#include <QList>

// The numbers of the zone and slab panel: what a typed value is stored as, and what a stored
// value is shown as, in metres or feet. Heights and thicknesses are stored in metres, absorption
// in eighths of dB per metre, reflection as a fraction.
namespace BriskenZonePanelValues {

inline constexpr double kFeetPerMetre = 3.2808399;
inline constexpr double kInchesPerMetre = 39.3701;

// Typed values to stored ones, clamped to the limits (the field then shows the clamped value).
double zoneHeightFromDisplay(double shown, bool metric);   // 1 to 1000 m
double slabThicknessFromDisplay(double shown, bool metric); // 0.1 to 3 m
double absorptionFromDisplay(double shown, bool metric);   // dB/m or dB/in; 0 to 15 stored
double reflectionFromDisplay(double percent);              // 0 to 1 in steps of 0.001

double lengthForDisplay(double metres, bool metric);
double absorptionForDisplay(double stored, bool metric);
// The whole percentage, rounded half away from zero; negative for a negative (unset) value.
int reflectionForDisplay(double stored);

// A material a slab may be made of, in stored units.
struct Preset {
    int id = 0;
    double absorption = 0;
    double reflection = 0;
};
// The first preset within the tolerances of both values, or 0 (custom).
int matchingPreset(const QList<Preset>& presets, double absorption, double reflection, bool metric);

}
