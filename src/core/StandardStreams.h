// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Standard output and error of a command-line program, written so that no
// failure passes for success: every write is checked, and so are the flush
// and the close at the end, where a full disk may only show then.
namespace StandardStreams {

// First thing in main, before anything opens a file. A standard stream that
// was closed (`>&-`) is opened on the null device the wrong way round, so
// that no file opened later takes its number and gets the output, and a
// write to it fails as it would have. On Windows both output streams are
// made binary: the bytes are those written on Linux, no CR added.
void prepare();

// Writes all of `bytes` to standard output and flushes it. Empty on
// success, otherwise what failed, in Japanese, for standard error.
QString writeOutput(const QByteArray& bytes);

// Closes standard output, reporting as writeOutput does.
QString closeOutput();

// Nobody is left to tell when standard error fails.
void writeError(const QByteArray& bytes);

// Columns of the terminal that standard output goes to; none where it goes
// elsewhere or the terminal does not say.
std::optional<int> outputColumns();

} // namespace StandardStreams
