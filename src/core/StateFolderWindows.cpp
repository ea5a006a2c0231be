// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "StateFolder.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QLockFile>

#include <io.h>
#include <windows.h>

namespace StateFolder {

Trust trust(const QString& folder)
{
    // %LOCALAPPDATA% is the user's own; its permissions are ACLs, which this
    // program leaves to Windows.
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) {
        return Trust::Missing;
    }
    return info.isDir() && !info.isSymLink() ? Trust::Own : Trust::NotAFolder;
}

bool lockHeld(const QString& lockFile)
{
    if (!QFileInfo::exists(lockFile)) {
        return false;
    }
    // Windows has no lock to look at without taking it.
    QLockFile lock(lockFile);
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        return true;
    }
    lock.unlock();
    return false;
}

bool syncData(QFileDevice& file)
{
    if (!file.flush()) {
        return false;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

} // namespace StateFolder
