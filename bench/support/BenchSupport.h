// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

class QWidget;

// What every benchmark shares: the clocks, medians, the figure lines that
// scripts/bench.sh collects, and the choice of the platform an executable
// was built for, so that a run measures the same thing whatever the
// caller's environment says.
namespace Bench {

using Nanoseconds = std::chrono::nanoseconds;

// System-wide monotonic time, comparable between processes.
Nanoseconds monotonicNow();
// CPU time of the whole process, all threads, user and system.
Nanoseconds processCpuTime();
// A kilobyte field of /proc/self/status ("VmRSS", "RssAnon", ...), or -1
// when it cannot be read.
long statusKilobytes(const char* field);

double toMilliseconds(Nanoseconds duration);

// Nearest-rank percentile, p in [0, 100]; 0 for no values.
double percentile(std::vector<double> values, double p);
double median(std::vector<double> values);
// Median wall time of `runs` calls of `work`, in seconds.
double medianSeconds(int runs, const std::function<void()>& work);

// Sets QT_QPA_PLATFORM to `platform` ("offscreen" or "xcb", the one the
// executable was built for), before the application object exists. Returns
// false, after a note, when that platform cannot run here (no X display).
bool selectPlatform(const char* platform);
// The platform selected, or the caller's QT_QPA_PLATFORM.
QString platform();

// "<base>.<platform>", so that the runs on each platform keep apart.
QString figureName(const QString& base);

// figure: <name> = <value> <unit> (target: <target>)
void printFigure(const QString& name, double value, int decimals, const QString& unit,
                 const QString& target);
// The same with four significant digits, for figures whose scale varies.
void printFigure(const char* name, double value, const char* unit, const char* target);
// Context for the reader; scripts/bench.sh passes these lines through.
void printNote(const QString& text);
// Notes the load average, which tells whether the machine was idle.
void noteMachineLoad();

// Shows the window and waits until the window system has exposed it.
bool showAndWaitExposed(QWidget& window);

// Runs the event loop for the given wall time.
void runEventLoopFor(std::chrono::milliseconds duration);

} // namespace Bench
