// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// The class window on a class and on far more: from the files given to the
// table and the picture shown, for 300 files of 1,000 trials and for 10,000
// files. While the files are read, a timer on the window's event loop
// measures the longest time the window did not answer.

#include "BenchRecords.h"
#include "BenchSupport.h"
#include "NoClassDialogs.h"

#include "ClassReader.h"
#include "ClassTableModel.h"
#include "ClassWindow.h"
#include "Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Run
{
    double seconds = 0;
    // Longest gap between two timer ticks. It includes the timer's own 5 ms interval, so even an
    // idle event loop gives about 5.
    double longestStallMs = 0;
    bool progressShown = false;
};

QStringList writeFiles(const QString& folder, int files, int trials)
{
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        const QString path =
            folder + QStringLiteral("/record-%1.txt").arg(i, 5, 10, QLatin1Char('0'));
        // The index doubles as the seed, so the files differ from one another but have the same
        // content in each run of the benchmark.
        if (BenchRecords::writeRecordFile(path, trials, static_cast<unsigned>(i)) < 0) {
            std::fprintf(stderr, "cannot write the record files\n");
            std::exit(1);
        }
        paths.append(path);
    }
    return paths;
}

// From openPaths to the table and the picture painted with every file.
Run openAll(ClassWindow& window, const QStringList& files)
{
    Run run;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(5);
    // The lambda holds references to locals of this function. The connection ends with tick, which
    // is destroyed on return.
    QObject::connect(&tick, &QTimer::timeout, &window, [&] {
        run.longestStallMs = std::max(run.longestStallMs, sinceTick.nsecsElapsed() * 1e-6);
        sinceTick.restart();
        run.progressShown = run.progressShown || window.progressBar()->isVisible();
    });
    QElapsedTimer timer;
    timer.start();
    // Started before openPaths, so that work openPaths does before returning counts as a stall at
    // the first tick afterwards.
    sinceTick.start();
    tick.start();
    window.openPaths(files);
    // Both conditions are needed: an idle reader alone does not prove that the rows have reached
    // the model. Each path has to end up as a row, since the loop has no time limit.
    while (window.reader().isReading() || window.model().rowCount() < files.size()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // repaint paints at once, where update would only schedule it. No tick fires during it, so it
    // adds to seconds but not to longestStallMs.
    window.repaint();
    run.seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    tick.stop();
    return run;
}

void measure(ClassWindow& window, const QStringList& files, int runs, const QString& name,
             const char* target)
{
    std::vector<double> seconds;
    std::vector<double> stalls;
    bool progressShown = false;
    for (int i = 0; i < runs; ++i) {
        const Run run = openAll(window, files);
        seconds.push_back(run.seconds);
        stalls.push_back(run.longestStallMs);
        progressShown = progressShown || run.progressShown;
        window.clearButton()->click();
        // Handles what the click has queued now, so that it is not charged to the next run.
        QCoreApplication::processEvents();
    }
    Bench::printFigure(Bench::figureName(name), Bench::median(seconds), 3, QStringLiteral("s"),
                       QString::fromLatin1(target));
    // The worst of all runs, not the median. Dereferencing the maximum requires at least one run.
    Bench::printFigure(Bench::figureName(name + QStringLiteral("_longest_stall")),
                       *std::max_element(stalls.begin(), stalls.end()), 1, QStringLiteral("ms"),
                       QStringLiteral("-"));
    Bench::printNote(
        QStringLiteral("%1: progress bar %2")
            .arg(name, progressShown ? QStringLiteral("shown") : QStringLiteral("not needed")));
}

} // namespace

int main(int argc, char* argv[])
{
    if (!Bench::selectPlatform("offscreen")) {
        return 0;
    }
    QApplication application(argc, argv);
    Bench::noteMachineLoad();
    QTemporaryDir folder;
    const QStringList schoolYear = writeFiles(folder.path(), 300, 1000);

    NoClassDialogs dialogs;
    ClassWindow window(dialogs.services());
    if (!Bench::showAndWaitExposed(window)) {
        return 1;
    }
    openAll(window, schoolYear); // warms the page cache and Qt's first paints
    window.clearButton()->click();
    measure(window, schoolYear, 5, QStringLiteral("class_300_files_1000_trials"), "< 1 s");

    QTemporaryDir manyFolder;
    const QStringList tenThousand = writeFiles(manyFolder.path(), 10000, 1000);
    openAll(window, tenThousand);
    window.clearButton()->click();
    measure(window, tenThousand, 3, QStringLiteral("class_10000_files_1000_trials"), "-");
    return 0;
}
