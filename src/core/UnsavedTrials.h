// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

// Which trials closing a window would lose. The program ends when its last
// window closes, and only trials that a successful "記録する" put in a file
// survive the end; closing any other window loses nothing.
class UnsavedTrials
{
public:
    // A summary line holding the first `trialCount` trials is in a file.
    void saved(int trialCount);
    // The user chose to end the program without saving them.
    void dropped(int trialCount);

    // Trials taken since the last save or drop.
    int count(int trialCount) const;

    // Trials taken since the last save, if closing a window that leaves
    // `openAfterClose` windows open ends the program; 0 otherwise.
    int lostByClosing(int trialCount, int openAfterClose) const;

private:
    int m_savedCount = 0;
};
