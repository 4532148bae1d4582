#!/usr/bin/env bash
# Builds the program (release with debug information) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISKEN_TESTS=OFF -DBRISKEN_BENCH=OFF
cmake --build build --target Brisken
exec ./build/Brisken/Brisken "$@"
