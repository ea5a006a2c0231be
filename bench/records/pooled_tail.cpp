// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// The exact tails at the largest counts esp-records takes: a file of 10^12
// trials, a pooled row of 10^12 trials in all from 1,000 files, and the
// 5,001 files of 10^12 trials that once kept the CPU busy for 30 s. All at
// the middle, where the tail takes longest. Median of five runs each.

#include "BenchSupport.h"
#include "FileRows.h"

#include <QList>

#include <cstdio>

namespace {

FileRow rowOf(qint64 trials)
{
    FileRow row;
    row.file = QStringLiteral("a.txt");
    row.trials = trials;
    row.hits = trials / 2;
    row.z = 0;
    return row;
}

double poolSeconds(const QList<FileRow>& rows, bool exact)
{
    return Bench::medianSeconds(5, [&rows, exact] {
        const PooledRow pooled = pool(rows);
        if (pooled.exactProbability.has_value() != exact) {
            std::fprintf(stderr, "unexpected pooled tail\n");
            std::exit(1);
        }
    });
}

} // namespace

int main()
{
    const double file = Bench::medianSeconds(5, [] {
        if (!binomialUpperTail(maxTrials, maxTrials / 2)) {
            std::exit(1);
        }
    });
    Bench::printFigure("records_tail_largest_file", file * 1e3, "ms", "< 100 ms");
    const double pooledAtLimit = poolSeconds(QList<FileRow>(1000, rowOf(maxTrials / 1000)), true);
    Bench::printFigure("records_tail_pooled_1000_files_1e12_trials", pooledAtLimit * 1e3, "ms",
                       "< 100 ms");
    const double pooledBeyond = poolSeconds(QList<FileRow>(5001, rowOf(maxTrials)), false);
    Bench::printFigure("records_tail_pooled_5001_files_of_1e12", pooledBeyond * 1e3, "ms",
                       "< 100 ms");
    return 0;
}
