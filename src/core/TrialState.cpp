// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TrialState.h"

#include "Marks.h"

#include <cmath>

// One parity, that of flashCount, settles both the symbol on show and the target an answer is
// scored against. startRun seeds it, advanceFlash moves it on and crossShown arms the run;
// stopForAnswer then ends the run and tells whether the press counts. The scoring reads the parity
// afterwards, so flashCount must not move in between.
void TrialState::startRun(double r)
{
    flashCount = static_cast<std::int16_t>(std::floor(100.0 * r));
    flashing = true;
    answerArmed = false;
}

void TrialState::stopRun()
{
    flashing = false;
    answerArmed = false;
}

void TrialState::advanceFlash()
{
    // The limit is tested before adding, so 32765 goes to 0 and the 16-bit count never overflows.
    flashCount =
        flashCount >= flashCountMax ? std::int16_t{0} : static_cast<std::int16_t>(flashCount + 1);
}

bool TrialState::showsCross() const
{
    return flashCount % 2 != 0;
}

void TrialState::crossShown()
{
    answerArmed = flashing;
}

bool TrialState::stopForAnswer()
{
    // Read before stopRun clears both flags, or no press would count.
    const bool taken = flashing && answerArmed;
    stopRun();
    return taken;
}

void TrialState::endAnswer()
{
    answerArmed = false;
}

QString TrialState::target() const
{
    return showsCross() ? Marks::circleLetter : Marks::crossLetter;
}

void TrialState::takeCrossAnswer()
{
    lastGuess = Marks::crossLetter;
    lastTarget = target();
    if (lastTarget == Marks::crossLetter) {
        crossHits += 1;
    }
}

void TrialState::takeCircleAnswer()
{
    lastGuess = Marks::circleLetter;
    lastTarget = target();
    if (lastTarget == Marks::circleLetter) {
        circleHits = circleHits.value_or(0) + 1;
    }
}

void TrialState::countTrial()
{
    trialCount = trialCount.value_or(0) + 1;
}

double TrialState::totalHits() const
{
    return crossHits + circleHits.value_or(0);
}

QString TrialState::lastMark() const
{
    // Before any answer both sides are empty and equal, which gives the hit mark.
    return lastGuess.value_or(QString()) == lastTarget ? QString(Marks::hit) : QString(Marks::miss);
}

QString TrialState::lastTriplet() const
{
    return lastGuess.value_or(QString()) + lastTarget + lastMark();
}
