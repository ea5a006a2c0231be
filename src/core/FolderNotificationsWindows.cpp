// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FolderNotifications.h"

#include <QDir>
#include <QStorageInfo>

#include <windows.h>

namespace FolderNotifications {

bool promised(const QString& folder)
{
    // "\\server\share\..." is remote whatever the drive; a mapped drive
    // says so of its root.
    const QString native = QDir::toNativeSeparators(QDir(folder).absolutePath());
    if (native.startsWith(QLatin1String("\\\\"))) {
        return false;
    }
    const QString root = QDir::toNativeSeparators(QStorageInfo(folder).rootPath());
    if (root.isEmpty()) {
        return false;
    }
    const UINT type = GetDriveTypeW(reinterpret_cast<const wchar_t*>(root.utf16()));
    return type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK;
}

} // namespace FolderNotifications
