// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileSync.h"

#include <QFileDevice>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace FileSync {

bool syncFile(QFileDevice& file, QString* systemText)
{
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    if (handle == INVALID_HANDLE_VALUE || ::FlushFileBuffers(handle)) {
        return true;
    }
    if (systemText) {
        *systemText = qt_error_string(int(::GetLastError()));
    }
    return false;
#else
    Q_UNUSED(file);
    Q_UNUSED(systemText);
    return true;
#endif
}

// NTFS journals its names itself; a folder cannot be flushed by its handle
// without backup rights anyway.
bool syncFolder(const QString& folder)
{
    Q_UNUSED(folder);
    return true;
}

bool tryLock(QFileDevice& file)
{
#ifdef Q_OS_WIN
    // A byte far past any end: Windows' locks keep others from the bytes
    // they cover.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    OVERLAPPED place = {};
    place.OffsetHigh = 0x7fffffff;
    return handle != INVALID_HANDLE_VALUE &&
           ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                        &place);
#else
    Q_UNUSED(file);
    return true;
#endif
}

bool isPrivateFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

} // namespace FileSync
