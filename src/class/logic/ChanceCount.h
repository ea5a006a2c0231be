// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>

struct FileRow;

// How many files reach p < 0.05 by chance alone, against how many did: with
// n files of pure guessing the count is binomial with n and 0.05, so it
// averages 0.05 × n and stays within its central 95 % range 19 times in 20.
struct ChanceCount
{
    static constexpr double level = 0.05;

    int files = 0;   // with trials, each counted once
    int reached = 0; // of those, with an exact probability below level
    double expected = 0;
    int usualLow = 0; // the central range that holds at least 95 %
    int usualHigh = 0;
    // Of files, those whose stored counts an edit made differ from their
    // marks, which they are counted by.
    int disagreeing = 0;
};

ChanceCount chanceCount(int files, int reached);

// The count over a table's rows: rows without figures, without trials or
// repeating another row do not count.
ChanceCount chanceCountOf(const QList<FileRow>& rows);

// The plain sentence under the picture.
QString chanceSentence(const ChanceCount& count);
