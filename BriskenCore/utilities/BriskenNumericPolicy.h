#pragma once

// The few numbers that decide when two values count as one, in one place, so that every rule
// that compares places, values or signals agrees with the others.
namespace BriskenNumeric {

// Two coordinates closer than this (in the units of their space: metres, pixels or view points)
// stand for one place; the same slack absorbs rounding in lengths and sizes.
inline constexpr double kSamePlace = 1e-7;

// Values, cross products and lengths smaller than this in magnitude count as zero: the comparison
// of interpolated values and the tests for parallel or coincident curves.
inline constexpr double kNearZero = 1e-8;

// The signal floor in dBm: a network that is not heard, and the lowest value a signal-like field
// (signal, noise, interference) takes.
inline constexpr double kSignalFloorDbm = -96.0;

} // namespace BriskenNumeric
