#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs the Debian packages that are missing for building and running the
# program ("run"), for that and making its Debian package ("package"), or for
# all of it and every test, check and benchmark ("test", the default).
# Building is left to the scripts that call this one.
# Usage: scripts/setup.sh [run|package|test]
set -euo pipefail

# Building the program and running it: the compiler, Qt, Boost.Math's
# headers (the exact binomial tail in the core), Qt's Japanese texts and a
# Japanese font the windows can use.
run_packages=(
  build-essential cmake ninja-build
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n libboost-dev
  fonts-ipafont-gothic fonts-noto-cjk
)
# CPack's .deb: its dependencies read from the libraries, and the icons.
package_packages=(
  dpkg-dev file librsvg2-bin
)
# The tests: the end-to-end runs under Xvfb, which find the controls through
# the accessibility bus; the printouts read back; the fuzzers and the style
# checks; the package's checks; the small disks the record file tests fill.
test_packages=(
  xvfb xauth xdotool x11-utils imagemagick python3
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  poppler-utils
  clang libclang-rt-14-dev clang-format clang-tidy reuse
  fakeroot man-db lintian appstream desktop-file-utils
  util-linux mount e2fsprogs
)
# The Windows side of the tests: cross-compiling and running under wine.
windows_packages=(
  g++-mingw-w64-x86-64 wine wine64
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}"
              "${windows_packages[@]}")
    ;;
  *)
    echo "usage: $0 [run|package|test]" >&2
    exit 2
    ;;
esac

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
