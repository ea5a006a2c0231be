#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, makes a Release build for 64-bit Windows in
# build-windows-package (the "windows-package" preset) and, from its one
# install tree, the setup program (a 64-bit NSIS installer made by CPack),
# the MSI for deployment by a school's IT and the portable ZIP
# (scripts/windows/msi-zip.py); prints their three paths, one a line, last.
# Usage: scripts/package-windows.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-windows-package"}

"$root/scripts/setup.sh" windows >&2
"$root/scripts/windows/build.sh" windows-package "$build" >&2
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >&2
installer=$(ls "$build"/package/*.exe)
others=$(python3 "$root/scripts/windows/msi-zip.py" "$build" "$build/package")
echo "$installer"
echo "$others"
