#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Set-up, Release build in build-bench (the "bench" preset), then run every
# benchmark under build-bench/bench/ and print their figures as one table. Benchmarks run
# headless: those whose name ends in _xcb need an X server and run under
# xvfb-run, all others on the offscreen platform. Those whose name ends in
# _long start their own X servers and are given 30 minutes instead of 5.
# Each benchmark prints lines "figure: <name> = <value> <unit> (target: <t>)";
# other lines are shown as they come. A missed target is a figure; only a
# benchmark that fails or crashes makes the script fail.
# Then the Windows program under wine (see below).
# Usage: scripts/bench.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
cd "$root"
scripts/setup.sh test || exit 1
cmake --preset bench >/dev/null && cmake --build --preset bench || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 LANG=C.UTF-8
# Qt warns on every start without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

mapfile -t benches < <(find "$build/bench" -type f -perm -u+x \
  -not -path '*/CMakeFiles/*' -not -path '*_autogen/*' | sort)
if [ ${#benches[@]} -eq 0 ]; then
  echo "no benchmarks under $build/bench" >&2
  exit 1
fi

status=0
failed=()
for exe in "${benches[@]}"; do
  name=${exe#"$build/bench/"}
  runner=()
  platform=offscreen
  if [[ $exe == *_xcb ]]; then
    if ! command -v xvfb-run >/dev/null; then
      echo "== $name: skipped, xvfb-run is missing"
      continue
    fi
    runner=(xvfb-run -a -s "-screen 0 1280x1024x24")
    platform=xcb
  fi
  limit=300
  if [[ $exe == *_long ]]; then
    limit=1800
  fi
  echo "== $name ($platform)"
  # A benchmark is meant to take seconds to a minute; one that hangs is cut.
  QT_QPA_PLATFORM=$platform timeout $limit "${runner[@]}" "$exe" 2>"$work/stderr" |
    tee -a "$work/output"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -ne 0 ]; then
    echo "!! $name failed with status $rc; its last error output:"
    tail -n 20 "$work/stderr"
    failed+=("$name")
    status=1
  fi
done

# The Windows program under wine: a Release build for Windows in
# build-bench-windows (the "windows-bench" preset) with its setup program (bench/windows/wine_bench.py),
# the packages' sizes and the MSI's install and uninstall times
# (bench/windows/packages_bench.py), and the time the Windows part adds to CI
# (bench/windows/ci_time.sh).
# ESP_BENCH_WINDOWS=0 leaves both out.
if [ "${ESP_BENCH_WINDOWS:-1}" != 0 ]; then
  windows_build="$build-windows"
  echo "== windows/wine_bench.py (wine)"
  if "$root/scripts/windows/build.sh" windows-bench "$windows_build" >"$work/windows-build.log" 2>&1 &&
     cpack --config "$windows_build/CPackConfig.cmake" -B "$windows_build/package" \
       >>"$work/windows-build.log" 2>&1; then
    installer=$(ls "$windows_build"/package/*.exe | head -n 1)
    timeout 900 python3 "$root/bench/windows/wine_bench.py" --installer "$installer" \
      --reference "$windows_build/bin/bench_minimal_window.exe" \
      --tick-bench "$windows_build/bin/bench_trials_tick_interval.exe" \
      --linux-program "$build/src/app/esp-experiment" 2>"$work/stderr" | tee -a "$work/output"
    if [ "${PIPESTATUS[0]}" -ne 0 ]; then
      echo "!! windows/wine_bench.py failed; its last error output:"
      tail -n 20 "$work/stderr"
      failed+=(windows/wine_bench.py)
      status=1
    fi
    echo "== windows/packages_bench.py (wine)"
    if packages=$(python3 "$root/scripts/windows/msi-zip.py" "$windows_build" \
                    "$windows_build/package" 2>>"$work/windows-build.log"); then
      timeout 900 python3 "$root/bench/windows/packages_bench.py" --installer "$installer" \
        --msi "$(echo "$packages" | sed -n 1p)" --zip "$(echo "$packages" | sed -n 2p)" \
        2>"$work/stderr" | tee -a "$work/output"
      [ "${PIPESTATUS[0]}" -eq 0 ] || { failed+=(windows/packages_bench.py); status=1; }
    else
      echo "!! the MSI and the ZIP could not be made"
      failed+=(windows/packages_bench.py)
      status=1
    fi
  else
    echo "!! the Windows build failed; its last output:"
    tail -n 20 "$work/windows-build.log"
    failed+=(windows-build)
    status=1
  fi
  echo "== windows/ci_time.sh"
  "$root/bench/windows/ci_time.sh" | tee -a "$work/output"
  if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    failed+=(windows/ci_time.sh)
    status=1
  fi
fi

echo
echo "== figures"
# A target of the form "<op> <number> [unit]" is checked when its unit is the
# figure's (or it has none); any other target is only shown.
grep -h '^figure: ' "$work/output" |
  sed -E 's/^figure: ([^ ]+) = ([^ ]+) ?(.*) \(target: (.*)\)$/\1\t\2\t\3\t\4/' |
  awk -F '\t' '
    function verdict(value, unit, target,    parts, n) {
      n = split(target, parts, " ")
      if (n < 2 || parts[1] !~ /^(<|<=|>|>=)$/ || parts[2] !~ /^-?[0-9.]+$/) return ""
      if (n >= 3 && parts[3] != unit) return ""
      if (parts[1] == "<")  return (value + 0 <  parts[2] + 0) ? "met" : "MISSED"
      if (parts[1] == "<=") return (value + 0 <= parts[2] + 0) ? "met" : "MISSED"
      if (parts[1] == ">")  return (value + 0 >  parts[2] + 0) ? "met" : "MISSED"
      return (value + 0 >= parts[2] + 0) ? "met" : "MISSED"
    }
    {
      rows[NR] = $0
      if (length($1) > width) width = length($1)
    }
    END {
      if (width < 4) width = 4
      printf "%-" width "s  %12s  %-8s  %-16s  %s\n", "name", "value", "unit", "target", ""
      for (i = 1; i <= NR; i++) {
        split(rows[i], f, "\t")
        printf "%-" width "s  %12s  %-8s  %-16s  %s\n", f[1], f[2], f[3], f[4], verdict(f[2], f[3], f[4])
      }
    }'
if [ ${#failed[@]} -gt 0 ]; then
  echo
  echo "failed: ${failed[*]}"
fi

exit $status
