// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "StatusPipe.h"

#include <csignal>

void StatusPipe::surviveTheReader()
{
    // Standard output is the class window's pipe, nothing a user reads.
    std::signal(SIGPIPE, SIG_IGN);
}
