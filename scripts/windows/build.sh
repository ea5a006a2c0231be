#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# Cross-builds for 64-bit Windows with MinGW-w64 one of the Windows presets of
# CMakePresets.json, against the cached Qt of scripts/windows/build-qt.sh:
# "windows" (the program, esp-records and the tests, which
# `ctest --preset windows` runs under wine; the default), "windows-package"
# (Release, for the setup program) or "windows-bench" (Release, with the
# benchmarks). The preset's folder is build-<preset> unless one is given.
# Usage: scripts/windows/build.sh [preset] [build-dir] [cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
preset=${1:-windows}
build=${2:-"$root/build-$preset"}
shift $(($# < 2 ? $# : 2))

ESP_WINDOWS_QT=${ESP_WINDOWS_QT:-$("$root/scripts/windows/build-qt.sh" | tail -n 1)}
export ESP_WINDOWS_QT

# Boost is header-only; a folder holding only boost/ lends it to the MinGW
# build without putting Linux's own C headers ahead of MinGW's.
mkdir -p "$build/boost-only"
if [ -d /usr/include/boost ]; then
  ln -sfn /usr/include/boost "$build/boost-only/boost"
fi

cd "$root"
cmake --preset "$preset" -B "$build" -DESP_BOOST_INCLUDE_DIR="$build/boost-only" "$@"
cmake --build "$build" --parallel "${ESP_JOBS:-6}"
