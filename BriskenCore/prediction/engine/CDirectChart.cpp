/*
 * Resamples antenna patterns into two cuts and reads attenuation from them by direction. Each
 * successful load fills its entries first and then refreshes the limit that Gain relies on. Gain
 * turns a direction into the antenna's own frame, takes one entry from each cut and adds their
 * rises above entry 0, which stands for the main direction.
 */
#include "CDirectChart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Built-in pattern: 36 sectors of 10 degrees, the same table for both cuts.
const float kDefaultPattern[36] = {
    -5.0f,  -4.83f, -2.33f, 0.0f,   3.33f,  3.33f,  30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 30.03f,
    30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 30.03f,
    30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 30.03f, 3.33f,  3.33f,  0.0f,   -2.33f, -4.83f, -5.0f,
};

double wrapTwoPi(double a)
{
    // fmod keeps the sign, so -90 degrees stays negative until the next step lifts it to 270. For
    // a tiny negative angle that sum can round to a full turn, hence the last test.
    a = std::fmod(a, kTwoPi);
    if (a < 0.0) a += kTwoPi;
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

size_t entryIndex(double angle, size_t n)
{
    const double raw = std::floor(angle / (kTwoPi / double(n)));
    size_t i = raw <= 0.0 ? 0 : static_cast<size_t>(raw);
    // An angle just below a full turn can divide out to n itself; this puts it on the last entry.
    if (i >= n) i = (i - 1) % n;
    return i;
}

} // namespace

CDirectChart::CDirectChart() : horizontal(kEntries), vertical(kEntries) {}

void CDirectChart::fillCut(std::vector<TSectorChart>& cut, const float* values, int32_t n)
{
    const double sector = kTwoPi / double(n);
    double angle = 0.0;
    const size_t size = cut.size();
    for (size_t i = 0; i < size; ++i) {
        // The running sum is what places entries that fall on a sector boundary.
        angle += kPi / 180.0;
        cut[i].angle = angle;
        // Entry i stands at i + 1 degrees: with 36 samples, entry 14 is at 15 degrees and takes
        // sample 1. The last entry is at a full turn, which would give n, so it is set to the last
        // sample.
        int64_t k = static_cast<int64_t>(std::floor(angle / sector));
        if (i + 1 == size || k >= n) k = n - 1;
        if (k < 0) k = 0;
        cut[i].value = static_cast<double>(values[k]);
    }
}

bool CDirectChart::CalcRadian(bool isHorizontal, float angleDegrees, const float* values, int32_t n)
{
    if (n < 1 || !values) return false;
    const float radians = static_cast<float>(double(angleDegrees) * kPi / 180.0);
    if (isHorizontal) {
        fillCut(horizontal, values, n);
        azimuth = radians;
    } else {
        fillCut(vertical, values, n);
        tilt = radians;
    }
    // One cut is enough to mark the chart as loaded; the other cut and its angle stay as they
    // were.
    noChart = false;
    refreshLimit();
    return true;
}

void CDirectChart::SetChart(float azimuthDegrees, float tiltDegrees, float scale)
{
    if (azimuthDegrees >= 360.0f || tiltDegrees >= 360.0f) return;
    fillCut(horizontal, kDefaultPattern, 36);
    fillCut(vertical, kDefaultPattern, 36);
    azimuth = static_cast<float>(double(azimuthDegrees) * kPi / 180.0);
    tilt = static_cast<float>(double(tiltDegrees) * kPi / 180.0);
    noChart = false;
    // The scale reaches the vertical cut alone, and the limit must be taken after it.
    for (TSectorChart& e : vertical) e.value *= scale;
    refreshLimit();
}

void CDirectChart::Adjust()
{
    // Starting from 0 keeps offset at 0 when no value is negative. The entries themselves are not
    // shifted.
    double lowest = 0.0;
    for (const TSectorChart& e : horizontal) lowest = std::min(lowest, e.value);
    for (const TSectorChart& e : vertical) lowest = std::min(lowest, e.value);
    offset = std::fabs(lowest);
    refreshLimit();
}

void CDirectChart::refreshLimit()
{
    limit = 0.0;
    if (!horizontal.empty())
        for (const TSectorChart& e : horizontal) limit = std::max(limit, e.value - horizontal[0].value);
    if (!vertical.empty())
        for (const TSectorChart& e : vertical) limit = std::max(limit, e.value - vertical[0].value);
}

float CDirectChart::Gain(int64_t dx, int64_t dy, int64_t dz) const
{
    if (horizontal.empty() || vertical.empty()) return 0.0f;
    if (dx == 0 && dy == 0 && dz == 0) dx = 1;
    const double a = azimuth;
    // u runs along the azimuth and v across it; the tilt then turns u and dz into w1 (forward) and
    // w3 (the antenna's up).
    const double u = double(dx) * std::cos(a) + double(dy) * std::sin(a);
    const double v = -double(dx) * std::sin(a) + double(dy) * std::cos(a);
    const float sinT = std::sin(tilt);
    const float cosT = std::cos(tilt);
    const double w1 = cosT * u - sinT * double(dz);
    const double w3 = sinT * u + cosT * double(dz);

    // Straight up or down the bearing has no meaning; the vertical cut alone speaks there.
    const bool plumb = v == 0.0 && w1 == 0.0;
    // Straight ahead atan2 gives 90 degrees, so taking off a quarter turn lands on entry 0.
    const double h = plumb ? 0.0 : wrapTwoPi(wrapTwoPi(std::atan2(w1, v)) - kPi / 2.0);
    const double e = wrapTwoPi(std::atan2(std::sqrt(v * v + w1 * w1), w3) - kPi / 2.0);

    // Each cut gives the attenuation of its plane relative to the main direction; off both planes
    // the two add up, but never beyond the deepest attenuation the pattern states (its
    // front-to-back ratio for a directional antenna), so the back stays the back whatever the
    // elevation.
    const double h0 = horizontal[0].value;
    const double v0 = vertical[0].value;
    const double acrossH = horizontal[entryIndex(h, horizontal.size())].value - h0;
    const double acrossV = vertical[entryIndex(e, vertical.size())].value - v0;
    // For the built-in pattern at scale 1 the limit is 30.03 + 5 = 35.03: straight ahead gives -5,
    // straight behind -5 + 35.03 = 30.03.
    return static_cast<float>(std::min(h0, v0) + std::min(acrossH + acrossV, limit));
}

size_t CDirectChart::Inc(const std::vector<TSectorChart>& cut, size_t index)
{
    if (cut.empty()) return 0;
    return index + 1 >= cut.size() ? 0 : index + 1;
}

size_t CDirectChart::Dec(const std::vector<TSectorChart>& cut, size_t index)
{
    if (cut.empty()) return 0;
    return index == 0 ? cut.size() - 1 : index - 1;
}
