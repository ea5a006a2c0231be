#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# Cross-builds the program, esp-records and the tests for 64-bit Windows with
# MinGW-w64, against the cached Qt of scripts/windows/build-qt.sh. ctest in
# the build folder runs the tests under wine.
# Usage: scripts/windows/build.sh [build-dir] [cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-"$root/build-windows"}
shift || true

qt=$("$root/scripts/windows/build-qt.sh" | tail -n 1)

# Boost is header-only; a folder holding only boost/ lends it to the MinGW
# build without putting Linux's own C headers ahead of MinGW's.
mkdir -p "$build/boost-only"
if [ -d /usr/include/boost ]; then
  ln -sfn /usr/include/boost "$build/boost-only/boost"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DESP_BOOST_INCLUDE_DIR="$build/boost-only" -DESP_BUILD_BENCH=OFF "$@"
cmake --build "$build" --parallel "${ESP_JOBS:-6}"
