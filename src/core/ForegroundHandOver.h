// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

namespace ForegroundHandOver {

// Lets the program with process id `pid` bring its window in front of this
// one's. Windows keeps the foreground from a program the user is not
// working in unless the foreground program hands it over; X11 and the
// like need nothing.
void allow(qint64 pid);

} // namespace ForegroundHandOver
