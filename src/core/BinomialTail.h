// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <optional>

// Exact probabilities of a fair two-choice guess, next to the program's own
// normal approximation: what statistics courses and papers quote.

// The most trials binomialUpperTail takes. Up to here Boost.Math's
// incomplete beta function agrees with exact sums to 1e-11 and better, far
// tail included, and takes at most a few milliseconds; just beyond it (1.1e12
// trials) its relative error jumps to 3e-8 and grows with the trials (1e-4
// at 5e15), far more than the digits shown.
inline constexpr qint64 maxTailTrials = 1'000'000'000'000LL;

// P(X >= hits) for X binomial with `trials` trials at one half, to a
// relative 1e-9 and better; only a value below the smallest double comes
// back as 0. hits <= 0 gives 1, hits > trials 0. None for more than
// maxTailTrials trials.
std::optional<double> binomialUpperTail(qint64 trials, qint64 hits);

// Upper tail of the standard normal beyond z (no absolute value: a negative
// z gives more than one half).
double normalUpperTail(double z);
