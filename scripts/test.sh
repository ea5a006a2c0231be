#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Set-up, build, then run every test: the suite as built for use, and the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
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

exit $status
