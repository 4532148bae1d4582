#pragma once
#include <cstdint>

class CFloor;

// One step of a vertical path: the floor passed through and the absolute vertical distance (cm)
// from the source to the far side of that floor's share of the path.
struct SInfoFloor {
    CFloor* floor = nullptr;
    int64_t height = 0;
};
