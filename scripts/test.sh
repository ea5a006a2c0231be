#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs what the tests need, then builds and runs every test three times:
# as built for use (the "default" preset, in build), under AddressSanitizer
# and UndefinedBehaviorSanitizer (the "sanitize" preset, in build-sanitize),
# and the Windows build's suite and its setup program under wine (the
# "windows" preset, in build-windows). Every run happens even when one
# before it fails; the status says whether all passed.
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

echo "== the Windows build: tests and the setup program under wine =="
if scripts/windows/build.sh windows; then
  ctest --preset windows || status=1
else
  status=1
fi

exit $status
