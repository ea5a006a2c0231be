// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileOpening.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOpening {

namespace {

// As many links as the kernel follows in one path.
constexpr int maxLinks = 40;

// The temporary file's name is the file's own plus a dot and six characters.
constexpr qsizetype temporarySuffixLength = 7;

#ifdef O_PATH
// Enough to look names up and rename within the folder, without the right
// to list it.
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

Failure failureOf(int error)
{
    switch (error) {
    case ENOENT:
        return Failure::Missing;
    case EACCES:
    case EPERM:
        return Failure::NoPermission;
    case EISDIR:
        return Failure::Folder;
    case ENOTDIR:
        return Failure::NotAFolder;
    case ENAMETOOLONG:
        return Failure::NameTooLong;
    // A pipe opened for writing without a reader, or a socket.
    case ENXIO:
    case EOPNOTSUPP:
        return Failure::Pipe;
    case ENOSPC:
    case EDQUOT:
        return Failure::NoSpace;
    case EROFS:
        return Failure::ReadOnlyDisk;
    default:
        return Failure::Other;
    }
}

Opened failed(Failure failure, const QString& systemText)
{
    Opened opened;
    opened.failure = failure;
    opened.systemText = systemText;
    return opened;
}

Opened failedWith(int error)
{
    return failed(failureOf(error), qt_error_string(error));
}

template <typename Call> int retried(Call call)
{
    int result = -1;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

Identity identityOf(const struct stat& status)
{
    return {true, quint64(status.st_dev), quint64(status.st_ino)};
}

// "x/", "x/." and "x/.." name a folder, never a file within one.
bool namesAFolder(const QByteArray& name)
{
    return name.isEmpty() || name == "." || name == "..";
}

// What a link holds, or empty with `error` set.
QByteArray linkTarget(int folder, const QByteArray& name, int& error)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length =
            ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
        if (length < 0) {
            error = errno;
            return QByteArray();
        }
        if (length < target.size()) {
            target.truncate(length);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

QByteArray temporaryName(const QByteArray& name)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray temporary = name + '.';
    for (qsizetype i = 1; i < temporarySuffixLength; ++i) {
        temporary += letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    }
    return temporary;
}

} // namespace

// The kernel resolves the folder part of each path in one go; the last
// name is followed here link by link, so that what it ends at is a folder
// held open and a name within it that was no link when it was looked at.
Location::Location(const QString& path)
{
    QByteArray rest = QFile::encodeName(path);
    int base = AT_FDCWD; // where a relative link target starts
    int error = rest.isEmpty() ? ENOENT : 0;
    for (int links = 0; error == 0; ++links) {
        const qsizetype slash = rest.lastIndexOf('/');
        const QByteArray folderPart =
            slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : rest.left(slash));
        const QByteArray name = rest.mid(slash + 1);
        if (namesAFolder(name)) {
            const int whole =
                retried([&] { return ::openat(base, rest.constData(), folderFlags); });
            error = whole >= 0 ? EISDIR : errno;
            if (whole >= 0) {
                ::close(whole);
            }
            break;
        }
        const int folder =
            retried([&] { return ::openat(base, folderPart.constData(), folderFlags); });
        if (folder < 0) {
            error = errno;
            break;
        }
        if (base != AT_FDCWD) {
            ::close(base);
        }
        base = folder;
        struct stat status = {};
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                error = errno;
                break;
            }
        } else if (S_ISLNK(status.st_mode)) {
            if (links == maxLinks) {
                error = ELOOP;
                break;
            }
            rest = linkTarget(folder, name, error);
            if (error == 0 && rest.isEmpty()) {
                error = ENOENT;
            }
            continue;
        }
        // A missing name stays: it is where a new file goes.
        m_folder = folder;
        m_name = name;
        return;
    }
    if (base != AT_FDCWD) {
        ::close(base);
    }
    m_failure = failureOf(error);
    m_systemText = qt_error_string(error);
}

Location::~Location()
{
    if (m_folder >= 0) {
        ::close(m_folder);
    }
}

Opened Location::open(QFile& file, Mode mode)
{
    if (m_folder < 0) {
        return failed(m_failure, m_systemText);
    }
    // Never following a link at the name: the resolution left none there.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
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
    case Mode::AppendExisting:
    case Mode::Append:
        // The descriptor appends by itself; Qt's own append mode would seek,
        // which a device may refuse.
        flags |= O_WRONLY | O_APPEND | (mode == Mode::Append ? O_CREAT : 0);
        qtMode |= QIODevice::WriteOnly;
        break;
    }
    struct stat status = {};
    // A disk is not even opened: that alone may wake or lock it.
    if (::fstatat(m_folder, m_name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISBLK(status.st_mode)) {
        return failed(Failure::BlockDevice, QString());
    }
    const int fd = retried([&] { return ::openat(m_folder, m_name.constData(), flags, 0666); });
    if (fd < 0) {
        return errno == ELOOP ? failed(Failure::Relinked, qt_error_string(ELOOP))
                              : failedWith(errno);
    }
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return failedWith(error);
    }
    Opened opened;
    opened.identity = identityOf(status);
    if (S_ISREG(status.st_mode)) {
        opened.type = Type::Regular;
        opened.sharedOrForeign = status.st_nlink > 1 || status.st_uid != ::geteuid();
        m_permissions = int(status.st_mode & 07777);
        // Waiting on a regular file is the disk's, not a partner's; plain
        // blocking mode is what Qt expects there. A read stays non-blocking
        // all the same: a few regular files (/proc/kmsg) wait for data, and
        // readAll tells that apart.
        if (mode != Mode::Read) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
    } else if (S_ISCHR(status.st_mode)) {
        opened.type = Type::Device;
    } else {
        ::close(fd);
        if (S_ISBLK(status.st_mode)) {
            return failed(Failure::BlockDevice, QString());
        }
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
        return failed(Failure::Other, file.errorString());
    }
    opened.ok = true;
    return opened;
}

bool Location::takesTemporary() const
{
    if (m_folder < 0 || ::faccessat(m_folder, ".", W_OK, 0) != 0) {
        return false;
    }
    const long longest = ::fpathconf(m_folder, _PC_NAME_MAX);
    return m_name.size() + temporarySuffixLength <= (longest > 0 ? longest : NAME_MAX);
}

// By hand rather than through QSaveFile: QSaveFile opens by name and follows
// a link it finds there, a second resolution that a link put in place of
// the file after the first would redirect. Here the new file is made, and
// renamed over the old name, within the folder held since the resolution;
// a link put there meanwhile is replaced itself, its target left alone.
Replacement Location::replaceThroughTemporary(const std::function<bool(QFileDevice&)>& write)
{
    Replacement result;
    if (m_folder < 0) {
        result.failure = m_failure;
        result.systemText = m_systemText;
        return result;
    }
    // As QSaveFile does: a new file in place of an old one is private until
    // it has the old one's permissions.
    const bool keepPermissions = m_permissions >= 0;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(m_name);
        fd = retried([&] {
            return ::openat(m_folder, temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            keepPermissions ? 0600 : 0666);
        });
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        result.failure = failureOf(errno);
        result.systemText = qt_error_string(errno);
        return result;
    }
    const auto discard = [&] { ::unlinkat(m_folder, temporary.constData(), 0); };
    struct stat status = {};
    if ((keepPermissions && ::fchmod(fd, mode_t(m_permissions)) != 0) ||
        ::fstat(fd, &status) != 0) {
        result.failure = failureOf(errno);
        result.systemText = qt_error_string(errno);
        ::close(fd);
        discard();
        return result;
    }
    result.identity = identityOf(status);
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        result.failure = Failure::Other;
        result.systemText = file.errorString();
        ::close(fd);
        discard();
        return result;
    }
    result.failedAt = Replacement::Step::Write;
    if (!write(file)) {
        result.systemText = file.errorString();
        file.close();
        discard();
        return result;
    }
    // The new content goes to the disk before its name replaces the old
    // file's; a file system that cannot sync says so, and is let be.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        result.systemText = qt_error_string(errno);
        file.close();
        discard();
        return result;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        result.systemText = file.errorString();
        discard();
        return result;
    }
    result.failedAt = Replacement::Step::Commit;
    if (::renameat(m_folder, temporary.constData(), m_folder, m_name.constData()) != 0) {
        result.systemText = qt_error_string(errno);
        discard();
        return result;
    }
    result.ok = true;
    return result;
}

ReadEnd readAll(QFile& file, qint64 limit, QByteArray& bytes, QString* systemText)
{
    constexpr qint64 chunk = qint64{64} * 1024;
    const qint64 expected = file.isSequential() ? 0 : file.size();
    bytes.resize(std::min(limit + 1, std::max(expected + 1, chunk)));
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit) {
                return ReadEnd::TooLarge;
            }
            bytes.resize(std::min(limit + 1, filled * 2));
        }
        ssize_t got = -1;
        do {
            got = ::read(file.handle(), bytes.data() + filled, size_t(bytes.size() - filled));
        } while (got < 0 && errno == EINTR);
        if (got == 0) {
            bytes.truncate(filled);
            return ReadEnd::Whole;
        }
        if (got < 0) {
            const int error = errno;
            bytes.truncate(filled);
            if (systemText) {
                *systemText = qt_error_string(error);
            }
            return error == EAGAIN || error == EWOULDBLOCK ? ReadEnd::WouldWait : ReadEnd::Failed;
        }
        filled += got;
    }
}

Reservation reserve(QFile& file, qint64 size, QString* systemText)
{
#ifdef __linux__
    if (size <= 0) {
        return Reservation::Reserved;
    }
    const int result =
        retried([&] { return ::fallocate(file.handle(), FALLOC_FL_KEEP_SIZE, 0, off_t(size)); });
    if (result == 0) {
        return Reservation::Reserved;
    }
    if (errno == ENOSPC || errno == EDQUOT) {
        if (systemText) {
            *systemText = qt_error_string(errno);
        }
        return Reservation::NoSpace;
    }
    // ext2, FAT and some network file systems set nothing aside.
    return Reservation::NotPossible;
#else
    Q_UNUSED(file);
    Q_UNUSED(size);
    Q_UNUSED(systemText);
    return Reservation::NotPossible;
#endif
}

} // namespace FileOpening
