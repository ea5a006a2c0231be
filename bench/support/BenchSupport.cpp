// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Bench {

namespace {
// Supplies the benchmarks with clocks, statistics, output lines and window helpers.
// selectedPlatform is the one state shared here: selectPlatform sets it, and platform and
// figureName read it, so selection has to come before figures are named. While it is empty,
// platform falls back to the environment variable. The statistics functions sort their own copies,
// so the caller's order of samples survives.
QString selectedPlatform;
} // namespace

Nanoseconds monotonicNow()
{
    return std::chrono::duration_cast<Nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

Nanoseconds processCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + Nanoseconds(now.tv_nsec);
}

long statusKilobytes(const char* field)
{
    // procfs reports a size of 0, so read until the end instead of by size.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // The colon makes the whole field name match; without it, a name that merely begins another
    // would pick that line.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            // "VmRSS:     12345 kB"
            return line.mid(key.size()).simplified().split(' ').value(0).toLong();
        }
    }
    return -1;
}

double toMilliseconds(Nanoseconds duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // For 10 values and p = 95 the rank is ceil(9.5) = 10, the largest value. For p = 0 the rank
    // is 0, which the clamp below raises to 1, the smallest value.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * values.size()));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    // An even count averages the middle two: 1, 2, 3, 10 gives (2 + 3) / 2 = 2.5.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Each run is timed on its own, so one slow run hardly moves the result. With no runs the result
// is 0.
double medianSeconds(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
    }
    return median(times);
}

QString platform()
{
    return selectedPlatform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : selectedPlatform;
}

bool selectPlatform(const char* wanted)
{
    selectedPlatform = QString::fromLatin1(wanted);
    if (selectedPlatform == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        printNote(QStringLiteral("no X display: skipped (run it under xvfb-run)"));
        return false;
    }
    // Qt reads the variable when the application object is constructed, so a later change would
    // have no effect.
    qputenv("QT_QPA_PLATFORM", wanted);
    return true;
}

QString figureName(const QString& base)
{
    return base + QLatin1Char('.') + platform();
}

void printFigure(const QString& name, double value, int decimals, const QString& unit,
                 const QString& target)
{
    // to_chars, unlike printf, ignores the locale QApplication has set.
    char number[64];
    // to_chars writes no terminating null, so the length is taken from the end pointer and passed
    // to printf as the precision.
    const auto end =
        std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, decimals)
            .ptr;
    std::printf("figure: %s = %.*s %s (target: %s)\n", qUtf8Printable(name),
                static_cast<int>(end - number), number, qUtf8Printable(unit),
                qUtf8Printable(target));
    // stdout is buffered in full when piped; flushing hands each figure on at once and keeps it if
    // a later step ends the program abnormally.
    std::fflush(stdout);
}

void printFigure(const char* name, double value, const char* unit, const char* target)
{
    // QString::number, unlike printf, ignores the locale QApplication has set.
    std::printf("figure: %s = %s %s (target: %s)\n", name,
                qUtf8Printable(QString::number(value, 'g', 4)), unit, target);
    std::fflush(stdout);
}

void printNote(const QString& text)
{
    std::printf("note: %s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

void noteMachineLoad()
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Keeps the first three fields, the averages over 1, 5 and 15 minutes: "0.52 0.41 0.38
        // 1/823 4711" becomes "0.52 0.41 0.38". Where the file cannot be opened, no note is
        // printed.
        const QString load = QString::fromLatin1(loadavg.readLine().trimmed());
        printNote(QStringLiteral("load average %1 on %2 cores")
                      .arg(load.section(QLatin1Char(' '), 0, 2))
                      .arg(QThread::idealThreadCount()));
    }
}

bool showAndWaitExposed(QWidget& window)
{
    window.show();
    // Gives up after 10 seconds and returns false, so callers have to check the result before
    // measuring.
    return QTest::qWaitForWindowExposed(&window, 10000);
}

void runEventLoopFor(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    // The timer can fire only once exec runs the loop, so even a zero duration cannot quit too
    // early. A precise timer avoids the 5% tolerance of Qt's default coarse one.
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace Bench
