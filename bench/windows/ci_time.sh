#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# What the Windows part adds to CI (scripts/test.sh): the Windows build from
# nothing against the cached Qt, its test suite under wine and the setup
# program's run, timed once with every core and once on two
# (taskset -c 0,1). The Qt cache is filled first and not timed.
# Prints "figure:" lines for scripts/bench.sh.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/windows/build-qt.sh" >/dev/null || exit 1

run() { # figure-name target command-prefix...
  local name=$1 target=$2
  shift 2
  local build status start
  build=$(mktemp -d "${TMPDIR:-/tmp}/esp-ci-windows.XXXXXX")
  start=$SECONDS
  "$@" bash -c '
    jobs=$(nproc)
    ESP_JOBS=$jobs "$0/scripts/windows/build.sh" windows "$1" >"$1.log" 2>&1 &&
      (cd "$1" && ctest --parallel "$jobs" >>"$1.log" 2>&1)' "$root" "$build"
  status=$?
  local seconds=$((SECONDS - start))
  if [ $status -ne 0 ]; then
    echo "!! the Windows part failed ($name); its log: $build.log"
    tail -n 30 "$build.log"
  fi
  echo "figure: $name = $seconds s (target: $target)"
  rm -rf "$build"
  [ $status -eq 0 ] && rm -f "$build.log"
  return $status
}

status=0
run windows_ci_added_time "<= 600 s" || status=1
run windows_ci_added_time_two_cores "-" taskset -c 0,1 || status=1
exit $status
