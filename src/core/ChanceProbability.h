// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

namespace ChanceProbability {

// One-tailed probability that a fair two-choice guess scores at least as far
// from chance as k hits in n trials, by a normal approximation of the hit
// count (mean n/2, variance n/4). k is taken in single precision because the
// recorded results were computed so.
double tailProbability(double n, float k);

// The upper tail of the standard normal beyond |z|, evaluated by continued
// fractions seven levels deep: Laplace's for |z| >= 2, the one for the
// integral from 0 for |z| < 2.
double normalTail(double z);

} // namespace ChanceProbability
