#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, makes a Release build for 64-bit Windows in
# build-windows-package (the "windows-package" preset) and its setup program, a
# 64-bit NSIS installer made by CPack; prints the installer's path on its
# last line.
# Usage: scripts/package-windows.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-windows-package"}

"$root/scripts/setup.sh" windows >&2
"$root/scripts/windows/build.sh" windows-package "$build" >&2
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >&2
ls "$build"/package/*.exe
