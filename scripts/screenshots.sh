#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# PNGs of the three windows in use (the viewer with a plotted walk), taken
# under Xvfb for review, of the program as scripts/run.sh builds it.
# Usage: scripts/screenshots.sh [output-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build-run/artifacts/screenshots"}
cd "$root"
scripts/setup.sh test
cmake --preset run >/dev/null
cmake --build --preset run >/dev/null
mkdir -p "$out"
LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC \
  /usr/bin/python3 tests/e2e/screenshots.py --program build-run/src/app/esp-experiment --out "$out"
