// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "UnsavedTrials.h"

#include <algorithm>

// Holds the trial count at the last save or drop and subtracts it from the caller's current one.
void UnsavedTrials::saved(int trialCount)
{
    m_savedCount = trialCount;
}

void UnsavedTrials::dropped(int trialCount)
{
    m_savedCount = trialCount;
}

int UnsavedTrials::count(int trialCount) const
{
    // With 12 saved, 15 gives 3 and 10 gives 0.
    return std::max(trialCount - m_savedCount, 0);
}

int UnsavedTrials::lostByClosing(int trialCount, int openAfterClose) const
{
    return openAfterClose > 0 ? 0 : count(trialCount);
}
