// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileOpening.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

constexpr qsizetype temporarySuffixLength = 7;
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

// The file's identity and whether other names link to it.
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
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(opened);
#endif
}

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
    if (tooLong(m_path)) {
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
    opened.ok = true;
    opened.type = file.isSequential() ? Type::Device : Type::Regular;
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
           info.fileName().size() + temporarySuffixLength <= longestName;
}

Replacement Location::replaceThroughTemporary(const std::function<bool(QFileDevice&)>& write)
{
    Replacement result;
    if (m_failure != Failure::None) {
        result.failure = m_failure;
        return result;
    }
    // No direct-write fallback: where the folder takes no temporary file the
    // caller has already chosen to write in place.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.failure = Failure::Other;
        result.systemText = file.errorString();
        return result;
    }
    result.failedAt = Replacement::Step::Write;
    if (!write(file)) {
        result.systemText = file.errorString();
        file.cancelWriting();
        return result;
    }
    result.failedAt = Replacement::Step::Commit;
    if (!file.commit()) {
        result.systemText = file.errorString();
        return result;
    }
    QFile written(m_path);
    if (written.open(QIODevice::ReadOnly)) {
        Opened described;
        describe(written, described);
        result.identity = described.identity;
    }
    result.ok = true;
    return result;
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
