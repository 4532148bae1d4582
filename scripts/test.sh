#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then
# builds the threaded parts again with ThreadSanitizer and runs their tests there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BRISKEN_TEST_BUILD:-build-test}
tsan_build=${BRISKEN_TSAN_BUILD:-build-tsan}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp}
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISKEN_SANITIZE=address,undefined -DBRISKEN_BENCH=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The engine's worker threads and the snapshot's locking are checked under ThreadSanitizer too.
cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISKEN_SANITIZE=thread -DBRISKEN_BENCH=OFF
cmake --build "$tsan_build" -j "$jobs" --target tests_prediction_engine tests_model
ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" -L prediction
ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" -R '^SnapshotStress'
