// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// Exact probabilities of a fair two-choice guess, next to the program's own
// normal approximation: what statistics courses and papers quote.

// P(X >= hits) for X binomial with `trials` trials at one half, to a
// relative 1e-9 and better up to 10^6 trials and beyond; only a value below
// the smallest double comes back as 0. hits <= 0 gives 1, hits > trials 0.
double binomialUpperTail(qint64 trials, qint64 hits);

// Upper tail of the standard normal beyond z (no absolute value: a negative
// z gives more than one half).
double normalUpperTail(double z);
