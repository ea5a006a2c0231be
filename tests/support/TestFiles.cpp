// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TestFiles.h"

#include <QDirIterator>
#include <QFile>

namespace TestFiles {

// Reads and writes test files byte for byte and, when a folder or environment fixture goes, gives
// back owner rights and the earlier XDG_STATE_HOME.
bool writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The flush brings out a write error that buffering would hide until the file closes.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray readRaw(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray("<unreadable>");
    }
    return file.readAll();
}

} // namespace TestFiles

TestFolder::~TestFolder()
{
    if (!m_dir.isValid()) {
        return;
    }
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QFile::setPermissions(m_dir.path(), open);
    // Links are left out, because setPermissions follows them and could change a folder elsewhere.
    QDirIterator folders(m_dir.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        QFile::setPermissions(folders.next(), open);
    }
}

TestStateFolder::TestStateFolder()
    : m_before(qgetenv("XDG_STATE_HOME")), m_wasSet(qEnvironmentVariableIsSet("XDG_STATE_HOME"))
{
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.path()));
}

TestStateFolder::~TestStateFolder()
{
    // qgetenv gives an empty array for an unset variable and for an empty one, so the flag tells
    // them apart.
    if (m_wasSet) {
        qputenv("XDG_STATE_HOME", m_before);
    } else {
        qunsetenv("XDG_STATE_HOME");
    }
}
