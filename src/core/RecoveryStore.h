// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "RecoveryFile.h"
#include "StateFolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

// The recovery files of the runs on one account, in a folder of the
// program's own under the user's state folder.
//
// Several copies of the program may run at once (a lab), so each run has a
// file of its own, named after its start and its process id, and holds a
// QLockFile beside it from before its first write until the file goes. A
// starting run offers only files whose lock it can take: QLockFile takes
// over a lock only where the process that wrote it has gone (on Linux it
// also holds an flock() on the lock file, which the kernel drops with the
// process, so a reused process id cannot keep a dead run's file hidden
// for good). A starting run looks at each lock without taking it, and
// holds one lock of the folder's while it offers what it found, so two
// runs starting at once never offer the same file.
//
// A run that ends normally leaves nothing: removing the last file removes
// the program's folder, and the folders above it that this run created.
//
// The folder is used only where it is the user's own and nobody else may
// write to it (made 0700), as ssh treats ~/.ssh: a file planted by another
// user would otherwise be offered, and saved, as this user's trials.
//
// A run's file is a journal (RecoveryFile): written whole once, then only
// appended to, each record on the disk before the call returns. A failed
// append can only leave a record cut short at the end; the next write then
// makes the file anew beside the old one and replaces it only once the new
// one is on the disk.
class RecoveryStore
{
public:
    // The time a run's file is named after.
    using Clock = std::function<QDateTime()>;

    // `folder` is the program's own; see defaultFolder().
    RecoveryStore(const QString& folder, Clock clock);
    // Keeps this run's file: a run that ends without the user having saved
    // or dropped its trials leaves them for the next start.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // $XDG_STATE_HOME/esp-experiment, or ~/.local/state/esp-experiment
    // where that is unset, empty or relative; on Windows
    // %LOCALAPPDATA%/esp-experiment.
    static QString defaultFolder();

    const QString& folder() const { return m_folder; }

    enum class Failure {
        None,
        FolderNotOwn,       // another user's
        FolderNotAFolder,   // a link, or a file in its place
        FolderOpenToOthers, // the group or everyone may write to it
        Write,              // the folder or the file could not be written
    };

    // Makes the file hold `trials`: one record appended, or the file made
    // anew where it has none yet, an append failed before, or it has grown
    // well beyond what it holds (edits of long texts), so that it stays
    // quick to read back. False where it cannot.
    bool keep(const RecoveredTrials& trials);

    // Makes `content` this run's file, atomically (QSaveFile): a run killed
    // at any moment leaves the previous content or the new one. Creates the
    // folder and the lock on the first call. False where it cannot.
    bool rewrite(const QByteArray& content);
    // Adds `record` to the end of this run's file and waits for the disk.
    // False where it cannot, and until the next rewrite().
    bool append(const QByteArray& record);
    bool canAppend() const { return m_journal.isOpen(); }
    // The size of this run's file as written.
    qint64 bytes() const { return m_bytes; }
    // Why the last rewrite(), append() or leftBehind() failed or refused.
    Failure lastFailure() const { return m_failure; }
    // Removes this run's file, if any.
    void drop();
    // Where this run holds no file, removes the folders it made that another
    // store kept from going (looking for what runs left at the same time).
    void tidy();
    bool holdsFile() const { return !m_ownPath.isEmpty(); }
    QString ownPath() const { return m_ownPath; }

    // A file of a run that has ended, locked by this run until given back.
    class LeftBehind
    {
    public:
        LeftBehind(QString path, std::shared_ptr<QLockFile> offering);
        ~LeftBehind();
        LeftBehind(const LeftBehind&) = delete;
        LeftBehind& operator=(const LeftBehind&) = delete;
        const QString& path() const { return m_path; }

    private:
        friend class RecoveryStore;
        QString m_path;
        std::shared_ptr<QLockFile> m_offering;
    };

    // Files of runs that ended without removing theirs, oldest first. Lock
    // files of such runs that have no file beside them are cleared away.
    // None where the folder is not the user's own (lastFailure() says so).
    std::vector<std::unique_ptr<LeftBehind>> leftBehind();
    // The whole file; empty where it cannot be read or is implausibly big.
    static QByteArray read(const LeftBehind& file);
    // Removes the file (saved, or dropped by the user) and gives it back.
    void remove(std::unique_ptr<LeftBehind> file);
    // Gives it back and keeps it for a later start.
    static void release(std::unique_ptr<LeftBehind> file);

    static constexpr qint64 maxFileBytes = 256LL * 1024 * 1024;

private:
    bool makeFolder();
    bool folderTrusted();
    void removeFolderIfEmpty();

    QString m_folder;
    Clock m_clock;
    QString m_ownPath;
    std::unique_ptr<QLockFile> m_ownLock;
    QFile m_journal;
    qint64 m_bytes = 0;
    // What the file holds, and the size of its first record.
    std::optional<RecoveredTrials> m_kept;
    qint64 m_headerBytes = 0;
    Failure m_failure = Failure::None;
    // The folders this run created, innermost first.
    QStringList m_createdFolders;
};
