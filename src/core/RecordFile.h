// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileOpening.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The record file on disk: whole-file reading and the two ways of writing
// it, on bytes already in code page 932 (reading decodes). Every failure
// comes back as a Japanese message that names the file and the reason, for
// the windows to show; nothing here talks to the user itself.
namespace RecordFile {

// Largest file the reader takes: far beyond any real record (10^6 trials make ~5 MB).
// The writers refuse to make a larger one, which could not be read back.
inline constexpr qint64 maxReadBytes = 64LL * 1024 * 1024;

// Why a read or a write failed, as data beside the message that names the
// file, for a caller that words its own message or shows the reason alone.
struct Reason
{
    // Why the file could not be opened; None where the failure came before
    // opening it (the name) or after (while reading or writing).
    FileOpening::Failure failure = FileOpening::Failure::None;
    QString systemText; // the system's own text, where it gave one
    QString text;       // Japanese, the reason alone: it does not name the file
};

struct ReadResult
{
    bool ok = false;
    QString text;
    QString error; // Japanese, names the file and the reason
    Reason reason;
    // The file read, whatever name reached it (a link, another case, an 8.3
    // name); known where the read went through.
    FileOpening::Identity identity;
};

// Reads all bytes in one go and decodes them from code page 932; bytes that
// are not code page 932 become U+FFFD. Refuses files over maxReadBytes, a
// named pipe or a socket, which could make the program wait for good, and a
// block device.
ReadResult read(const QString& path);

// What a write found under the name before it wrote anything.
struct Found
{
    bool existingFile = false; // a regular file, whose content a write replaces or adds to
    FileOpening::Identity identity;
    FileOpening::State state; // as found, before this write
};

// Called once the name has been resolved and before any byte is written or
// any file made; false stops the write with nothing changed. The file found
// stays the one written to, whatever happens to its name meanwhile.
using BeforeWriting = std::function<bool(const Found&)>;

enum class WriteStatus {
    Written,
    Declined, // stopped by BeforeWriting, nothing changed
    Failed,
};

struct WriteResult
{
    WriteStatus status = WriteStatus::Failed;
    QString error; // where it failed: Japanese, names the file and the reason
    Reason reason; // the same reason as data
    // Of the file that now holds the bytes, and the state the write left it
    // in; after a failure that reached a regular file, of that file as left.
    FileOpening::Identity identity;
    FileOpening::State state;

    bool ok() const { return status == WriteStatus::Written; }
};

// Makes `bytes` the whole content of the file, creating it if needed. A
// regular file is replaced through a temporary file in the same folder, so
// that a failed write leaves the previous content as it was, except where a
// new file would cut a hard link or change the owner, or where the folder
// takes no temporary file: there it is written in place, the disk space set
// aside first (or, where the file system cannot, the old bytes kept to be
// put back), so that a full disk still changes nothing. A device is written
// directly. Refuses a name with a control character, a named pipe, a socket, a
// block device, a character device other than /dev/null and /dev/full, and
// content over maxReadBytes. Removes the temporary files that saves killed
// in the middle left in the folder.
WriteResult replace(const QString& path, const QByteArray& bytes,
                    const BeforeWriting& beforeWriting = {});

// Adds `bytes` at the end of the file, creating it if needed. A regular file
// either takes all of them or is cut back to its old length. Refuses what
// replace() refuses, and a file that would grow past maxReadBytes; removes
// the folder's left temporary files likewise.
WriteResult append(const QString& path, const QByteArray& bytes,
                   const BeforeWriting& beforeWriting = {});

} // namespace RecordFile
