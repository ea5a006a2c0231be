// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ThreadArithmetic.h"

#include <float.h>

namespace ThreadArithmetic {

void likeTheMainThread()
{
    // What the C runtime's start-up does for the main thread.
    _fpreset();
}

} // namespace ThreadArithmetic
