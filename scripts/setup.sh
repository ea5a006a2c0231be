#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs the Debian packages that are missing for building and running the
# program ("run"), for that and making its Debian package ("package"), for
# that and the Windows build and its setup program, MSI and portable ZIP
# ("windows"), or for all
# of it and every test, check and benchmark ("test", the default).
# Building is left to the scripts that call this one. "hooks", for a
# contributor who wants it, installs clang-format and a git pre-commit hook
# that refuses C++ files .clang-format would change.
# Usage: scripts/setup.sh [run|package|windows|test|hooks]
set -euo pipefail

# Building the program and running it: the compiler, Qt, Boost.Math's
# headers (the exact binomial tail in the core), Qt's Japanese texts, Qt's
# lrelease for the texts the program adds to them, and a Japanese font the
# windows can use.
run_packages=(
  build-essential cmake ninja-build
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-l10n-tools libboost-dev
  fonts-ipafont-gothic fonts-noto-cjk
)
# CPack's .deb: its dependencies read from the libraries, and the icons.
package_packages=(
  dpkg-dev file librsvg2-bin
)
# The tests: the end-to-end runs under Xvfb, which find the controls through
# the accessibility bus; the printouts read back; the fuzzers and the style
# checks; the package's checks, the record files' MIME type among them; the
# small disks the record file tests fill and the access lists and extended
# attributes a replaced file keeps.
test_packages=(
  xvfb xauth xdotool x11-utils imagemagick python3
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  poppler-utils
  clang libclang-rt-14-dev clang-format clang-tidy reuse
  fakeroot man-db lintian appstream desktop-file-utils
  shared-mime-info libglib2.0-bin libxml2-utils
  util-linux mount e2fsprogs acl attr
  bindfs fuse3
)
# The Windows build (scripts/windows/), its tests under wine, which need a
# Japanese locale for code page 932, its setup program (NSIS), its MSI
# (msitools' wixl and msibuild) and its portable ZIP (python3). dpkg-dev (in
# the package set) gets Qt's source where no ready Qt build fits.
windows_packages=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64 wine wine64 locales
  nsis icoutils xz-utils wixl msitools python3
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  windows) packages=("${run_packages[@]}" "${package_packages[@]}" "${windows_packages[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}"
              "${windows_packages[@]}")
    ;;
  hooks) packages=(clang-format) ;;
  *)
    echo "usage: $0 [run|package|windows|test|hooks]" >&2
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

# wine takes the Windows code page from the locale: ja_JP.UTF-8 gives 932.
case "${1:-test}" in
  windows | test)
    if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
      echo "Making the locale ja_JP.UTF-8"
      sudo=""
      [ "$(id -u)" -ne 0 ] && sudo="sudo"
      $sudo sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
      grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
      $sudo locale-gen
    fi
    ;;
  hooks)
    # The checkout's hooks folder (core.hooksPath where one is set); a
    # link, so that the hook stays the tracked one.
    root=$(cd "$(dirname "$0")/.." && pwd)
    hooks=$(git -C "$root" rev-parse --path-format=absolute --git-path hooks)
    mkdir -p "$hooks"
    if [ -e "$hooks/pre-commit" ] && [ ! -L "$hooks/pre-commit" ]; then
      echo "$hooks/pre-commit exists and is not ours; left as it is" >&2
      exit 1
    fi
    ln -sfn "$root/scripts/git-hooks/pre-commit" "$hooks/pre-commit"
    echo "Installed the clang-format pre-commit hook in $hooks"
    ;;
esac
