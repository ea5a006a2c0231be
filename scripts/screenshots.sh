#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# PNGs of the three windows in use (the viewer with a plotted walk) and of
# the class window on a class's files, taken under Xvfb for review, of the
# programs as scripts/run.sh builds them.
# Usage: scripts/screenshots.sh [output-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build-run/artifacts/screenshots"}
cd "$root"
scripts/setup.sh test
cmake --preset run >/dev/null
cmake --build build-run --target esp-experiment esp-class >/dev/null
mkdir -p "$out"
LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC \
  /usr/bin/python3 tests/e2e/screenshots.py --program build-run/src/app/esp-experiment \
  --class-program build-run/src/class/esp-class --out "$out"
