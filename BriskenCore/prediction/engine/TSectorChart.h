#pragma once

// One entry of an antenna pattern cut: angle in radians, attenuation in dB.
struct TSectorChart {
    double angle = 0.0;
    double value = 0.0;
};
