#pragma once

// One-tailed probability that a fair two-choice guess scores at least as far
// from chance as k hits in n trials: the upper tail of the standard normal
// beyond |z|, evaluated by continued fractions seven levels deep (Laplace's
// for |z| >= 2, the one for the integral from 0 for |z| < 2).
double tailProbability(double n, float k);
