#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "CSpeculationBase.h"
#include "EngineConversions.h"

// Stores what every calculation of the engine variants starts with: the frequency and its loss
// term, the distance law, the source height, the height of the plane predicted (which lets the
// chart adjust itself), and the running flag.
inline void StartCalculationSettings(CSpeculationBase& context, float z, float calcHeight, float frequencyMHz,
                                     float distanceFactorDb)
{
    context.frequency = frequencyMHz;
    context.distanceFactor = distanceFactorDb;
    context.frequencyLoss = 20.0f * std::log10(context.frequency) - 20.0f;
    context.sourceHeight = clampedFloor<int32_t>(z * 100.0f);
    context.SetHeightOfCalc(calcHeight);
    context.running.store(true, std::memory_order_relaxed);
}

// Runs work(0) ... work(count - 1) on one thread each and waits for all of them. Shares whose
// thread cannot be started stay undone; the ones running finish.
inline void RunWorkers(const char* caller, int64_t count, const std::function<void(int64_t)>& work)
{
    std::vector<std::thread> workers;
    workers.reserve(size_t(count > 0 ? count : 0));
    try {
        for (int64_t i = 0; i < count; ++i) workers.emplace_back(work, i);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "%s: cannot start a worker thread: %s\n", caller, e.what());
    }
    for (std::thread& t : workers) t.join();
}
