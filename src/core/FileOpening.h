// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QFile;
class QFileDevice;

// Opening a file that the user named, whatever the name turns out to be.
// A plain open waits in the kernel for a named pipe's partner, for ever if
// none comes, and a plain read or write can wait on a terminal or similar
// device, a read even on a few regular files. Here the open never waits: a
// pipe or a socket is refused, and a device, and any file opened for
// reading, stays in non-blocking mode, so that what would wait fails instead.
// A block device (a disk) is refused before anything opens it: its first
// bytes are not a record file's to overwrite.
//
// A name is resolved once, when its Location is made: the folder is held
// and the links are followed then. Every later open, the temporary file of
// a replacement and its rename go through what was found, so that a name
// changed meanwhile (a link put in its place, in a folder others may write
// to) cannot redirect the write to another file.
namespace FileOpening {

// Writes the whole of `bytes`. The system may take part of them and fail
// only on the rest; writing on until it refuses outright gives the real
// reason (a full disk, say).
inline bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 part = file.write(bytes.constData() + written, bytes.size() - written);
        if (part <= 0) {
            return false;
        }
        written += part;
    }
    return true;
}

enum class Mode {
    Read,
    WriteExisting,  // fails with Failure::Missing where there is no file yet
    Write,          // creates a missing file; neither empties nor appends
    AppendExisting, // fails with Failure::Missing where there is no file yet
    Append,         // creates a missing file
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
    BlockDevice,
    Relinked, // the name was turned into a link after it was resolved
    Loop,     // links that lead round to each other
    Device,   // a character device other than the two that take any bytes
    // The file's group, extended attributes or access lists would not go
    // onto a new file; it is to be written in place instead.
    AttributesNotKept,
    NoSpace,
    ReadOnlyDisk,
    Other,
};

// What tells one file from another whatever name reaches it: the device
// and inode on POSIX, the volume serial and file index on Windows.
struct Identity
{
    bool known = false;
    quint64 volume = 0;
    quint64 file = 0;

    friend bool operator==(const Identity& a, const Identity& b)
    {
        return a.known && b.known && a.volume == b.volume && a.file == b.file;
    }
    friend bool operator!=(const Identity& a, const Identity& b) { return !(a == b); }
};

// What a file looked like when last looked at: a file system hands the
// inode of a removed file to the next new one at once, so an identity alone
// does not tell that a file is still the one seen. The times are in
// nanoseconds; the inode generation, where the file system has one, tells a
// reused inode apart whatever the times.
struct State
{
    bool known = false;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0; // POSIX and NTFS
    bool generationKnown = false;
    quint64 generation = 0;

    friend bool operator==(const State& a, const State& b)
    {
        return a.known && b.known && a.size == b.size && a.modified == b.modified &&
               a.changed == b.changed && a.generationKnown == b.generationKnown &&
               a.generation == b.generation;
    }
    friend bool operator!=(const State& a, const State& b) { return !(a == b); }
};

struct Opened
{
    bool ok = false;
    Type type = Type::Other;
    // More than one name links to the file, or it belongs to another user:
    // putting a new file in its place would cut the link or change the owner.
    bool sharedOrForeign = false;
    Identity identity;
    State state;
    Failure failure = Failure::None;
    QString systemText; // the system's own text for the failure
};

// How a new file put in place of the old one came out.
struct Replacement
{
    enum class Step { Open, Write, Commit };

    bool ok = false;
    Step failedAt = Step::Open;
    Failure failure = Failure::None; // where the temporary file could not be made
    QString systemText;
    Identity identity; // of the new file
    State state;       // of the new file once in place
};

// Whether the disk space for a file's new content could be set aside.
enum class Reservation {
    Reserved,
    NoSpace,
    NotPossible, // the file system sets nothing aside beforehand
};

class Location
{
public:
    explicit Location(const QString& path);
    ~Location();
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

    // Opens the resolved file into `file` (not open yet) unbuffered in
    // `mode`; on success `file` holds the open handle, at the start.
    Opened open(QFile& file, Mode mode);

    // Whether the folder takes a new file beside this one, to be renamed
    // over it: it must be writable and take a name that much longer.
    bool takesTemporary() const;

    // Writes a new file through `write` beside the resolved one and puts it
    // in that one's place, with the permissions, group, extended attributes
    // and access lists of the file last opened; until then the old file
    // stays as it was. `write` returns false when a write failed, the
    // device's error telling why. Fails with Failure::AttributesNotKept,
    // before anything is written, where the new file cannot have them.
    Replacement replaceThroughTemporary(const std::function<bool(QFileDevice&)>& write);

    // Removes from the folder the temporary files of saves whose programs
    // have ended (killed in the middle of a save); a running save's own is
    // locked and stays.
    void removeAbandonedTemporaries() const;

private:
    // Each system's file uses the members marked with its name and leaves
    // the other's alone.
    Failure m_failure = Failure::None;
    QString m_systemText;
    QString m_path;         // Windows: the path the name led to
    int m_folder = -1;      // POSIX: the folder, held open
    QByteArray m_name;      // POSIX: the last name within it
    int m_permissions = -1; // POSIX: of the regular file last opened
    qint64 m_group = -1;    // POSIX: likewise
    // POSIX: that file's extended attributes (access lists among them), name
    // and value in turn; empty where it has none or the system keeps none.
    QList<QByteArray> m_attributes;
    bool m_attributesRead = true;
};

// Marks the open temporary file `file` as in use for as long as it stays
// open, so that removeAbandonedTemporaries() leaves it; false where that
// cannot be done. For temporary files named by TemporaryNames.
bool markInUse(QFileDevice& file);

// removeAbandonedTemporaries() for the folder at `folder`.
void removeAbandonedTemporaries(const QString& folder);

// The state of the open `file` now.
State stateOf(QFileDevice& file);

// How reading an open file to its end came out.
enum class ReadEnd {
    Whole,
    TooLarge,  // more than the limit
    WouldWait, // the file has nothing to give now and would wait for more
    Failed,
};

// Reads `file`, opened by Location::open, from where it stands to its end
// into `bytes`, but no further than one byte past `limit`, so that an endless
// source ends too. A read that would wait (a device, or a regular file such
// as /proc/kmsg that waits for the kernel's next line) ends it at once.
ReadEnd readAll(QFile& file, qint64 limit, QByteArray& bytes, QString* systemText);

// Sets aside the disk space for `size` bytes of `file` from its start,
// without changing its size, so that writing them cannot run out of space.
Reservation reserve(QFile& file, qint64 size, QString* systemText);

} // namespace FileOpening
