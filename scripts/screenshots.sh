#!/usr/bin/env bash
# Writes a PNG of every window, pane and mode the program has into DIR.
#
#   bash scripts/screenshots.sh DIR [--only NAME-PART]
#
# The screenshot tool is built (release with debug information, in build/ unless BUILD_DIR says
# otherwise) and run as `brisken-screenshots DIR` on Qt's offscreen platform; set
# BRISKEN_SCREENSHOTS_XVFB=1 to run it under Xvfb instead. It runs the program's windows in a private
# home, so your settings and projects are never touched. The live scanner hears a recording:
# BRISKEN_WIFI_REPLAY, else the busiest recording in resources/wifi/. The scenes live in
# tools/screenshots/, each area's listed once in tools/screenshots/BriskenScreenshotFolders.cpp.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 DIR [--only NAME-PART]" >&2
  exit 2
fi
out="$1"
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
build="${BUILD_DIR:-$root/build}"

if [ -z "${BRISKEN_SKIP_BUILD:-}" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISKEN_TESTS=OFF -DBRISKEN_BENCH=OFF
  fi
  cmake --build "$build" --target brisken-screenshots
fi

if [ -z "${BRISKEN_WIFI_REPLAY:-}" ]; then
  # The largest recording makes the fullest scanner picture.
  BRISKEN_WIFI_REPLAY="$(ls -S "$root"/resources/wifi/*.json 2>/dev/null | head -n 1 || true)"
fi
export BRISKEN_WIFI_REPLAY

program="$build/screenshots/brisken-screenshots"
if [ -n "${BRISKEN_SCREENSHOTS_XVFB:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$out" "$@"
else
  QT_QPA_PLATFORM=offscreen "$program" "$out" "$@"
fi
