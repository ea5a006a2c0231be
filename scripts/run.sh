#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs what building and running need, builds the program alone in
# build-run (the "run" preset) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run
exec build-run/src/app/esp-experiment "$@"
