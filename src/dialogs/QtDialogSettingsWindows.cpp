// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "QtDialogSettings.h"

#include <windows.h>

// Qt's dialog settings live in the registry, under HKEY_CURRENT_USER and, for
// reading, HKEY_LOCAL_MACHINE, and QSettings::setPath does not move them.
// The process's view of both roots is pointed at a key opened for reading
// only that has no Software branch: the hardware description, which every
// Windows builds at start. Reads find nothing and writes are refused, which
// QSettings takes silently. The view is the whole process's, so it lasts only
// as long as the dialog is being built or destroyed.
namespace QtDialogSettings {

KeptAway::KeptAway()
{
    HKEY store = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE", 0, KEY_READ, &store) != ERROR_SUCCESS) {
        return;
    }
    m_store = store;
    RegOverridePredefKey(HKEY_CURRENT_USER, store);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, store);
}

KeptAway::~KeptAway()
{
    if (!m_store) {
        return;
    }
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(static_cast<HKEY>(m_store));
}

} // namespace QtDialogSettings
