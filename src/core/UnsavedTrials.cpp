// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "UnsavedTrials.h"

#include <algorithm>

void UnsavedTrials::saved(int trialCount)
{
    m_savedCount = trialCount;
}

int UnsavedTrials::lostByClosing(int trialCount, int openAfterClose) const
{
    if (openAfterClose > 0) {
        return 0;
    }
    return std::max(trialCount - m_savedCount, 0);
}
