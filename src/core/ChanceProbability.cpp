// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ChanceProbability.h"

#include <cmath>

namespace ChanceProbability {

double tailProbability(double n, float k)
{
    const double h = 0.5 * n;
    const double q = 0.5 * h;
    // The 0.001 keeps the divisor above zero when there are no trials.
    const double z = (static_cast<double>(k) - h) / (std::sqrt(q) + 0.001);
    return normalTail(z);
}

double normalTail(double z)
{
    // 6.28318 stands for 2π; recorded results were computed with it as written.
    const double r = std::sqrt(6.28318);
    const double x = std::fabs(z);
    const double s = z * z;
    const double density = std::exp(-s / 2) / r;

    double tail = 0;
    if (x >= 2) {
        double t = 0;
        for (int j = 7; j >= 1; --j) {
            t = j / (x + t);
        }
        tail = density / (x + t);
    } else {
        double t = 0;
        double sign = 1;
        for (int j = 7; j >= 1; --j) {
            t = (j * s) / ((2 * j + 1) + sign * t);
            sign = -sign;
        }
        tail = 0.5 - (density * x) / (1 - t);
    }
    return std::fabs(tail);
}

} // namespace ChanceProbability
