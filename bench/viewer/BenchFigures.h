#pragma once

#include "platform/Cp932.h"
#include "recording/RecordFile.h"
#include "recording/RecordFormat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

// What the viewer benchmarks share: figure lines for scripts/bench.sh, a
// median timer and record files of a given number of trials.
namespace BenchFigures {

inline void print(const char* name, double value, const char* unit, const char* target)
{
    std::printf("figure: %s = %.4g %s (target: %s)\n", name, value, unit, target);
    std::fflush(stdout);
}

// Median wall time of `runs` calls, in seconds.
inline double medianSeconds(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A running record of `trials` random answers, as the trial window builds it.
inline QString runningRecord(int trials, unsigned seed)
{
    std::mt19937 engine(seed);
    QString record;
    record.reserve(3 * trials);
    for (int i = 0; i < trials; ++i) {
        const bool circle = engine() & 1U;
        const bool target = engine() & 1U;
        record.append(circle ? u'o' : u'x');
        record.append(target ? u'o' : u'x');
        record.append(circle == target ? QChar(0x25CB) : QChar(0x00D7));
    }
    return record;
}

// Writes a record file of `trials` trials and returns its size in bytes.
inline qint64 writeRecordFile(const QString& path, int trials)
{
    RecordFormat::Summary summary;
    summary.trials = QString::number(trials);
    summary.hits = QString::number(trials / 2);
    summary.chanceProbability = QStringLiteral("50.000%");
    summary.espDegree = QStringLiteral("2");
    summary.record = runningRecord(trials, 20261220U);
    summary.comment = QStringLiteral("ベンチマーク");
    RecordFormat::Experimenter experimenter;
    experimenter.name = QStringLiteral("Taro Yamamoto");
    experimenter.date = QStringLiteral("2026/12/20");
    experimenter.time = QStringLiteral("9:05:07");
    const QString text =
        RecordFormat::summaryLine(summary) + RecordFormat::experimenterLine(experimenter);
    const QByteArray bytes = Cp932::encode(text).bytes;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        return -1;
    }
    return bytes.size();
}

} // namespace BenchFigures
