#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# Qt's qtbase for 64-bit Windows (MinGW-w64), built from Debian's own qt6-base
# source so that nothing comes from outside the Debian archive, and kept in a
# cache outside the checkout. Prints the Qt folder on its last line.
#
# A stamp names what the folder was built from: the qt6-base version (that of
# the host Qt, which a cross build must match), the compiler's package version
# and the configure options. A cached folder is used when its stamp matches;
# else a ready build (ESP_QT_PREBUILT, a folder holding
# qt6-mingw-<version>.tar.xz and a README with its options and versions) is
# unpacked when the README describes the same build; else Qt is built here
# (6 to 30 minutes, 8 to 2 cores).
#
# Usage: scripts/windows/build-qt.sh [--from-source] [--print-stamp]
# Environment: ESP_CACHE_DIR (default ${XDG_CACHE_HOME:-~/.cache}/esp-experiment),
# ESP_QT_PREBUILT, ESP_QT_JOBS (default: all cores),
# ESP_DEBIAN_MIRROR (default http://deb.debian.org/debian).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${ESP_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/esp-experiment}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
compiler_package=g++-mingw-w64-x86-64-posix

from_source=0
print_stamp=0
for arg in "$@"; do
  case $arg in
    --from-source) from_source=1 ;;
    --print-stamp) print_stamp=1 ;;
    *) echo "usage: $0 [--from-source] [--print-stamp]" >&2; exit 2 ;;
  esac
done

# Everything else is Qt's default. Debian's source has no src/3rdparty/wintab,
# which tablet events need; without direct2d qwindows.dll does not link in
# 6.4 (it still uses the DirectWrite font database), so only direct2d1_1 is
# off; OpenGL off needs INPUT_opengl too. The bundled third-party libraries,
# as Debian's MinGW has none of them.
options=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_opengl_dynamic=OFF
  -DFEATURE_printsupport=ON
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d1_1=OFF -DFEATURE_androiddeployqt=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)

package_version() {
  dpkg-query -W -f='${Version}' "$1" 2>/dev/null || true
}

# The stamp: versions, then the options one a line in a fixed order, so
# that the same build described in another order or layout compares equal.
stamp_of() { # qt-version compiler-version options...
  local qt=$1 cc=$2
  shift 2
  printf 'qt6-base %s\n%s %s\n' "$qt" "$compiler_package" "$cc"
  printf '%s ' "$@" | sed 's/-G  */-G/g' | tr -s ' ' '\n' | sed '/^$/d' | LC_ALL=C sort
}

qt_version=$(package_version qt6-base-dev)
cc_version=$(package_version "$compiler_package")
if [ -z "$qt_version" ] || [ -z "$cc_version" ]; then
  echo "qt6-base-dev or $compiler_package is missing (scripts/setup.sh installs them)" >&2
  exit 1
fi
stamp=$(stamp_of "$qt_version" "$cc_version" "${options[@]}")
if [ $print_stamp = 1 ]; then
  echo "$stamp"
  exit 0
fi
upstream=${qt_version%%+*}
upstream=${upstream%%-*}
prefix=$cache/qt6-mingw-$upstream-$(echo "$stamp" | sha256sum | cut -c1-12)

if [ $from_source = 0 ] && [ -f "$prefix/stamp" ] && [ "$(cat "$prefix/stamp")" = "$stamp" ]; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$cache"
# One build or unpacking at a time; a second caller then finds it done.
exec 9>"$cache/qt.lock"
flock 9
if [ $from_source = 0 ] && [ -f "$prefix/stamp" ] && [ "$(cat "$prefix/stamp")" = "$stamp" ]; then
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix" "$prefix.part"

# The stamp a ready build's README gives: its qt6-base and compiler versions
# and the options of its "Configure options" block, the toolchain file (a
# path of the machine it was built on) left out.
readme_stamp() { # README
  local qt cc
  qt=$(sed -n 's/.*Debian `qt6-base` \([^ ]*\).*/\1/p' "$1" | head -1)
  cc=$(sed -n "s/.*Debian \`$compiler_package\` \\([^ ,]*\\).*/\\1/p" "$1" | head -1)
  # shellcheck disable=SC2046 # the options are words
  stamp_of "$qt" "$cc" $(awk '/^Configure options/ {on = 1; next}
                              on && /^[^ ]/ && !/^$/ {exit}
                              on {print}' "$1" |
                         tr '\n' ' ' | sed 's/<[^>]*>//g; s/-DCMAKE_TOOLCHAIN_FILE=//g')
}

use_prebuilt() {
  local dir readme tarball sum
  for dir in ${ESP_QT_PREBUILT:-"$root/../shared/windows" /work/shared/windows}; do
    readme=$dir/README.md
    tarball=$dir/qt6-mingw-$upstream.tar.xz
    [ -f "$readme" ] && [ -f "$tarball" ] || continue
    if [ "$(readme_stamp "$readme")" != "$stamp" ]; then
      echo "The ready Qt in $dir is another build than this script makes; building from source" >&2
      continue
    fi
    sum=$(sed -n 's/.*sha256 of the tarball | *\([0-9a-f]\{64\}\).*/\1/p' "$readme")
    if [ -n "$sum" ] && ! echo "$sum  $tarball" | sha256sum --quiet -c - >&2; then
      echo "$tarball does not match its README's sha256; building from source" >&2
      continue
    fi
    echo "Unpacking the ready Qt from $tarball" >&2
    mkdir -p "$prefix.part"
    tar -xJf "$tarball" -C "$prefix.part" --strip-components=1
    return 0
  done
  return 1
}

build_from_source() {
  local work=$cache/qt-build.$$ apt=$cache/qt-build.$$/apt
  local start=$SECONDS jobs=${ESP_QT_JOBS:-$(nproc)}
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  # A private deb-src list, so that the system's sources stay as they are.
  cat > "$apt/sources.list.d/debian-sources.sources" <<EOF
Types: deb-src
URIs: ${ESP_DEBIAN_MIRROR:-http://deb.debian.org/debian}
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  local apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                     -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Debug::NoLocking=1)
  echo "Getting Debian's qt6-base $qt_version source" >&2
  apt-get "${apt_options[@]}" -qq update >&2
  (cd "$work" && apt-get "${apt_options[@]}" -qq source "qt6-base=$qt_version" >&2)
  local src
  src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
  echo "Building Qt for Windows with $jobs jobs" >&2
  cmake -S "$src" -B "$work/build" "${options[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix.part" >&2
  cmake --build "$work/build" --parallel "$jobs" >&2
  cmake --install "$work/build" >&2
  echo "Built Qt for Windows in $((SECONDS - start)) s with $jobs jobs on $(nproc) cores" >&2
  rm -rf "$work"
  trap - EXIT
}

if [ $from_source = 1 ] || ! use_prebuilt; then
  build_from_source
fi
echo "$stamp" > "$prefix.part/stamp"
mv "$prefix.part" "$prefix"
echo "$prefix"
