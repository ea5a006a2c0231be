// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "BinomialTail.h"

#include <cmath>

// The terms are worked out in log space by Loader's saddle-point form of
// the binomial density ("Fast and accurate computation of binomial
// probabilities", 2000): log n! and its kin differ by far less than they
// are large, and lgamma's rounding alone would cost more than the accuracy
// asked for at 10^6 trials. The tail is then summed relative to its first
// term, so that a first term below the double range does not take a
// representable sum with it.

namespace {

constexpr double logSqrtTwoPi = 0.918938533204672741780329736406;
constexpr double log2 = 0.693147180559945309417232121458;

// log(n!) - log(sqrt(2 pi n) (n / e)^n), for n >= 1.
double stirlingError(double n)
{
    if (n <= 15) {
        // Small enough that the difference loses nothing that matters: the
        // value enters the density's exponent as an absolute term.
        return std::lgamma(n + 1) - (n + 0.5) * std::log(n) + n - logSqrtTwoPi;
    }
    constexpr double s0 = 1.0 / 12;
    constexpr double s1 = 1.0 / 360;
    constexpr double s2 = 1.0 / 1260;
    constexpr double s3 = 1.0 / 1680;
    constexpr double s4 = 1.0 / 1188;
    const double nn = n * n;
    if (n > 500) {
        return (s0 - s1 / nn) / n;
    }
    if (n > 80) {
        return (s0 - (s1 - s2 / nn) / nn) / n;
    }
    if (n > 35) {
        return (s0 - (s1 - (s2 - s3 / nn) / nn) / nn) / n;
    }
    return (s0 - (s1 - (s2 - (s3 - s4 / nn) / nn) / nn) / nn) / n;
}

// x log(x / m) + m - x, without the cancellation near x = m.
double deviance(double x, double m)
{
    if (std::fabs(x - m) < 0.1 * (x + m)) {
        const double v = (x - m) / (x + m);
        const double v2 = v * v;
        double sum = (x - m) * v;
        double power = 2 * x * v;
        for (int j = 1; j < 1000; ++j) {
            power *= v2;
            const double next = sum + power / (2 * j + 1);
            if (next == sum) {
                break;
            }
            sum = next;
        }
        return sum;
    }
    return x * std::log(x / m) + m - x;
}

// log P(X = k), X binomial with n trials at one half.
double logDensity(qint64 n, qint64 k)
{
    const double nd = static_cast<double>(n);
    if (k == 0 || k == n) {
        return -nd * log2;
    }
    const double kd = static_cast<double>(k);
    const double rest = nd - kd;
    const double half = nd / 2;
    const double exponent = stirlingError(nd) - stirlingError(kd) - stirlingError(rest) -
                            deviance(kd, half) - deviance(rest, half);
    return exponent - logSqrtTwoPi + 0.5 * std::log(nd / (kd * rest));
}

// log P(X >= k) for n / 2 < k <= n, where the terms only fall.
double logUpperTailAboveMiddle(qint64 n, qint64 k)
{
    double sum = 1;
    double term = 1;
    for (qint64 j = k; j < n; ++j) {
        term *= static_cast<double>(n - j) / static_cast<double>(j + 1);
        sum += term;
        if (term < sum * 1e-17) {
            break;
        }
    }
    return logDensity(n, k) + std::log(sum);
}

// Few enough trials that the coefficients and their sum are exact in 64
// bits: the result is then rounded once, and 10 trials with 8 hits give
// 0.0546875 exactly.
constexpr qint64 exactTrials = 60;

double smallUpperTail(qint64 n, qint64 k)
{
    quint64 coefficient = 1; // C(n, j), from j = 0
    quint64 sum = 0;
    for (qint64 j = 0; j <= n; ++j) {
        if (j >= k) {
            sum += coefficient;
        }
        coefficient = coefficient * static_cast<quint64>(n - j) / static_cast<quint64>(j + 1);
    }
    return std::ldexp(static_cast<double>(sum), -static_cast<int>(n));
}

} // namespace

double binomialUpperTail(qint64 trials, qint64 hits)
{
    if (hits <= 0) {
        return 1;
    }
    if (hits > trials) {
        return 0;
    }
    if (trials <= exactTrials) {
        return smallUpperTail(trials, hits);
    }
    if (2 * hits > trials) {
        return std::exp(logUpperTailAboveMiddle(trials, hits));
    }
    // At or below the middle the tail is at least one half; its complement,
    // P(X <= hits - 1) = P(X >= trials - hits + 1) by symmetry, lies above it.
    return 1 - std::exp(logUpperTailAboveMiddle(trials, trials - hits + 1));
}

double normalUpperTail(double z)
{
    return 0.5 * std::erfc(z / std::sqrt(2.0));
}
