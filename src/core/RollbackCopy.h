// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileOpening.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;

// A file rewritten in place (one with other links, another user's, or in a
// folder without room for a temporary file) is half old and half new for a
// moment; a run killed then would leave a record that reads as whole. So its
// old bytes are kept first, on the disk, in the state folder beside the
// recovery files, and removed once the new content is on the disk: a run
// that starts and finds such a copy puts the old bytes back, as SQLite
// rolls back a journal it finds. The copy is locked while its run lives (a
// lock the system drops with the process, however it ends), so that a
// second copy of the program never rolls back a rewrite under way. A copy is
// emptied before it is removed: an empty or cut copy is one whose rewrite
// had not begun or had ended, and is only removed.
class RollbackCopy
{
public:
    RollbackCopy();
    // Gives the lock up; a copy not yet finished stays for the next start.
    ~RollbackCopy();
    RollbackCopy(const RollbackCopy&) = delete;
    RollbackCopy& operator=(const RollbackCopy&) = delete;

    // Where the copies go: the folder of the recovery files.
    static QString defaultFolder();

    // Writes the copy of `oldBytes`, the whole content of the file at
    // `path` with `identity`, into `folder` and waits until it is on the
    // disk. False, with a Japanese reason, where it cannot; then nothing
    // is left behind.
    // `created`: the file did not exist before, and goes again on a roll-back.
    bool keep(const QString& folder, const QString& path, const FileOpening::Identity& identity,
              const QByteArray& oldBytes, bool created, QString* reason);

    // Removes the copy once the rewrite is on the disk. False where it
    // stays (and a later start would put the old bytes back).
    bool finish();

    const QString& path() const { return m_path; }

    // Puts back the old bytes of every rewrite in `folder` that a run ended
    // before finishing, and removes their copies. Returns what the user must
    // be told, one Japanese message for each such rewrite.
    static QStringList rollBackUnfinished(const QString& folder);

    // The bytes of a copy, for a file whose rewrite was cut off.
    static QByteArray encode(const QString& path, const FileOpening::Identity& identity,
                             const QByteArray& oldBytes, bool created);

private:
    QString m_folder;
    QString m_path;
    bool m_madeFolder = false;
    std::unique_ptr<QFile> m_file; // open, and locked, while the rewrite runs
};
