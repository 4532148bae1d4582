#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once,
# each program in a few shards of shuffled order (tests/CMakeLists.txt); then builds the threaded
# parts again with ThreadSanitizer and runs their tests there.
set -euo pipefail
cd "$(dirname "$0")/.."
# Both builds lie outside the source tree, as packagers' and many IDEs' builds do, so that every
# test shows that nothing is found by looking around the test program or by the folder a test runs
# in (tests/common/TestSupport.h). One folder each per checkout, kept between runs for the compiler
# cache and Ninja. `build-test` in the source tree is a link to the first, so that the README's
# commands (ctest --test-dir build-test, build-test/tests/<program>) reach it; a real folder of that
# name, configured by hand, is used where it is.
build_home=${XDG_CACHE_HOME:-$HOME/.cache}/brisken
checkout_id=$(pwd | md5sum | cut -c1-12)
if [ -n "${BRISKEN_TEST_BUILD:-}" ]; then
  build=$BRISKEN_TEST_BUILD
elif [ -d build-test ] && [ ! -L build-test ]; then
  build=build-test
  echo "test.sh: build-test is a folder of its own, so its tests run inside the source tree"
else
  build=$build_home/build-test-$checkout_id
  mkdir -p "$build"
  ln -sfn "$build" build-test
fi
tsan_build=${BRISKEN_TSAN_BUILD:-$build_home/build-tsan-$checkout_id}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Qt is not built for ThreadSanitizer: its locks, semaphores and thread pools (QPainter's smooth
# scaling hands work to pooled threads) are invisible to it, so what Qt's own code reads and writes
# is left out; races in this program's code, Qt's inline containers included, are still reported.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$PWD/scripts/tsan.supp}
jobs=$(nproc)
# Most of the kernel's share of a build is page faults on memory the compiler and linker fill for
# the first time. Where the C library can, its heap asks for transparent huge pages, which takes a
# third of the compiler's faults; programs under the sanitizers keep their own allocators.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1

# Under ThreadSanitizer: every test of these programs ...
tsan_every_test=(tests_prediction_engine)
# ... and the tests whose names contain Stress or Threaded of these (those that exist), chosen inside
# each shard by GoogleTest's filter. Only the sources that hold such tests (and the folders' helpers)
# are compiled there (tests/CMakeLists.txt).
tsan_threaded_tests=(tests_model tests_heatmap tests_report tests_platform tests_heatmapviews tests_workspace)
tsan_name_filter='*Stress*:*Threaded*'
tsan_source_pattern='(Stress|Threaded)'

# Line tables are all a sanitizer report needs to name files and lines; full debug information
# costs a fifth of the core's compile time and is left to developers' own build folders. The core
# and the application are compiled in batches of 24 sources, as test programs always are, so a
# file-local name must not stand twice within a batch (a third of the cost of batches of eight).
# The application's library is a shared one here, as the core's always is: linked from an archive,
# each of the test and benchmark programs that use it wrote its own copy of the program (~190 MB
# under the sanitizers), and each test process faulted its own copy in.
build_options=(-DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DBRISKEN_UNITY_CORE=ON -DBRISKEN_UNITY_CORE_BATCH=24
  -DBRISKEN_SHARED_APP=ON)
# Many tests wait on sockets, timers and child programs, so twice as many shards run as there are
# cores.
test_jobs=$((jobs * 2))

# Each step's wall time and the CPU time of what it ran (user and system apart), for budgets. The
# shell's own `times` counts its children; it runs in this shell, its output is read from a file.
cpu_file=$(mktemp)
trap 'rm -f "$cpu_file"' EXIT
cpu_now() {
  times > "$cpu_file"
  read -r cpu_user cpu_sys < <(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); print u[1] * 60 + u[2], s[1] * 60 + s[2] }' "$cpu_file")
}
cpu_now
step_start=$SECONDS step_user=$cpu_user step_sys=$cpu_sys
step() {
  cpu_now
  echo "test.sh: $1 took $((SECONDS - step_start)) s," \
    "CPU $(awk -v a="$cpu_user" -v b="$step_user" -v c="$cpu_sys" -v d="$step_sys" 'BEGIN { printf "%.1f s user, %.1f s system", a - b, c - d }')"
  step_start=$SECONDS step_user=$cpu_user step_sys=$cpu_sys
}

# Each folder includes only the folders below it (the README's layer list); an include against
# that order fails the run before anything is built.
python3 scripts/check-layers.py
step "layer check"
# Every text a person reads comes from the string tables (scripts/check-strings.py says how).
python3 scripts/check-strings.py
step "string check"

# The benchmarks are compiled here, beside the tests, so that they cannot rot; they link the core
# library this build makes anyway, and bench/CMakeLists.txt leaves their own code uninstrumented.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISKEN_SANITIZE=address,undefined -DBRISKEN_BENCH=ON \
  "${build_options[@]}" -DBRISKEN_HEADER_CHECK=ON
cmake --build "$build" -j "$jobs"
step "address/undefined build"
# Every header of the core and the program compiles on its own, which the batches cannot show
# (cmake/BriskenHeaderCheck.cmake). After the build, which it needs the generated headers of, and
# before the tests, so that such a fault is named before the long test run.
cmake --build "$build" -j "$jobs" --target brisken_header_check_engine brisken_header_check_core brisken_header_check_app \
  brisken_header_check_screenshots
step "header check"
ctest --test-dir "$build" --output-on-failure -j "$test_jobs"
step "address/undefined tests"

# The engine's worker threads and the snapshot's locking are checked under ThreadSanitizer too. Only
# the programs named above are defined in that build, so only they and what they link are compiled.
programs=$(IFS=';'; echo "${tsan_every_test[*]};${tsan_threaded_tests[*]}")
whole=$(IFS=';'; echo "${tsan_every_test[*]}")
cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRISKEN_SANITIZE=thread -DBRISKEN_BENCH=OFF \
  "${build_options[@]}" "-DBRISKEN_TEST_PROGRAMS=$programs" "-DBRISKEN_TEST_WHOLE_PROGRAMS=$whole" \
  "-DBRISKEN_TEST_SOURCES_MATCHING=$tsan_source_pattern"
# The programs that exist are those whose shards were defined.
mapfile -t present < <(ctest --test-dir "$tsan_build" -N | sed -n 's/^ *Test *#[0-9]*: \(tests_[A-Za-z0-9_]*\)\.shard1of[0-9]*$/\1/p')
cmake --build "$tsan_build" -j "$jobs" --target "${present[@]}"
step "thread build"

# ctest selects by label: each program's label is its folder's first name (tests_model: model).
label_of() { local l=${1#tests_}; echo "${l%%_*}"; }
labels() {
  local out=() p
  for p in "$@"; do
    if printf '%s\n' "${present[@]}" | grep -qx "$p"; then out+=("$(label_of "$p")"); fi
  done
  (IFS='|'; echo "^(${out[*]})\$")
}
ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" --no-tests=error \
  -L "$(labels "${tsan_every_test[@]}")"
step "thread tests of ${tsan_every_test[*]}"
# Last, so that the run closes on ctest's own summary.
GTEST_FILTER=$tsan_name_filter ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" --no-tests=error \
  -L "$(labels "${tsan_threaded_tests[@]}")"
