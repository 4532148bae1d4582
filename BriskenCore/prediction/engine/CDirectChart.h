#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TSectorChart.h"

// The antenna pattern of a context's source: a horizontal and a vertical cut of 360 one-degree
// entries, with the antenna's azimuth and tilt. Values are dB of attenuation.
class CDirectChart {
public:
    static constexpr int kEntries = 360;

    CDirectChart();

    // Loads one cut from n samples spread evenly over 360 degrees. Rejects n < 1.
    bool CalcRadian(bool horizontal, float angleDegrees, const float* values, int32_t n);
    // Loads the built-in pattern into both cuts; ignored when either angle is 360 or more.
    void SetChart(float azimuthDegrees, float tiltDegrees, float scale);
    void Adjust();
    void Clear() { noChart = true; }
    // Attenuation in dB towards the direction (dx, dy, dz) in cm from the source.
    float Gain(int64_t dx, int64_t dy, int64_t dz) const;
    static size_t Inc(const std::vector<TSectorChart>& cut, size_t index);
    static size_t Dec(const std::vector<TSectorChart>& cut, size_t index);

    std::vector<TSectorChart> horizontal;
    std::vector<TSectorChart> vertical;
    bool noChart = true;
    float azimuth = 0.0f;
    float tilt = 0.0f;
    double offset = 0.0;
    // The deepest attenuation either cut states relative to its main direction, in dB: how far
    // the two cuts' attenuations may add up off both planes. Refreshed by every load and Adjust.
    double limit = 0.0;

private:
    void refreshLimit();
    static void fillCut(std::vector<TSectorChart>& cut, const float* values, int32_t n);
};
