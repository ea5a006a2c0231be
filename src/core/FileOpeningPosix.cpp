// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileOpening.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOpening {

namespace {

Opened failed(Failure failure, int error)
{
    Opened opened;
    opened.failure = failure;
    opened.systemText = qt_error_string(error);
    return opened;
}

Opened failedWith(int error)
{
    switch (error) {
    case ENOENT:
        return failed(Failure::Missing, error);
    case EACCES:
    case EPERM:
        return failed(Failure::NoPermission, error);
    case EISDIR:
        return failed(Failure::Folder, error);
    case ENOTDIR:
        return failed(Failure::NotAFolder, error);
    case ENAMETOOLONG:
        return failed(Failure::NameTooLong, error);
    // A pipe opened for writing without a reader, or a socket.
    case ENXIO:
    case EOPNOTSUPP:
        return failed(Failure::Pipe, error);
    case ENOSPC:
    case EDQUOT:
        return failed(Failure::NoSpace, error);
    case EROFS:
        return failed(Failure::ReadOnlyDisk, error);
    default:
        return failed(Failure::Other, error);
    }
}

} // namespace

Opened open(QFile& file, Mode mode)
{
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    QIODevice::OpenMode qtMode = QIODevice::Unbuffered;
    switch (mode) {
    case Mode::Read:
        flags |= O_RDONLY;
        qtMode |= QIODevice::ReadOnly;
        break;
    case Mode::WriteExisting:
        flags |= O_WRONLY;
        qtMode |= QIODevice::WriteOnly;
        break;
    case Mode::Write:
        flags |= O_WRONLY | O_CREAT;
        qtMode |= QIODevice::WriteOnly;
        break;
    case Mode::Append:
        // The descriptor appends by itself; Qt's own append mode would seek,
        // which a device may refuse.
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        qtMode |= QIODevice::WriteOnly;
        break;
    }
    const QByteArray name = QFile::encodeName(file.fileName());
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return failedWith(errno);
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return failedWith(error);
    }
    Opened opened;
    if (S_ISREG(status.st_mode)) {
        opened.type = Type::Regular;
        opened.sharedOrForeign = status.st_nlink > 1 || status.st_uid != ::geteuid();
        // Waiting on a regular file is the disk's, not a partner's; plain
        // blocking mode is what Qt expects there.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    } else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        opened.type = Type::Device;
    } else {
        ::close(fd);
        if (S_ISDIR(status.st_mode)) {
            return failedWith(EISDIR);
        }
        if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
            return failedWith(ENXIO);
        }
        return failedWith(EINVAL);
    }
    if (!file.open(fd, qtMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        opened.failure = Failure::Other;
        opened.systemText = file.errorString();
        return opened;
    }
    opened.ok = true;
    return opened;
}

qsizetype longestName(const QString& folder)
{
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 ? qsizetype(longest) : qsizetype(NAME_MAX);
}

} // namespace FileOpening
