#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# PNGs of the three windows in use (the viewer with a plotted walk) and of
# the class window on a class's files, taken under Xvfb for review. Builds
# first if needed.
# Usage: scripts/screenshots.sh [build-dir] [output-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
out=${2:-"$build/artifacts/screenshots"}
if [ ! -x "$build/src/app/esp-experiment" ]; then
  "$root/scripts/setup.sh" "$build"
fi
cmake --build "$build" --target esp-experiment esp-class >/dev/null
mkdir -p "$out"
LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC \
  python3 "$root/tests/e2e/screenshots.py" --program "$build/src/app/esp-experiment" \
  --class-program "$build/src/class/esp-class" --out "$out"
