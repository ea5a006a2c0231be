// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "BenchRecords.h"

#include "Cp932.h"
#include "RecordFormat.h"

#include <QFile>

#include <random>

namespace BenchRecords {

// Makes reproducible record files for the benchmarks: runningRecord draws the answers from a
// seeded generator, and writeRecordFile wraps them in a summary and an experimenter line, encodes
// the text and writes it.
QString runningRecord(int trials, unsigned seed)
{
    std::mt19937 engine(seed);
    QString record;
    record.reserve(3 * trials);
    for (int i = 0; i < trials; ++i) {
        // Two draws per trial, in this order. Swapping or adding a draw would change the record
        // that a given seed yields.
        const bool circle = engine() & 1U;
        const bool target = engine() & 1U;
        record.append(circle ? u'o' : u'x');
        record.append(target ? u'o' : u'x');
        record.append(circle == target ? QChar(0x25CB) : QChar(0x00D7));
    }
    return record;
}

qint64 writeRecordFile(const QString& path, int trials, unsigned seed)
{
    RecordFormat::Summary summary;
    summary.record = runningRecord(trials, seed);
    summary.trials = QString::number(trials);
    // The circle stands only in the third place of a matching triplet, so counting it counts the
    // hits: "oo○xo×" is two trials and one hit.
    summary.hits = QString::number(summary.record.count(QChar(0x25CB)));
    summary.chanceProbability = QStringLiteral("50.000%");
    summary.espDegree = QStringLiteral("2");
    summary.comment = QStringLiteral("ベンチマーク");
    RecordFormat::Experimenter experimenter;
    experimenter.name = QStringLiteral("Taro Yamamoto");
    experimenter.date = QStringLiteral("2026/12/20");
    experimenter.time = QStringLiteral("9:05:07");
    const QString text =
        RecordFormat::summaryLine(summary) + RecordFormat::experimenterLine(experimenter);
    const QByteArray bytes = Cp932::encode(text).bytes;
    QFile file(path);
    // A short write counts as a failure too. The size compared and returned is that of the encoded
    // bytes, not the number of characters.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        return -1;
    }
    return bytes.size();
}

} // namespace BenchRecords
