#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Installs what is missing, makes a Release build in build-package and
# packages it as a .deb with CPack (the "package" workflow); prints the
# package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh package
cmake --workflow --preset package >&2
ls "$root"/build-package/package/*.deb
