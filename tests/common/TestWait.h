#pragma once

// How long a test waits for something it expects. Tests run on slow, shared machines under the
// sanitizers, where an export or a heat map that takes a second on a desk can take a minute, so a
// wait never stands for a measurement: it waits for its event and gives up only after a ceiling
// far above any honest duration. A test that truly hangs is stopped by ctest's per-test timeout
// (tests/CMakeLists.txt), which lies above this ceiling so that a missed event is reported by the
// test itself, with its name. Plain C++: the engine's tests, which stand without Qt, use it too.

#include <chrono>
#include <thread>

namespace brisken_test {

inline constexpr std::chrono::minutes kEventCeiling { 10 };

// Waits until condition() holds, looking every millisecond; false when the ceiling passed first.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds ceiling = kEventCeiling)
{
    const auto end = std::chrono::steady_clock::now() + ceiling;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}
