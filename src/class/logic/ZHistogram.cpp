// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ZHistogram.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double pi = 3.14159265358979323846;

} // namespace

int ZHistogram::files() const
{
    return std::accumulate(counts.cbegin(), counts.cend(), 0);
}

int ZHistogram::tallest() const
{
    return counts.isEmpty() ? 0 : *std::max_element(counts.cbegin(), counts.cend());
}

double ZHistogram::chanceHeight(double z) const
{
    // The normal density at z times the bin width and the number of files: 100 files give 100 ×
    // 0.5 × 0.399, about 19.9, at z = 0.
    return files() * binWidth * std::exp(-z * z / 2) / std::sqrt(2 * pi);
}

// Works in two passes, since a bin number depends on the final low edge: the first settles the
// range, the second counts. An empty list leaves -4 to 4, sixteen empty bins.
ZHistogram zHistogramOf(const QList<double>& zValues)
{
    ZHistogram histogram;
    double low = -ZHistogram::narrowest;
    double high = ZHistogram::narrowest;
    for (const double z : zValues) {
        const double clamped = std::clamp(z, -ZHistogram::widest, ZHistogram::widest);
        low = std::min(low, std::floor(clamped / ZHistogram::binWidth) * ZHistogram::binWidth);
        // The bins are open above: a z on the upper edge needs one more bin.
        high =
            std::max(high, (std::floor(clamped / ZHistogram::binWidth) + 1) * ZHistogram::binWidth);
    }
    // A z of 8 or more is clamped to 8, whose own bin would end at 8.5; the cap drops that bin.
    high = std::min(high, ZHistogram::widest);
    histogram.low = low;
    const auto bins = static_cast<qsizetype>(std::lround((high - low) / ZHistogram::binWidth));
    histogram.counts = QList<int>(bins, 0);
    for (const double z : zValues) {
        qsizetype bin = static_cast<qsizetype>(std::floor((z - low) / ZHistogram::binWidth));
        if (z < -ZHistogram::widest) {
            ++histogram.beyondLow;
        } else if (z >= ZHistogram::widest) {
            ++histogram.beyondHigh;
        }
        // z itself is not clamped here: with edges -4 and 8, z = 9 gives bin 26, brought back to
        // 23, the last of 24.
        bin = std::clamp<qsizetype>(bin, 0, bins - 1);
        ++histogram.counts[bin];
    }
    return histogram;
}
