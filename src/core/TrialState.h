// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The counters and letters of the trial window. Optional values that have no
// value yet count as 0, show as empty text and equal the empty text.
struct TrialState
{
    // Odd, so that even and odd keep alternating across the wrap to 0; the
    // count shows in the flash count box, so its range is the program's own.
    static constexpr std::int16_t flashCountMax = 32765;

    std::int16_t flashCount = 0;
    // From "Start" to the press that stops the run (or the window's close).
    bool flashing = false;
    bool answerArmed = false;
    std::optional<int> trialCount;
    // The two hit counts differ in type because their boxes differ: the ×
    // box shows "" for 0 by its own rule, the ○ box shows "" until the first
    // ○ hit. Record files hold these texts, so both shapes stay.
    std::optional<int> circleHits;
    double crossHits = 0;
    std::optional<QString> lastGuess;
    QString lastTarget;
    std::optional<double> chanceProbability;

    // A new run: the starting count is the whole part of 100 × r, r in [0, 1).
    void startRun(double r);
    // The window no longer flashes for the run (it was closed).
    void stopRun();

    // One flash: advances the count, wrapping to 0 past flashCountMax, so
    // that the alternation of even and odd goes on.
    void advanceFlash();
    // Odd counts show ×, even counts ○.
    bool showsCross() const;
    // A × on the display arms the run it belongs to. A flash shows its symbol
    // after handling the events that came meanwhile; a press among them may
    // have stopped the run, which then stays unarmed.
    void crossShown();

    // A press of ○ or × stops the run; it is an answer only while that run
    // flashes and is armed. Taking it disarms at once, so that a press during
    // the pause after it takes nothing: the display shows the symbol of the
    // last flash, from which the target follows.
    bool stopForAnswer();
    // The end of an answer's pause disarms, also a run started during it.
    void endAnswer();

    // The target of an answer taken now: the symbol the next flash would
    // show. Odd counts target "o", even counts "x".
    QString target() const;

    // Guess and target of an answer with the × or ○ button, scoring a hit
    // into crossHits or circleHits.
    void takeCrossAnswer();
    void takeCircleAnswer();

    void countTrial();
    double totalHits() const;

    // "○" when the last guess equals the last target, "×" otherwise.
    QString lastMark() const;
    // Guess letter, target letter and mark of the last answer.
    QString lastTriplet() const;
};
