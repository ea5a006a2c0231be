// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QFile;

// Opening a file that the user named, whatever the name turns out to be.
// A plain open waits in the kernel for a named pipe's partner, for ever if
// none comes, and a plain read or write can wait on a terminal or similar
// device. Here the open never waits: a pipe or a socket is refused, and a
// device stays in non-blocking mode, so that what would wait fails instead.
namespace FileOpening {

enum class Mode {
    Read,
    WriteExisting, // fails with Failure::Missing where there is no file yet
    Write,         // creates a missing file; neither empties nor appends
    Append,        // creates a missing file
};

enum class Type { Regular, Device, Other };

enum class Failure {
    None,
    Missing,
    NoPermission,
    Folder,
    NotAFolder, // a part of the path that should be a folder is not one
    NameTooLong,
    Pipe, // a named pipe or a socket
    NoSpace,
    ReadOnlyDisk,
    Other,
};

struct Opened
{
    bool ok = false;
    Type type = Type::Other;
    // More than one name links to the file, or it belongs to another user:
    // putting a new file in its place would cut the link or change the owner.
    bool sharedOrForeign = false;
    Failure failure = Failure::None;
    QString systemText; // the system's own text for the failure
};

// Opens `file` (its name set, not yet open) unbuffered in `mode`; on
// success `file` holds the open handle, positioned at the start.
Opened open(QFile& file, Mode mode);

// The longest name, in bytes as the file system stores names, that a file
// in `folder` may have.
qsizetype longestName(const QString& folder);

} // namespace FileOpening
