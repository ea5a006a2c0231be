#!/bin/sh
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT

# Runs a test program as the unprivileged user nobody when started as root,
# for tests of what permission bits forbid: they do not bind root, under
# which CI runs. The build tree may be out of nobody's reach (under /root,
# mode 700), so the program runs from a copy in a folder of its own, with a
# temporary folder that nobody may write to.
# Usage: run-unprivileged.sh program [arguments...]
set -eu
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$program" "$@"
fi
folder=$(mktemp -d /tmp/esp-unprivileged.XXXXXX)
trap 'rm -rf "$folder"' EXIT
chmod 755 "$folder"
copy="$folder/$(basename "$program")"
cp "$program" "$copy"
chmod 755 "$copy"
mkdir "$folder/tmp"
chown nobody:nogroup "$folder/tmp"
# A file of nobody's in a group nobody is not in, as a class folder shared
# through a group holds one for a teacher outside it; only root makes it.
mkdir "$folder/group"
printf 'old\r\n' >"$folder/group/record.txt"
chown nobody:nogroup "$folder/group"
if chown nobody:users "$folder/group/record.txt" 2>/dev/null; then
  chmod 664 "$folder/group/record.txt"
  export ESP_FOREIGN_GROUP_FILE="$folder/group/record.txt"
fi
cd "$folder"
status=0
TMPDIR="$folder/tmp" setpriv --reuid=nobody --regid=nogroup --clear-groups "$copy" "$@" || status=$?
exit "$status"
