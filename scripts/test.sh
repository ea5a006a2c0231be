#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Set-up, build, then run every test: the suite as built for use, the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# Windows build's suite and its setup program under wine.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
status=0

"$root/scripts/setup.sh" "$root/build" -DESP_WARNINGS_AS_ERRORS=ON || exit 1
echo "== tests =="
(cd "$root/build" && ctest --output-on-failure --parallel "$jobs") || status=1

"$root/scripts/setup.sh" "$root/build-sanitize" -DESP_SANITIZE=ON -DESP_BUILD_BENCH=OFF \
  -DESP_WARNINGS_AS_ERRORS=ON || exit 1
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
(cd "$root/build-sanitize" &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure --parallel "$jobs") || status=1

echo "== the Windows build: tests and the setup program under wine =="
if ESP_JOBS=$jobs "$root/scripts/windows/build.sh" "$root/build-windows" -DESP_WARNINGS_AS_ERRORS=ON; then
  (cd "$root/build-windows" && ctest --output-on-failure --parallel "$jobs") || status=1
else
  status=1
fi

exit $status
