#!/usr/bin/env bash
# Installs, on a Debian 12 machine, every package that Brisken's build, tests and program need.
# Idempotent: only missing packages are installed, and the package lists are refreshed once, only then.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-pdf-dev qt6-multimedia-dev
  libqt6sql6-sqlite libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3 libzip-dev zlib1g-dev libpng-dev libqhull-dev libjsoncpp-dev
  libiperf-dev iperf3 libplist-dev libplist-utils libcurl4-openssl-dev libnl-3-dev libnl-genl-3-dev
  libqpdf-dev ieee-data qt6-image-formats-plugins
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 fonts-dejavu-core fonts-wqy-zenhei poppler-utils ccache lld locales clang
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
