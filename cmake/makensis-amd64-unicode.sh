#!/bin/sh
# SPDX-FileCopyrightText: 2026 The esp-experiment developers
# SPDX-License-Identifier: MIT
#
# makensis for CPack, making a 64-bit installer with Unicode texts. The
# target must be chosen before the script's first line, so on the command
# line; CPack's own makensis arguments cannot hold the space it needs.
exec makensis "-XTarget amd64-unicode" "$@"
