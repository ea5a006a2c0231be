#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Runs clang-tidy (the checks in .clang-tidy) over every source file under
# src/, as the build tree compiles it; fails on any finding. Exit 77
# (skipped) without run-clang-tidy.
# Usage: scripts/check-tidy.sh <build-dir>
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: $0 <build-dir>}
if ! command -v run-clang-tidy >/dev/null; then
  echo "skipped: run-clang-tidy is not installed (scripts/setup.sh installs clang-tidy)"
  exit 77
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no compile_commands.json in $build" >&2
  exit 1
fi
echo "checking src/ with $(clang-tidy --version | grep -m1 version)"
# The argument is a pattern over the files of compile_commands.json: the
# sources under src/, not the build tree's generated ones.
sources=$(printf '%s' "$root/src/" | sed 's/[][\.*^$+?(){}|]/\\&/g')
exec run-clang-tidy -quiet -p "$build" "^$sources"
