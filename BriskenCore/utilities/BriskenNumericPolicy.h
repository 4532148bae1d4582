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

// Two measurement points of one path closer than this (metres) measure one place twice: the path
// keeps the first, and a click that near to a measured point is on that point.
inline constexpr double kPointSpacing = 0.01;
// How far a stored point may fall short of the spacing: metres worked out from map pixels carry
// rounding, and a point placed one spacing from another must still be taken.
inline constexpr double kPointSpacingSlack = 0.0001;
// A click this many map-image pixels from a measured point (or within kPointSpacing of it) is on
// that point: on a coarse plan a centimetre is less than a pixel, and the marker is wider.
inline constexpr double kPointClickRadius = 5.0;

} // namespace BriskenNumeric
