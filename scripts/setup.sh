#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs the Debian packages the project needs that are missing, then
# configures and builds it. Usage: scripts/setup.sh [build-dir] [cmake args...]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n libboost-dev
  fonts-ipafont-gothic fonts-noto-cjk
  xvfb xauth xdotool x11-utils imagemagick python3
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  clang libclang-rt-14-dev clang-format reuse
  g++-mingw-w64-x86-64 wine wine64
  dpkg-dev fakeroot file man-db lintian appstream desktop-file-utils librsvg2-bin
  util-linux mount e2fsprogs
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel
