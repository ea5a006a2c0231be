// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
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
// for good). The lock stays taken while the file is offered, so two runs
// starting at once never offer the same file.
//
// A run that ends normally leaves nothing: removing the last file removes
// the program's folder, and the folders above it that this run created.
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

    // Makes `content` this run's file, atomically (QSaveFile): a run killed
    // at any moment leaves the previous content or the new one. Creates the
    // folder and the lock on the first call. False where it cannot.
    bool keep(const QByteArray& content);
    // Removes this run's file, if any.
    void drop();
    bool holdsFile() const { return !m_ownPath.isEmpty(); }
    QString ownPath() const { return m_ownPath; }

    // A file of a run that has ended, locked by this run until given back.
    class LeftBehind
    {
    public:
        LeftBehind(QString path, std::unique_ptr<QLockFile> lock);
        ~LeftBehind();
        LeftBehind(const LeftBehind&) = delete;
        LeftBehind& operator=(const LeftBehind&) = delete;
        const QString& path() const { return m_path; }

    private:
        friend class RecoveryStore;
        QString m_path;
        std::unique_ptr<QLockFile> m_lock;
    };

    // Files of runs that ended without removing theirs, oldest first. Lock
    // files of such runs that have no file beside them are cleared away.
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
    void removeFolderIfEmpty();

    QString m_folder;
    Clock m_clock;
    QString m_ownPath;
    std::unique_ptr<QLockFile> m_ownLock;
    // The folders this run created, innermost first.
    QStringList m_createdFolders;
};
