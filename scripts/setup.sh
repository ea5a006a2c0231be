#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs the Debian packages the project needs that are missing, then
# configures and builds it. Usage: scripts/setup.sh [build-dir] [cmake args...]
# With --packages-only as the only argument it stops after the packages.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n libboost-dev
  fonts-ipafont-gothic fonts-noto-cjk
  xvfb xauth xdotool x11-utils imagemagick python3
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  clang libclang-rt-14-dev clang-format reuse
  dpkg-dev fakeroot file man-db lintian appstream desktop-file-utils librsvg2-bin
  util-linux mount e2fsprogs
  poppler-utils
)
# The Windows build (scripts/windows/), its tests under wine, which need a
# Japanese locale for code page 932, and its installer. dpkg-dev above gets
# Qt's source where no ready Qt build fits.
windows_packages=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64 wine wine64 locales
  nsis icoutils librsvg2-bin xz-utils
)
packages+=("${windows_packages[@]}")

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

# wine takes the Windows code page from the locale: ja_JP.UTF-8 gives 932.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  echo "Making the locale ja_JP.UTF-8"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen
fi

if [ "${1:-}" = --packages-only ]; then
  exit 0
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel
