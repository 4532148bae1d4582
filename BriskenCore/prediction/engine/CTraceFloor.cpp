/*
 * Builds the chain of floors between source and target and answers lookups in it. Init must run
 * first, as the lookups and SkipOrCalc read the path it leaves.
 */
#include "CTraceFloor.h"

#include <cstdlib>

#include "CFloor.h"
#include "CSpeculationBase.h"

// Adds up the height crossed on each floor. With floors 300 high, going up from 100 to 150 on the
// next floor gives 200 + 150 = 350; going down gives 100 + 150 and a distance of -250. On a single
// floor the distance is negative when the plane lies below the source, while path entries hold
// absolute values.
bool CTraceFloor::Init(int32_t sourceFloor, int32_t targetFloor, int64_t calcHeight, int64_t sourceHeight)
{
    source = sourceFloor;
    target = targetFloor;
    distance = 0;
    path.clear();
    const int32_t dir = targetFloor >= sourceFloor ? 1 : -1;
    int64_t sum = 0;
    for (int32_t i = sourceFloor;; i += dir) {
        CFloor* floor = owner_ ? owner_->floorAt(i) : nullptr;
        if (!floor) return false;
        int64_t share;
        if (i == sourceFloor) {
            if (targetFloor > sourceFloor)
                share = floor->floorHeight - sourceHeight;
            else if (targetFloor < sourceFloor)
                share = sourceHeight;
            else
                share = calcHeight - sourceHeight;
        } else if (i == targetFloor) {
            share = targetFloor > sourceFloor ? calcHeight : floor->floorHeight - calcHeight;
        } else {
            share = floor->floorHeight;
        }
        sum += share;
        path.push_back(SInfoFloor{floor, std::llabs(sum)});
        if (i == targetFloor) break;
    }
    distance = targetFloor < sourceFloor ? -sum : sum;
    return true;
}

const SInfoFloor* CTraceFloor::GetInfo(size_t i) const
{
    return i < path.size() ? &path[i] : nullptr;
}

const SInfoFloor* CTraceFloor::GetInfoByFloor(int32_t floorIndex) const
{
    for (const SInfoFloor& info : path) {
        if (info.floor && info.floor->index == floorIndex) return &info;
    }
    return nullptr;
}

CFloor* CTraceFloor::GetFloor(size_t i) const
{
    return i < path.size() ? path[i].floor : nullptr;
}

bool CTraceFloor::SkipOrCalc(double value) const
{
    // A path within one floor is never skipped, whatever the value.
    if (path.size() == 1) return false;
    return value < 0.0;
}
