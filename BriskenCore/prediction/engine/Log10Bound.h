#pragma once
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Cheap bounds of std::log10: never on the wrong side of what std::log10 returns for the same
// argument, and at most about 0.0005 from it. A cell keeps the smallest loss any ray brings it,
// and most rays bring it more than it already holds; comparing their lower bound first spares
// the logarithm for those without changing which loss is kept. Likewise a path is beyond the
// ceiling or not, for most paths, whichever bound is used.
class Log10Bound {
public:
    static double below(double x)
    {
        const uint64_t bits = std::bit_cast<uint64_t>(x);
        const int64_t biased = int64_t((bits >> 52) & 0x7ff);
        // Zero, subnormals, negatives, infinities and not-a-number: no bound worth having.
        if (biased == 0 || biased == 0x7ff || (bits >> 63) != 0) return -std::numeric_limits<double>::infinity();
        const size_t slot = size_t((bits >> (52 - kBits)) & (kSlots - 1));
        return double(biased - 1023) * kLog10Of2Below + table().slotFloor[slot];
    }
    // The matching upper bound: never below std::log10, at most about 0.0005 above it.
    static double above(double x)
    {
        const uint64_t bits = std::bit_cast<uint64_t>(x);
        const int64_t biased = int64_t((bits >> 52) & 0x7ff);
        if (biased == 0 || biased == 0x7ff || (bits >> 63) != 0) return std::numeric_limits<double>::infinity();
        const size_t slot = size_t((bits >> (52 - kBits)) & (kSlots - 1));
        return double(biased - 1023) * kLog10Of2Above + table().slotCeiling[slot];
    }

private:
    static constexpr int kBits = 10;
    static constexpr size_t kSlots = size_t(1) << kBits;
    // Far more than the rounding of std::log10 and of the sum below, far less than anything a
    // loss in dB would notice.
    static constexpr double kMargin = 1e-9;
    // log10(2) rounded down and up, so that the exponent's share is never overstated (or
    // understated) for positive exponents; negative ones are covered by the margin.
    static constexpr double kLog10Of2Below = 0.30102999566398114;
    static constexpr double kLog10Of2Above = 0.30102999566398125;

    struct Table {
        Table()
        {
            // The mantissa of slot k lies in [1 + k/N, 1 + (k+1)/N); its logarithm lies between
            // those of the slot's two ends.
            for (size_t k = 0; k < kSlots; ++k) {
                slotFloor[k] = std::log10(1.0 + double(k) / double(kSlots)) - kMargin;
                slotCeiling[k] = std::log10(1.0 + double(k + 1) / double(kSlots)) + kMargin;
            }
        }
        std::array<double, kSlots> slotFloor {};
        std::array<double, kSlots> slotCeiling {};
    };
    static const Table& table()
    {
        static const Table t;
        return t;
    }
};
