#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# The PNGs of scripts/screenshots.sh, of the Windows program under wine as
# its setup program installs it into a fresh prefix. Makes the setup program
# first (scripts/package-windows.sh) unless one is given.
# Usage: scripts/windows/screenshots.sh [installer.exe] [output-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
installer=${1:-}
if [ -z "$installer" ]; then
  installer=$("$root/scripts/package-windows.sh" | tail -n 1)
fi
out=${2:-"$root/build-windows-package/artifacts/screenshots"}
mkdir -p "$out"
python3 "$root/tests/windows/screenshots.py" --installer "$installer" --out "$out"
