// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ForegroundHandOver.h"

namespace ForegroundHandOver {

void allow(qint64 /*pid*/) {}

} // namespace ForegroundHandOver
