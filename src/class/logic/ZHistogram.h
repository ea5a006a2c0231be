// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>

// The files' z values in bins of half a unit, beside what chance alone
// gives: under pure guessing z is close to standard normal, so n files put
// about n × width × φ(z) files into a bin of that width around z.
struct ZHistogram
{
    static constexpr double binWidth = 0.5;
    // The bins always span at least ±4 and widen to take every value up to
    // ±widest; a value beyond that is counted in the outermost bin, so that
    // one edited file does not squeeze the rest into a few bins.
    static constexpr double narrowest = 4;
    static constexpr double widest = 8;

    double low = -narrowest; // left edge of the first bin
    QList<int> counts;       // bin i holds low + i·width <= z < low + (i + 1)·width
    int beyondLow = 0;       // below -widest, counted in the first bin
    int beyondHigh = 0;      // at or above widest, counted in the last bin

    double high() const { return low + binWidth * static_cast<double>(counts.size()); }
    double edge(qsizetype bin) const { return low + binWidth * static_cast<double>(bin); }
    int files() const;
    int tallest() const;
    // Files per bin that chance alone gives around z.
    double chanceHeight(double z) const;
};

ZHistogram zHistogramOf(const QList<double>& zValues);
