// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileOpening.h"

#include "TemporaryNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

// For systems without POSIX descriptors: Qt's own open. Windows' file
// system has no named pipes to wait on, and making a symbolic link there
// takes a privilege a pupil's account does not have; the name is resolved
// once all the same, and every later step goes to the path it led to. Hard
// links any user may make: a file with more than one name is written in
// place, so that every name keeps showing the record.
namespace FileOpening {

namespace {

// Windows' limits, in UTF-16 code units: a name within a folder, and a whole
// path, which Qt reaches past MAX_PATH through the \\?\ form.
constexpr qsizetype longestName = 255;
constexpr qsizetype longestPath = 32767 - 4;

// A name longer than the file system takes is refused here: Windows would
// refuse it too, but wine, on a Linux file system, makes a file of another
// name.
bool tooLong(const QString& absolutePath)
{
    if (absolutePath.size() > longestPath) {
        return true;
    }
    for (const QStringView part : QStringView(absolutePath).split(QLatin1Char('/'))) {
        if (part.size() > longestName) {
            return true;
        }
    }
    return false;
}

// The file's identity, its state and whether other names link to it.
void describe(QFileDevice& file, Opened& opened)
{
#ifdef Q_OS_WIN
    BY_HANDLE_FILE_INFORMATION information = {};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &information)) {
        opened.identity.known = true;
        opened.identity.volume = information.dwVolumeSerialNumber;
        opened.identity.file =
            (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
        opened.sharedOrForeign = information.nNumberOfLinks > 1;
        opened.state.known = true;
        opened.state.size =
            qint64((quint64(information.nFileSizeHigh) << 32) | information.nFileSizeLow);
        // In 100 nanoseconds.
        opened.state.modified = qint64((quint64(information.ftLastWriteTime.dwHighDateTime) << 32) |
                                       information.ftLastWriteTime.dwLowDateTime) *
                                100;
        // NTFS keeps a change time too, which no program sets.
        FILE_BASIC_INFO basic = {};
        if (::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
            opened.state.changed = qint64(basic.ChangeTime.QuadPart) * 100;
        }
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(opened);
#endif
}

// Only the device that takes any bytes and holds none is a record file's
// place among Windows' devices.
bool takesAnyBytes(const QString& path)
{
    const QString name = QFileInfo(path).completeBaseName();
    return name.compare(QLatin1String("NUL"), Qt::CaseInsensitive) == 0;
}

// A temporary file is open, and so cannot be removed, from its making until
// just before its rename; one unchanged for this long was left by a
// program that ended.
constexpr qint64 abandonedAfterSeconds = 60;

} // namespace

Location::Location(const QString& path)
{
    if (path.isEmpty()) {
        m_failure = Failure::Missing;
        return;
    }
    // Links followed as QSaveFile would follow them, so that a missing
    // target is still where a new file goes.
    QFileInfo info(path);
    for (int links = 0; info.isSymLink() && links < 40; ++links) {
        info.setFile(info.symLinkTarget());
    }
    m_path = info.absoluteFilePath();
    if (info.isSymLink()) {
        m_failure = Failure::Loop;
    } else if (tooLong(m_path)) {
        m_failure = Failure::NameTooLong;
    }
}

Location::~Location() = default;

Opened Location::open(QFile& file, Mode mode)
{
    Opened opened;
    if (m_failure != Failure::None) {
        opened.failure = m_failure;
        return opened;
    }
    const QFileInfo info(m_path);
    if (info.isDir()) {
        opened.failure = Failure::Folder;
        return opened;
    }
    const bool existingOnly = mode == Mode::WriteExisting || mode == Mode::AppendExisting;
    if (existingOnly && !info.exists()) {
        opened.failure = Failure::Missing;
        return opened;
    }
    QIODevice::OpenMode qtMode = QIODevice::Unbuffered;
    switch (mode) {
    case Mode::Read:
        qtMode |= QIODevice::ReadOnly;
        break;
    // Qt empties a file opened write-only; read-write leaves it whole, for
    // the question asked before writing and for a replacement that keeps
    // the old content until the new one is complete.
    case Mode::WriteExisting:
        qtMode |= QIODevice::ReadWrite | QIODevice::ExistingOnly;
        break;
    case Mode::Write:
        qtMode |= QIODevice::ReadWrite;
        break;
    case Mode::AppendExisting:
        qtMode |= QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly;
        break;
    case Mode::Append:
        qtMode |= QIODevice::WriteOnly | QIODevice::Append;
        break;
    }
    file.setFileName(m_path);
    if (!file.open(qtMode)) {
        opened.failure = info.exists() ? Failure::NoPermission : Failure::Missing;
        opened.systemText = file.errorString();
        return opened;
    }
    opened.type = file.isSequential() ? Type::Device : Type::Regular;
    if (opened.type == Type::Device && mode != Mode::Read && !takesAnyBytes(m_path)) {
        file.close();
        opened.failure = Failure::Device;
        return opened;
    }
    opened.ok = true;
    describe(file, opened);
    return opened;
}

bool Location::takesTemporary() const
{
    if (m_failure != Failure::None) {
        return false;
    }
    const QFileInfo info(m_path);
    return QFileInfo(info.absolutePath()).isWritable() &&
           info.fileName().size() + TemporaryNames::extraLength <= longestName;
}

// The temporary file is named by the program rather than by QSaveFile, so
// that one left by a killed program is recognised. It replaces the old file
// through ReplaceFile, which keeps the old one's access lists and
// attributes, as a group's shared folder needs.
Replacement Location::replaceThroughTemporary(const std::function<bool(QFileDevice&)>& write)
{
    Replacement result;
    if (m_failure != Failure::None) {
        result.failure = m_failure;
        return result;
    }
    const QFileInfo target(m_path);
    const QDir folder = target.absoluteDir();
    QFile file;
    for (int attempt = 0; attempt < 100 && !file.isOpen(); ++attempt) {
        file.setFileName(folder.filePath(TemporaryNames::forName(target.fileName())));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) &&
            !file.exists()) {
            break;
        }
    }
    if (!file.isOpen()) {
        result.failure = Failure::Other;
        result.systemText = file.errorString();
        return result;
    }
#ifdef Q_OS_WIN
    ::SetFileAttributesW(
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(file.fileName()).utf16()),
        FILE_ATTRIBUTE_HIDDEN);
#endif
    result.failedAt = Replacement::Step::Write;
    if (!write(file) || !file.flush()) {
        result.systemText = file.errorString();
        file.close();
        file.remove();
        return result;
    }
#ifdef Q_OS_WIN
    ::FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#endif
    file.close();
    result.failedAt = Replacement::Step::Commit;
#ifdef Q_OS_WIN
    // Of paths already in Windows' form, which outlive the calls.
    const auto native = [](const QString& path) {
        return reinterpret_cast<const wchar_t*>(path.utf16());
    };
    const QString temporaryPath = QDir::toNativeSeparators(file.fileName());
    const QString targetPath = QDir::toNativeSeparators(m_path);
    const bool existed = target.exists();
    const DWORD attributes = existed ? ::GetFileAttributesW(native(targetPath)) : 0;
    const bool replaced = existed
                              ? ::ReplaceFileW(native(targetPath), native(temporaryPath), nullptr,
                                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                              : ::MoveFileExW(native(temporaryPath), native(targetPath),
                                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        result.systemText = qt_error_string(int(::GetLastError()));
        file.remove();
        return result;
    }
    // The temporary file's hidden attribute may have come along.
    ::SetFileAttributesW(native(targetPath), existed && attributes != INVALID_FILE_ATTRIBUTES
                                                 ? attributes
                                                 : FILE_ATTRIBUTE_NORMAL);
#else
    QFile::remove(m_path);
    if (!file.rename(m_path)) {
        result.systemText = file.errorString();
        file.remove();
        return result;
    }
#endif
    QFile written(m_path);
    if (written.open(QIODevice::ReadOnly)) {
        Opened described;
        describe(written, described);
        result.identity = described.identity;
        result.state = described.state;
    }
    result.ok = true;
    return result;
}

void Location::removeAbandonedTemporaries() const
{
    if (m_failure == Failure::None) {
        FileOpening::removeAbandonedTemporaries(QFileInfo(m_path).absolutePath());
    }
}

State stateOf(QFileDevice& file)
{
    Opened described;
    describe(file, described);
    return described.state;
}

bool markInUse(QFileDevice& file)
{
    // An open file cannot be removed on Windows: being open is the mark.
    return file.isOpen();
}

void removeAbandonedTemporaries(const QString& folder)
{
    const QDir dir(folder);
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-abandonedAfterSeconds);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (TemporaryNames::isTemporary(entry.fileName()) && entry.lastModified() < old) {
            QFile::remove(entry.filePath());
        }
    }
}

ReadEnd readAll(QFile& file, qint64 limit, QByteArray& bytes, QString* systemText)
{
    // Through Qt, which tells no read that would wait from another failure.
    constexpr qint64 chunk = qint64{64} * 1024;
    bytes.clear();
    while (bytes.size() <= limit) {
        const QByteArray part = file.read(std::min(chunk, limit + 1 - bytes.size()));
        if (part.isEmpty()) {
            if (file.error() == QFileDevice::NoError) {
                return ReadEnd::Whole;
            }
            if (systemText) {
                *systemText = file.errorString();
            }
            return ReadEnd::Failed;
        }
        bytes += part;
    }
    return ReadEnd::TooLarge;
}

Reservation reserve(QFile&, qint64, QString*)
{
    // Qt offers no way to set space aside; the writer keeps the old bytes.
    return Reservation::NotPossible;
}

} // namespace FileOpening
