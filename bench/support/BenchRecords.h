// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Record files of a given number of trials, as the program writes them, for
// the benchmarks that read them back.
namespace BenchRecords {

// A running record of `trials` random answers, as the trial window builds it.
QString runningRecord(int trials, unsigned seed);

// Writes a record file of `trials` random answers drawn from `seed` and
// returns its size in bytes, or -1 when it cannot be written.
qint64 writeRecordFile(const QString& path, int trials, unsigned seed = 20261220U);

} // namespace BenchRecords
