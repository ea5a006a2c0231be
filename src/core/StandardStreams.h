// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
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

// Writes all of `bytes`, UTF-8, to standard output and flushes it. Empty on
// success, otherwise what failed, in Japanese, for standard error. A file
// or a pipe gets the bytes; a Windows console, which would show UTF-8 in
// its own code page (932 in Japan), gets the characters they spell.
QString writeOutput(const QByteArray& bytes);

// Closes standard output, reporting as writeOutput does.
QString closeOutput();

// As writeOutput; nobody is left to tell when standard error fails.
void writeError(const QByteArray& bytes);

// Where `stream` is a Windows console: writes the characters that the UTF-8
// `bytes` spell, sets `ok`, and returns true. Anywhere else it writes
// nothing and returns false.
bool writeToConsole(std::FILE* stream, const QByteArray& bytes, bool& ok);

// Columns of the terminal that standard output goes to; none where it goes
// elsewhere or the terminal does not say.
std::optional<int> outputColumns();

} // namespace StandardStreams
