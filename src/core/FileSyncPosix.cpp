// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileSync.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSync {

namespace {

// EINVAL and EROFS: the file system cannot sync, and there is nothing to.
bool cannotSync(int error)
{
    return error == EINVAL || error == EROFS;
}

} // namespace

bool syncFile(QFileDevice& file, QString* systemText)
{
    int result = -1;
    do {
        // A signal can interrupt the wait with EINTR before the sync is done, so the call is
        // repeated; other errors end the loop.
        result = ::fsync(file.handle());
    } while (result != 0 && errno == EINTR);
    if (result == 0 || cannotSync(errno)) {
        return true;
    }
    if (systemText) {
        *systemText = qt_error_string(errno);
    }
    return false;
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    int result = -1;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // Worked out before close(), which may overwrite errno.
    const bool synced = result == 0 || cannotSync(errno);
    ::close(fd);
    return synced;
}

bool tryLock(QFileDevice& file)
{
    int result = -1;
    do {
        // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting,
        // which ends the loop and gives false, as do other errors except EINTR.
        result = ::flock(file.handle(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool isPrivateFile(const QString& path)
{
    struct stat status = {};
    // lstat() looks at a link itself, so a link fails S_ISREG even if its target would pass. Mode
    // 0600 passes; 0640 fails on the group's read bit.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace FileSync
