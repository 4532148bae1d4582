#pragma once
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// A cheap lower bound of std::log10: never above what std::log10 returns for the same argument,
// and at most about 0.0005 below it. A cell keeps the smallest loss any ray brings it, and most
// rays bring it more than it already holds; comparing their bound first spares the logarithm
// for those without changing which loss is kept.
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

private:
    static constexpr int kBits = 10;
    static constexpr size_t kSlots = size_t(1) << kBits;
    // Far more than the rounding of std::log10 and of the sum below, far less than anything a
    // loss in dB would notice.
    static constexpr double kMargin = 1e-9;
    // log10(2) rounded down, so that the exponent's share is never overstated for positive
    // exponents; negative exponents are covered by the margin (|exponent| <= 1074).
    static constexpr double kLog10Of2Below = 0.30102999566398114;

    struct Table {
        Table()
        {
            // The mantissa of slot k lies in [1 + k/N, 1 + (k+1)/N); its logarithm is at least
            // that of the slot's lower end.
            for (size_t k = 0; k < kSlots; ++k)
                slotFloor[k] = std::log10(1.0 + double(k) / double(kSlots)) - kMargin;
        }
        std::array<double, kSlots> slotFloor {};
    };
    static const Table& table()
    {
        static const Table t;
        return t;
    }
};
