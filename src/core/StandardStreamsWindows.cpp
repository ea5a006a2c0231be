// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "StandardStreams.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace StandardStreams {

// Sets the output streams to binary, writes UTF-8 to a console as UTF-16, and measures the console
// window. writeToConsole returns whether it took the job, and `ok` tells whether that job
// succeeded.
void prepare()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool writeToConsole(std::FILE* stream, const QByteArray& bytes, bool& ok)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, which leaves the bytes to the caller.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        return false;
    }
    // Text still buffered in the stream must come out before the direct write, or the order would
    // change.
    std::fflush(stream);
    const QString text = QString::fromUtf8(bytes);
    const auto* characters = reinterpret_cast<const wchar_t*>(text.utf16());
    qsizetype left = text.size();
    ok = true;
    // Advances by what was really written: 20000 units go out as 8192, 8192 and 3616 if each call
    // takes its full part.
    while (left > 0) {
        // A console takes a limited amount per call.
        const DWORD part = static_cast<DWORD>(std::min<qsizetype>(left, 8192));
        DWORD written = 0;
        if (!WriteConsoleW(handle, characters, part, &written, nullptr) || written == 0) {
            ok = false;
            break;
        }
        characters += written;
        left -= written;
    }
    return true;
}

std::optional<int> outputColumns()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        return std::nullopt;
    }
    // Both edges are inclusive, so 0 to 79 makes 80 columns.
    return info.srWindow.Right - info.srWindow.Left + 1;
}

} // namespace StandardStreams
