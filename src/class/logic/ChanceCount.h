// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "HitsAgainstChance.h"

#include <QList>
#include <QString>

struct FileRow;

// How many pupils guessing alone puts beyond the usual range of hits, on
// either side, against how many are: a pupil of pure guessing lands above
// the central 95 % range of their trials at most once in 40 and below it
// at most once in 40, so with n pupils each count is at most binomial with
// n and 0.025 (less where few trials make the range's ends coarse). The
// usual range given is that binomial's central 95 %.
struct ChanceCount
{
    static constexpr double level = 0.025;

    int pupils = 0; // records with trials, each counted once
    int above = 0;  // of those, with more hits than the usual range
    int below = 0;  // with fewer
    double expected = 0;
    int usualLow = 0; // the central range that holds at least 95 %
    int usualHigh = 0;
    // The class's hits together, against their usual range.
    HitsAgainstChance::Verdict classVerdict = HitsAgainstChance::Verdict::Within;
    // Of files, those whose stored counts an edit made differ from their
    // marks, which they are counted by.
    int disagreeing = 0;
};

ChanceCount
chanceCount(int pupils, int above, int below,
            HitsAgainstChance::Verdict classVerdict = HitsAgainstChance::Verdict::Within);

// The count over a table's rows: rows without figures, without trials or
// repeating another row do not count.
ChanceCount chanceCountOf(const QList<FileRow>& rows);

// The plain sentence under the picture.
QString chanceSentence(const ChanceCount& count);
