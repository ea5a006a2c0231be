#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Builds the fuzzers with clang and runs them.
#
#   fuzz/run.sh [seconds] [fuzzer...]   replay fuzz/regressions, then fuzz each
#                                       fuzzer for `seconds` (default 60)
#   fuzz/run.sh --build                 only build
#   fuzz/run.sh --replay [fuzzer...]    only replay fuzz/regressions
#
# fuzzer: cp932, marks, record, rows or roundtrip (default: all five). The build and the
# growing corpus live in $ESP_FUZZ_BUILD (default build-fuzz/). An input that
# makes a fuzzer fail is kept under $ESP_FUZZ_BUILD/findings/; copy it into
# fuzz/regressions/<fuzzer>/ so that every later run replays it.
# Exits 77 (skipped) when clang++ or its libFuzzer runtime is missing.
#
# The cp932 and record fuzzers run about 1,000 inputs a second once their
# corpus has grown (marks about 100,000): a million inputs each takes
# `fuzz/run.sh 1500 cp932` and `fuzz/run.sh 1500 record`, which may run at
# the same time.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${ESP_FUZZ_BUILD:-"$here/../build-fuzz"}
all=(cp932 marks record rows roundtrip)

mode=fuzz
seconds=60
case "${1:-}" in
  --build) mode=build; shift ;;
  --replay) mode=replay; shift ;;
  '' ) ;;
  *[!0-9]*) ;;
  *) seconds=$1; shift ;;
esac
fuzzers=("$@")
[ ${#fuzzers[@]} -gt 0 ] || fuzzers=("${all[@]}")

compiler=${CXX_FUZZ:-clang++}
if ! command -v "$compiler" >/dev/null 2>&1; then
  echo "skipped: $compiler is not installed (scripts/setup.sh installs clang)"
  exit 77
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    "$compiler" -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "skipped: $compiler has no libFuzzer runtime (libclang-rt-14-dev)"
  exit 77
fi

build_fuzzers() {
  # One build at a time: ctest may start several fuzzers together.
  mkdir -p "$build"
  (
    flock 9
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build"
  ) 9>"$build/.lock"
}

replay() {
  local name=$1 folder="$here/regressions/$1"
  local files=()
  [ -d "$folder" ] && mapfile -t files < <(find "$folder" -type f ! -name '*.md' | sort)
  if [ ${#files[@]} -eq 0 ]; then
    echo "$name: no regression inputs"
    return 0
  fi
  echo "$name: replaying ${#files[@]} regression inputs"
  "$build/${name}_fuzzer" -runs=1 "${files[@]}" >"$build/$name-replay.log" 2>&1 || {
    cat "$build/$name-replay.log"
    echo "$name: a regression input fails again"
    return 1
  }
}

fuzz() {
  local name=$1 corpus="$build/corpus/$1" findings="$build/findings/$1"
  mkdir -p "$corpus" "$findings"
  echo "$name: fuzzing for $seconds s"
  if "$build/${name}_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -dict="$here/cp932.dict" \
      -artifact_prefix="$findings/" "$corpus" "$here/corpus/$name" \
      >"$build/$name-fuzz.log" 2>&1; then
    grep -E 'stat::number_of_executed_units|Done ' "$build/$name-fuzz.log" | sed "s/^/$name: /"
  else
    tail -n 60 "$build/$name-fuzz.log"
    echo "$name: FAILED; the input is in $findings/ - copy it to fuzz/regressions/$name/"
    return 1
  fi
}

build_fuzzers
[ "$mode" = build ] && exit 0

status=0
for name in "${fuzzers[@]}"; do
  replay "$name" || status=1
  if [ "$mode" = fuzz ]; then
    fuzz "$name" || status=1
  fi
done
exit $status
