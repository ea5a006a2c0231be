#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs what building and running need, builds one program alone in
# build-run (the "run" preset) and starts it with the remaining arguments:
# the experiment by default, or the class window or the table of a class's
# record files when the first argument names it.
# Usage: scripts/run.sh [esp-experiment|esp-class|esp-records] [arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

program=esp-experiment
case "${1:-}" in
  esp-experiment | esp-class | esp-records)
    program=$1
    shift
    ;;
esac
case "$program" in
  esp-experiment) path=build-run/src/app/esp-experiment ;;
  esp-class) path=build-run/src/class/esp-class ;;
  esp-records) path=build-run/src/records/esp-records ;;
esac

# The program's own output alone on stdout, which esp-records' CSV may be
# redirected from; the program runs where the script was started, so that
# the files named are the caller's.
"$root/scripts/setup.sh" run >&2
(
  cd "$root"
  cmake --preset run >/dev/null
  cmake --build --preset run --target "$program"
) >&2
exec "$root/$path" "$@"
