// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "StateFolder.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StateFolder {

Trust trust(const QString& folder)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0) {
        return errno == ENOENT ? Trust::Missing : Trust::NotAFolder;
    }
    if (!S_ISDIR(status.st_mode)) {
        return Trust::NotAFolder;
    }
    // As ssh asks of ~/.ssh: root's folder is no one else's to plant files in
    // either, so root is held to the same.
    if (status.st_uid != ::geteuid()) {
        return Trust::OtherOwner;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return Trust::OpenToOthers;
    }
    return Trust::Own;
}

bool lockHeld(const QString& lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    // flock() locks belong to the open file, so that this probe meets the
    // lock of another run in this process too.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // gives back what the probe took
    return held;
}

bool syncData(QFileDevice& file)
{
    if (!file.flush()) {
        return false;
    }
    return ::fdatasync(file.handle()) == 0 || errno == EINVAL || errno == EROFS;
}

} // namespace StateFolder
