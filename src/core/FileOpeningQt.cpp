// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileOpening.h"

#include <QFile>
#include <QFileInfo>

// For systems without POSIX descriptors: Qt's own open. Windows' file
// system has no named pipes to wait on, nor hard links that saving must keep
// apart from the usual case.
namespace FileOpening {

Opened open(QFile& file, Mode mode)
{
    const QFileInfo info(file.fileName());
    Opened opened;
    if (info.isDir()) {
        opened.failure = Failure::Folder;
        return opened;
    }
    if (mode == Mode::WriteExisting && !info.exists()) {
        opened.failure = Failure::Missing;
        return opened;
    }
    QIODevice::OpenMode qtMode = QIODevice::Unbuffered;
    switch (mode) {
    case Mode::Read:
        qtMode |= QIODevice::ReadOnly;
        break;
    case Mode::WriteExisting:
        qtMode |= QIODevice::WriteOnly | QIODevice::ExistingOnly;
        break;
    case Mode::Write:
        // Qt empties the file here; the writer sets the size afterwards anyway.
        qtMode |= QIODevice::WriteOnly;
        break;
    case Mode::Append:
        qtMode |= QIODevice::WriteOnly | QIODevice::Append;
        break;
    }
    if (!file.open(qtMode)) {
        opened.failure = info.exists() ? Failure::NoPermission : Failure::Missing;
        opened.systemText = file.errorString();
        return opened;
    }
    opened.ok = true;
    opened.type = file.isSequential() ? Type::Device : Type::Regular;
    return opened;
}

qsizetype longestName(const QString&)
{
    return 255;
}

} // namespace FileOpening
