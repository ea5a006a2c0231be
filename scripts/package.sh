#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs what is missing, makes a Release build in build-package and
# packages it as a .deb with CPack; prints the package's path.
# Usage: scripts/package.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-package"}

"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DESP_SANITIZE=OFF -DESP_BUILD_BENCH=OFF
cpack --config "$build/CPackConfig.cmake" -B "$build/package"
ls "$build"/package/*.deb
