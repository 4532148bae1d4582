#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SInfoFloor.h"

class CSpeculationBase;
class CFloor;

// The vertical path of one calculation: the floors from the source's to the target's, in order,
// each with the accumulated vertical distance at its far side.
class CTraceFloor {
public:
    explicit CTraceFloor(CSpeculationBase* owner = nullptr) : owner_(owner) {}

    // Rebuilds the path. Heights in cm above the respective floor. False when a floor on the way
    // does not exist; the path then holds what was built up to it.
    bool Init(int32_t sourceFloor, int32_t targetFloor, int64_t calcHeight, int64_t sourceHeight);
    const SInfoFloor* GetInfo(size_t i) const;
    const SInfoFloor* GetInfoByFloor(int32_t floorIndex) const;
    CFloor* GetFloor(size_t i) const;
    bool SkipOrCalc(double value) const;

    void setOwner(CSpeculationBase* owner) { owner_ = owner; }

    int32_t source = 0;
    int32_t target = 0;
    int64_t distance = 0;
    std::vector<SInfoFloor> path;

private:
    CSpeculationBase* owner_ = nullptr;
};
