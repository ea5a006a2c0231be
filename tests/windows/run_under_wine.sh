#!/bin/sh
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Runs a cross-compiled console program under wine64 with a throw-away
# prefix and no display, and waits for wine's server to end, so that nothing
# is left running. Usage: run_under_wine.sh WINE64 PROGRAM.exe ARGS...
# Exit 77 (skipped) when wine64 is missing.
set -eu
wine=$1
shift
if [ ! -x "$wine" ]; then
  echo "wine64 is missing (scripts/setup.sh installs wine64)"
  exit 77
fi
prefix=$(mktemp -d "${TMPDIR:-/tmp}/esp-wine.XXXXXX")
server="$(dirname "$wine")/wineserver"
cleanup() {
  WINEPREFIX=$prefix "$server" -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
# No Mono or Gecko: a console program needs neither, and their installers
# would ask.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
status=0
"$wine" "$@" </dev/null || status=$?
WINEPREFIX=$prefix "$server" -w
exit $status
