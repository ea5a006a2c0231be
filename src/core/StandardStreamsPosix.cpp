// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace StandardStreams {

// Fills closed standard descriptors with the null device and reads the terminal's width. prepare
// goes upwards from 0 because open() returns the lowest free number: with 0 and 1 closed, the
// first open gets 0 and the next gets 1.
void prepare()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        // A different number means the slot was not the lowest free one, so the descriptor is
        // moved there.
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}

// A terminal takes UTF-8 as it is.
bool writeToConsole(std::FILE*, const QByteArray&, bool&)
{
    return false;
}

std::optional<int> outputColumns()
{
    winsize size{};
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 ||
        size.ws_col == 0) {
        return std::nullopt;
    }
    return size.ws_col;
}

} // namespace StandardStreams
