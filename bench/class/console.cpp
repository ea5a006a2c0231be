// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// The class window as the teacher's console, offscreen: from 「次の人」 to
// the pupil's trial window shown by the real experiment program; from a
// record saved (by the experiment's own save) to its row in the table, told
// by the system and found by the look every few seconds; and the window's
// CPU while it looks at a folder of 1,000 records and nothing changes.
#include "BenchRecords.h"
#include "BenchSupport.h"
#include "ClassTableModel.h"
#include "ClassWindow.h"
#include "NoClassDialogs.h"
#include "PupilProgram.h"
#include "RecordFormat.h"
#include "RecordSaving.h"
#include "WrittenFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// Number of timed samples behind each median. measureNextPupil starts the program 21 times and
// drops the first time; measureSaveToRow saves pupils 1 to 20 into one folder.
constexpr int runs = 20;

// Alternates between asking done and running the event loop, which the window needs to make
// progress. done is asked before the clock is read, so a condition met during the last turn still
// counts, even past the timeout.
template <typename Done> bool waitFor(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// ms must not be empty, because the iterator to its maximum is dereferenced. The median and the
// worst time are printed against the same target.
void printMedianAndWorst(const QString& name, std::vector<double> ms, const QString& target)
{
    Bench::printFigure(Bench::figureName(name), Bench::median(ms), 0, QStringLiteral("ms"), target);
    Bench::printFigure(Bench::figureName(name + QStringLiteral("_worst")),
                       *std::max_element(ms.begin(), ms.end()), 0, QStringLiteral("ms"), target);
}

// Times each start from the call of startNextPupil to the program's shown signal. The dialogs
// answer at once, so no waiting for a person is in the figure.
bool measureNextPupil()
{
    QTemporaryDir folder;
    NoClassDialogs dialogs;
    ClassWindow window(dialogs.services());
    window.setExperimentProgram(QStringLiteral(ESP_EXPERIMENT_PROGRAM));
    window.setClassFolder(folder.path());
    if (!Bench::showAndWaitExposed(window)) {
        return false;
    }
    std::vector<double> ms;
    for (int run = 0; run <= runs; ++run) {
        bool shown = false;
        QElapsedTimer timer;
        timer.start();
        window.startNextPupil();
        PupilProgram* program = window.pupilPrograms().constLast();
        // Connected before waitFor runs the event loop, so a signal delivered there is not missed.
        QObject::connect(program, &PupilProgram::shown, [&shown] { shown = true; });
        if (!waitFor([&shown] { return shown; }, 30000)) {
            return false;
        }
        // The first start fills the page cache.
        if (run > 0) {
            ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        program->kill();
    }
    printMedianAndWorst(QStringLiteral("class_next_pupil_to_trial_window"), ms,
                        QStringLiteral("< 2000"));
    return true;
}

// Each pass adds one record file and waits for one more row. The row count must equal the pupil's
// number exactly, so the folder has to start empty and hold nothing but these records.
bool measureSaveToRow(FolderWatch::Notifications notifications, const QString& name,
                      const QString& target)
{
    QTemporaryDir folder;
    NoClassDialogs dialogs;
    ClassWindow window(dialogs.services());
    window.setFolderNotifications(notifications);
    window.setClassFolder(folder.path());
    if (!Bench::showAndWaitExposed(window)) {
        return false;
    }
    std::vector<double> ms;
    for (int pupil = 1; pupil <= runs; ++pupil) {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("%1_p.txt").arg(pupil));
        RecordFormat::Summary summary;
        summary.record = BenchRecords::runningRecord(30, static_cast<unsigned>(pupil));
        summary.trials = QStringLiteral("30");
        summary.hits = QString::number(summary.record.count(QStringLiteral("○")));
        WrittenFiles written;
        // Saves come at any moment of the look's round, not just after one.
        Bench::runEventLoopFor(std::chrono::milliseconds((pupil * 397) % FolderWatch::pollMs));
        // Started after the wait above, so that the figure holds only the save and the time until
        // the row is there.
        QElapsedTimer timer;
        timer.start();
        if (!RecordSaving::saveSummary(path, RecordFormat::summaryLine(summary), written, [] {
                 return false;
             }).saved()) {
            return false;
        }
        const auto shown = [&window, pupil] { return window.model().rowCount() == pupil; };
        if (!waitFor(shown, 10000)) {
            return false;
        }
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    printMedianAndWorst(name, ms, target);
    return true;
}

bool measureIdlePoll()
{
    QTemporaryDir folder;
    constexpr int records = 1000;
    for (int record = 0; record < records; ++record) {
        if (BenchRecords::writeRecordFile(
                QDir(folder.path()).filePath(QStringLiteral("%1_p.txt").arg(record + 1)), 30,
                static_cast<unsigned>(record)) < 0) {
            return false;
        }
    }
    NoClassDialogs dialogs;
    ClassWindow window(dialogs.services());
    window.setFolderNotifications(FolderWatch::Notifications::Off);
    window.setClassFolder(folder.path());
    // All 1,000 rows must be there before the CPU time is first read, or loading the records would
    // be counted as idle work.
    if (!Bench::showAndWaitExposed(window) ||
        !waitFor([&window] { return window.model().rowCount() == records; }, 60000)) {
        return false;
    }
    constexpr std::chrono::seconds idle(20);
    const Bench::Nanoseconds cpuBefore = Bench::processCpuTime();
    // The event loop has to run here, because the window's timers fire only while it does; a plain
    // sleep would measure a stopped window.
    Bench::runEventLoopFor(idle);
    const double cpu = Bench::toMilliseconds(Bench::processCpuTime() - cpuBefore);
    // CPU time as a share of elapsed time: 100 ms of CPU in the 20,000 ms gives 0.5 %, and 200 ms
    // would reach the limit of 1 %.
    Bench::printFigure(Bench::figureName(QStringLiteral("class_poll_idle_cpu_1000_records")),
                       100.0 * cpu / Bench::toMilliseconds(idle), 2, QStringLiteral("%"),
                       QStringLiteral("< 1"));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must come before QApplication, which picks its platform plugin when constructed. A false
    // result ends the program with 0, so it does not count as a failure.
    if (!Bench::selectPlatform("offscreen")) {
        return 0;
    }
    QApplication application(argc, argv);
    Bench::noteMachineLoad();
    // The chain stops at the first measurement that fails. Figures printed before it stay, but the
    // exit code is 1.
    const bool measured =
        measureNextPupil() &&
        measureSaveToRow(FolderWatch::Notifications::AsTheSystemPromises,
                         QStringLiteral("class_save_to_row_notified"), QStringLiteral("< 1000")) &&
        measureSaveToRow(FolderWatch::Notifications::Off,
                         QStringLiteral("class_save_to_row_polled"), QStringLiteral("< 3000")) &&
        measureIdlePoll();
    return measured ? 0 : 1;
}
