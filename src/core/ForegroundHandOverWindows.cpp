// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ForegroundHandOver.h"

#include <windows.h>

namespace ForegroundHandOver {

void allow(qint64 pid)
{
    // Fails where this program is not in the foreground itself; the other
    // then flashes in the taskbar, which is the best left to do.
    AllowSetForegroundWindow(static_cast<DWORD>(pid));
}

} // namespace ForegroundHandOver
