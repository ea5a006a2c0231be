#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs what the tests need, then builds and runs every test twice: as
# built for use (the "default" preset, in build) and under AddressSanitizer
# and UndefinedBehaviorSanitizer (the "sanitize" preset, in build-sanitize).
# Both runs happen even when the first fails; the status says whether both
# passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh test || exit 1
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
status=0

echo "== tests =="
cmake --workflow --preset default || status=1
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
cmake --workflow --preset sanitize || status=1

exit $status
