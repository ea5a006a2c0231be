#!/bin/sh
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# Runs a program of the Windows build under wine: ctest's emulator for every
# test executable there. All tests of a build share one wine prefix, made by
# the first of them; its user folders (Documents and the like, which wine
# links into $HOME) lie in a home of its own beside it, so that nothing
# lands in the real home.
# Usage: wine-run.sh PREFIX DLL-FOLDERS PROGRAM.exe ARGS...
# DLL-FOLDERS: the folders of the DLLs, separated by ':'. ESP_WINE_PREFIX,
# where set, names a prefix of the test's own instead, for a test that
# checks what lands in the registry. ESP_WINE_X_SERVER=own gives the program
# an Xvfb of its own, for what under wine needs a window (a console).
set -eu
prefix=${ESP_WINE_PREFIX:-$1}
dlls=$2
shift 2

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || true)
if [ -z "$wine" ]; then
  echo "wine64 is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
# The Windows code page follows LC_ALL: ja_JP.UTF-8 gives 932 and the
# Japanese locale the program is made for; without that locale wine falls
# back to English silently.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  echo "the locale ja_JP.UTF-8 is missing (scripts/setup.sh makes it)" >&2
  exit 1
fi
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8

# wine hands a Windows program no QT_* variable, but passes WINEQT_* on as
# QT_*. Qt Test writes to a redirected stderr only when told to.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "export WINE$name=\"\$$name\""
done
export WINEQT_FORCE_STDERR_LOGGING=1

# No Mono or Gecko (their installers would ask), and no menu entries or file
# associations written into the real desktop.
winepath=$(echo "$dlls" | tr ':' '\n' | sed 's|^|Z:|; s|/|\\|g' | paste -sd ';')
export WINEPREFIX="$prefix" HOME="$prefix.home" WINEDEBUG=-all WINEPATH="$winepath" \
  WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
status=$(mktemp)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -f "$status" "$status.display"
}
trap cleanup EXIT
if [ "${ESP_WINE_X_SERVER:-}" = own ]; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$status.display" >/dev/null 2>&1 &
  xvfb=$!
  tries=0
  until [ -s "$status.display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ] || ! kill -0 "$xvfb" 2>/dev/null; then
      echo "Xvfb did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(cat "$status.display")"
  export DISPLAY
fi
mkdir -p "$HOME"
if [ ! -f "$prefix.ready" ]; then
  (
    flock 9
    if [ ! -f "$prefix.ready" ]; then
      "$wine" wineboot -i >/dev/null 2>&1
      "$(dirname "$wine")/wineserver" -w
      touch "$prefix.ready"
    fi
  ) 9>"$prefix.lock"
fi
# wine's Japanese short date is "yyyy/M/d"; Japanese Windows' own default,
# which the programs' dates are checked against, is "yyyy/MM/dd".
if [ ! -f "$prefix.dates" ]; then
  (
    flock 9
    if [ ! -f "$prefix.dates" ]; then
      "$wine" reg add 'HKCU\Control Panel\International' /v sShortDate /d yyyy/MM/dd /f \
        >/dev/null 2>&1
      "$(dirname "$wine")/wineserver" -w
      touch "$prefix.dates"
    fi
  ) 9>"$prefix.lock"
fi
# A Windows program's own texts reach a pipe in code page 932 and the
# test's source texts in UTF-8: each line is shown in whichever it is, so
# that a failure reads.
{
  code=0
  "$wine" "$@" 2>&1 </dev/null || code=$?
  echo $code >"$status"
} | python3 -c '
import sys
for line in sys.stdin.buffer:
    try:
        text = line.decode("utf-8")
    except UnicodeDecodeError:
        text = line.decode("cp932", "replace")
    sys.stdout.write(text)
    sys.stdout.flush()
'
exit "$(cat "$status")"
