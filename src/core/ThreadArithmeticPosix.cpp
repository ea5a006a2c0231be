// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ThreadArithmetic.h"

namespace ThreadArithmetic {

// Every thread starts with the main thread's floating-point settings.
void likeTheMainThread() {}

} // namespace ThreadArithmetic
