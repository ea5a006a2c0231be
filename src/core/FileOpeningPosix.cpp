// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileOpening.h"

#include "FileNames.h"

#include "TemporaryNames.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/xattr.h>
#endif

namespace FileOpening {

namespace {

// As many links as the kernel follows in one path.
constexpr int maxLinks = 40;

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
    case ELOOP:
        return Failure::Loop;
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

qint64 nanoseconds(const struct timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + qint64(time.tv_nsec);
}

State stateOfDescriptor(int fd)
{
    State state;
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        return state;
    }
    state.known = true;
    state.size = qint64(status.st_size);
    state.modified = nanoseconds(status.st_mtim);
    state.changed = nanoseconds(status.st_ctim);
#ifdef FS_IOC_GETVERSION
    // The kernel writes an int or a long depending on the file system.
    long generation = 0;
    if (S_ISREG(status.st_mode) && ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) {
        state.generationKnown = true;
        state.generation = quint64(generation);
    }
#endif
    return state;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// /dev/null and /dev/full take any bytes and hold none, wherever their
// nodes are; every other character device (a terminal, a printer port, a
// watchdog that a mere open sets off) is no place for a record.
bool takesAnyBytes(const struct stat& device)
{
    for (const char* name : {"/dev/null", "/dev/full"}) {
        struct stat status = {};
        if (::stat(name, &status) == 0 && S_ISCHR(status.st_mode) &&
            status.st_rdev == device.st_rdev) {
            return true;
        }
    }
    return false;
}

// The extended attributes of the open file, name and value in turn; false
// where they could not be read. A system that keeps none has none.
bool readAttributes(int fd, QList<QByteArray>& attributes)
{
    attributes.clear();
#ifdef __linux__
    ssize_t length = ::flistxattr(fd, nullptr, 0);
    if (length < 0) {
        return errno == ENOTSUP;
    }
    QByteArray names(length, '\0');
    length = ::flistxattr(fd, names.data(), size_t(names.size()));
    if (length < 0) {
        return false;
    }
    names.truncate(length);
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty()) {
            continue;
        }
        ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA) {
                continue;
            }
            return false;
        }
        QByteArray value(size, '\0');
        size = ::fgetxattr(fd, name.constData(), value.data(), size_t(value.size()));
        if (size < 0) {
            return false;
        }
        value.truncate(size);
        attributes << name << value;
    }
#else
    Q_UNUSED(fd);
#endif
    return true;
}

bool writeAttributes(int fd, const QList<QByteArray>& attributes)
{
#ifdef __linux__
    for (qsizetype i = 0; i + 1 < attributes.size(); i += 2) {
        const QByteArray& value = attributes.at(i + 1);
        if (::fsetxattr(fd, attributes.at(i).constData(), value.constData(), size_t(value.size()),
                        0) != 0) {
            return false;
        }
    }
    return true;
#else
    Q_UNUSED(fd);
    return attributes.isEmpty();
#endif
}

// A save holds a lock on its temporary file from its making to its rename;
// one that nobody holds was left by a program that ended. A file system
// without locks leaves temporary files alone.
bool lockNow(int fd)
{
    return retried([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0;
}

// Locks the new temporary file `fd` as this save's own, and checks that the
// name still leads to it: another program's removal of files it took for
// abandoned may have come between the making and the lock.
bool holdAsOwn(int folder, const QByteArray& name, int fd)
{
    if (!lockNow(fd) && errno != ENOLCK && errno != EINVAL && errno != EOPNOTSUPP) {
        return false;
    }
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(fd, &opened) == 0 &&
           ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(opened, named);
}

void removeAbandonedIn(int folder)
{
    const int listing =
        retried([&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (listing < 0) {
        return;
    }
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const struct dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!TemporaryNames::isTemporary(name)) {
            continue;
        }
        const int fd = retried([&] {
            return ::openat(folder, name.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        });
        if (fd < 0) {
            continue;
        }
        struct stat opened = {};
        struct stat named = {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && lockNow(fd) &&
            ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(opened, named)) {
            ::unlinkat(folder, name.constData(), 0);
        }
        ::close(fd);
    }
    ::closedir(entries);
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

} // namespace

// The kernel resolves the folder part of each path in one go; the last
// name is followed here link by link, so that what it ends at is a folder
// held open and a name within it that was no link when it was looked at.
Location::Location(const QString& path)
{
    QByteArray rest = FileNames::encode(path);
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
    // A disk, or a device that is no place for a record, is not even opened
    // for writing: that alone may wake, lock or set it off.
    if (::fstatat(m_folder, m_name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISBLK(status.st_mode)) {
            return failed(Failure::BlockDevice, QString());
        }
        if (S_ISCHR(status.st_mode) && mode != Mode::Read && !takesAnyBytes(status)) {
            return failed(Failure::Device, QString());
        }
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
    opened.state = stateOfDescriptor(fd);
    if (S_ISREG(status.st_mode)) {
        opened.type = Type::Regular;
        opened.sharedOrForeign = status.st_nlink > 1 || status.st_uid != ::geteuid();
        m_permissions = int(status.st_mode & 07777);
        m_group = qint64(status.st_gid);
        m_attributesRead = readAttributes(fd, m_attributes);
        // Waiting on a regular file is the disk's, not a partner's; plain
        // blocking mode is what Qt expects there. A read stays non-blocking
        // all the same: a few regular files (/proc/kmsg) wait for data, and
        // readAll tells that apart.
        if (mode != Mode::Read) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
    } else if (S_ISCHR(status.st_mode)) {
        if (mode != Mode::Read && !takesAnyBytes(status)) {
            ::close(fd);
            return failed(Failure::Device, QString());
        }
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
    return m_name.size() + TemporaryNames::extraLength <= (longest > 0 ? longest : NAME_MAX);
}

void Location::removeAbandonedTemporaries() const
{
    if (m_folder >= 0) {
        removeAbandonedIn(m_folder);
    }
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
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNames::forName(m_name);
        fd = retried([&] {
            return ::openat(m_folder, temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            keepPermissions ? 0600 : 0666);
        });
        if (fd < 0) {
            error = errno;
            if (error != EEXIST) {
                break;
            }
        } else if (!holdAsOwn(m_folder, temporary, fd)) {
            // Taken for abandoned and removed by another save; its remover
            // unlinks it, a new name is tried.
            ::close(fd);
            fd = -1;
            error = EEXIST;
        }
    }
    if (fd < 0) {
        result.failure = failureOf(error);
        result.systemText = qt_error_string(error);
        return result;
    }
    // Held open until the rename, so that the lock stays with the file.
    int held = -1;
    const auto discard = [&] {
        ::unlinkat(m_folder, temporary.constData(), 0);
        if (held >= 0) {
            ::close(held);
        }
    };
    // A folder shared through its group keeps the group's access only if
    // the new file has the old one's group (the group first: changing it
    // may drop the set-group-ID bit), then its mode, then its attributes,
    // access lists among them, which the mode must not narrow afterwards.
    if (keepPermissions) {
        struct stat status = {};
        const bool kept =
            ::fstat(fd, &status) == 0 &&
            (qint64(status.st_gid) == m_group || ::fchown(fd, uid_t(-1), gid_t(m_group)) == 0) &&
            ::fchmod(fd, mode_t(m_permissions)) == 0 && m_attributesRead &&
            writeAttributes(fd, m_attributes);
        if (!kept) {
            result.failure = Failure::AttributesNotKept;
            result.systemText = qt_error_string(errno);
            ::close(fd);
            discard();
            return result;
        }
    }
    struct stat status = {};
    held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held < 0 || ::fstat(fd, &status) != 0) {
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
    // After the rename, which changes the file's change time.
    result.state = stateOfDescriptor(held);
    ::close(held);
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

State stateOf(QFileDevice& file)
{
    return file.handle() >= 0 ? stateOfDescriptor(file.handle()) : State{};
}

bool markInUse(QFileDevice& file)
{
    return file.handle() >= 0 && lockNow(file.handle());
}

void removeAbandonedTemporaries(const QString& folder)
{
    const QByteArray name = FileNames::encode(folder);
    const int fd = retried([&] { return ::open(name.constData(), folderFlags); });
    if (fd >= 0) {
        removeAbandonedIn(fd);
        ::close(fd);
    }
}

} // namespace FileOpening
