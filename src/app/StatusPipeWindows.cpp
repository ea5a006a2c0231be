// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "StatusPipe.h"

void StatusPipe::surviveTheReader()
{
    // A write to a pipe without a reader fails on Windows; nothing to do.
}
