// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// esp-records on a class far larger than a real one: 1,000 record files of
// 1,000 trials each, the program run as a user runs it, for the table and
// for CSV and for one row per trial. Prints the median wall time of three
// runs of each.

#include "BenchRecords.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int files = 1000;
constexpr int trials = 1000;

double medianRun(const QString& folder, const QStringList& arguments)
{
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        QProcess process;
        process.setWorkingDirectory(folder);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(ESP_RECORDS_PROGRAM), arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            std::fprintf(stderr, "esp-records failed: %s\n",
                         process.readAllStandardError().constData());
            std::exit(1);
        }
        times.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
        const qsizetype lines = process.readAllStandardOutput().count('\n');
        if (lines < files + 2) {
            std::fprintf(stderr, "esp-records printed %lld lines\n", static_cast<long long>(lines));
            std::exit(1);
        }
    }
    return Bench::median(times);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    QStringList names;
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("record-%1.txt").arg(i, 4, 10, QLatin1Char('0'));
        if (BenchRecords::writeRecordFile(dir.filePath(name), trials, static_cast<unsigned>(i)) <
            0) {
            std::fprintf(stderr, "cannot write the record files\n");
            return 1;
        }
        names.append(name);
    }
    const double table = medianRun(dir.path(), names);
    Bench::printFigure("records_1000_files_table", table, "s", "< 1 s");
    const double csv = medianRun(dir.path(), QStringList{QStringLiteral("--csv")} + names);
    Bench::printFigure("records_1000_files_csv", csv, "s", "< 1 s");
    // A million lines, one per trial.
    const double trialRows = medianRun(dir.path(), QStringList{QStringLiteral("--trials")} + names);
    Bench::printFigure("records_1000_files_trials", trialRows, "s", "< 2 s");
    return 0;
}
