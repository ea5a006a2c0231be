// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// Interval between the flashing ticks of a running trial window, with the real
// services and painting, on the platform this executable was built for.
//
// The interval is taken at the end of each tick handler (a slot connected
// after the window's own). The start of each tick's timer event is taken as
// well, so that the time spent inside the handler (repaint and processing
// pending events) shows apart from the lateness of the timer itself.
//
// A second run follows on the same flashing while the window is resized
// every 100 ms between its default size and twice that, as a user dragging
// its corner would, every control and font scaled each time.

#include "BenchSupport.h"

#include "DefaultServices.h"
#include "IntervalTimer.h"
#include "SharedState.h"
#include "TrialWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cmath>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int warmUpTicks = 50;
constexpr int measuredTicks = 2000;
constexpr double intervalMs = 15.0;

// Timestamps the start of the flashing timer's events (an application-wide
// filter sees them before the timer turns them into a tick) and the end of
// each tick handler.
class TickRecorder : public QObject
{
public:
    explicit TickRecorder(const TrialWindow& form) : m_form(form)
    {
        connect(&form.flashTimer(), &IntervalTimer::tick, this, &TickRecorder::onTickHandled);
        qApp->installEventFilter(this);
    }

    std::vector<Bench::Nanoseconds> starts;
    std::vector<Bench::Nanoseconds> ends;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && isFlashTimer(watched)) {
            m_pendingStart = Bench::monotonicNow();
        }
        return false;
    }

private:
    // The window's only precise 15 ms timer.
    bool isFlashTimer(QObject* watched) const
    {
        const auto* timer = qobject_cast<QTimer*>(watched);
        return timer && timer->timerType() == Qt::PreciseTimer &&
               timer->interval() == m_form.flashTimer().interval() &&
               !m_form.flashTimer().isStopped();
    }

    void onTickHandled()
    {
        const Bench::Nanoseconds now = Bench::monotonicNow();
        if (m_seen++ < warmUpTicks) {
            return;
        }
        starts.push_back(m_pendingStart);
        ends.push_back(now);
        if (static_cast<int>(ends.size()) == measuredTicks + 1) {
            // Not quit(): that closes the window, and the run goes on.
            QCoreApplication::exit(0);
        }
    }

    const TrialWindow& m_form;
    Bench::Nanoseconds m_pendingStart{};
    int m_seen = 0;
};

std::vector<double> intervalsMs(const std::vector<Bench::Nanoseconds>& stamps)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        intervals.push_back(Bench::toMilliseconds(stamps[i] - stamps[i - 1]));
    }
    return intervals;
}

std::vector<double> deviationsMs(const std::vector<double>& intervals)
{
    std::vector<double> deviations;
    for (const double interval : intervals) {
        deviations.push_back(std::abs(interval - intervalMs));
    }
    return deviations;
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double value : values) {
        sum += value;
    }
    return values.empty() ? 0 : sum / values.size();
}

void reportIntervals(const QString& base, const std::vector<double>& intervals, bool withTargets)
{
    const std::vector<double> deviations = deviationsMs(intervals);
    const QString ms = QStringLiteral("ms");
    const QString none = QStringLiteral("none");
    Bench::printFigure(Bench::figureName(base + QStringLiteral(".median_deviation")),
                       Bench::median(deviations), 3, ms,
                       withTargets ? QStringLiteral("<= 0.5 ms") : none);
    Bench::printFigure(Bench::figureName(base + QStringLiteral(".p99_deviation")),
                       Bench::percentile(deviations, 99), 3, ms,
                       withTargets ? QStringLiteral("<= 3 ms") : none);
    Bench::printFigure(Bench::figureName(base + QStringLiteral(".median")),
                       Bench::median(intervals), 3, ms, none);
    Bench::printFigure(Bench::figureName(base + QStringLiteral(".mean")), mean(intervals), 3, ms,
                       none);
    Bench::printFigure(Bench::figureName(base + QStringLiteral(".max")),
                       Bench::percentile(intervals, 100), 3, ms, none);
}

// Prints a run's figures under `base`; false when it had too few ticks.
bool reportRun(const TickRecorder& recorder, const QString& base)
{
    if (recorder.ends.size() < 2) {
        Bench::printNote(QStringLiteral("%1: too few ticks to measure").arg(base));
        return false;
    }
    Bench::printNote(QStringLiteral("%1: %2 intervals after %3 warm-up ticks")
                         .arg(base)
                         .arg(recorder.ends.size() - 1)
                         .arg(warmUpTicks));
    reportIntervals(base, intervalsMs(recorder.ends), true);
    reportIntervals(base + QStringLiteral(".timer_event"), intervalsMs(recorder.starts), false);
    std::vector<double> handler;
    for (std::size_t i = 0; i < recorder.ends.size(); ++i) {
        handler.push_back(Bench::toMilliseconds(recorder.ends[i] - recorder.starts[i]));
    }
    const QString handlerBase = base == QLatin1String("trials.tick_interval")
                                    ? QStringLiteral("trials.tick_handler")
                                    : base + QStringLiteral(".handler");
    Bench::printFigure(Bench::figureName(handlerBase + QStringLiteral(".median")),
                       Bench::median(handler), 3, QStringLiteral("ms"), QStringLiteral("none"));
    Bench::printFigure(Bench::figureName(handlerBase + QStringLiteral(".p99")),
                       Bench::percentile(handler, 99), 3, QStringLiteral("ms"),
                       QStringLiteral("none"));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!Bench::selectPlatform(ESP_BENCH_PLATFORM)) {
        return 0;
    }
    QApplication application(argc, argv);
    Bench::noteMachineLoad();

    DefaultServices services;
    SharedState shared;
    TrialWindow form(shared, services.services());
    if (!Bench::showAndWaitExposed(form)) {
        Bench::printNote(QStringLiteral("the trial window was never exposed"));
        return 0;
    }

    auto recorder = std::make_unique<TickRecorder>(form);
    // Far more than the run needs; ends a run whose timer has stalled.
    QTimer::singleShot(5min, &application, &QCoreApplication::quit);
    form.startButton()->click();
    QApplication::exec();
    if (!reportRun(*recorder, QStringLiteral("trials.tick_interval"))) {
        return 0;
    }
    const std::vector<double> fixed = deviationsMs(intervalsMs(recorder->ends));
    recorder.reset();

    const QSize base = form.size();
    const std::array<double, 6> growths{1.25, 1.5, 2.0, 1.75, 1.1, 1.0};
    std::size_t next = 0;
    QTimer resizing;
    QObject::connect(&resizing, &QTimer::timeout, &form, [&] {
        form.resize(base * growths[next]);
        next = (next + 1) % growths.size();
    });
    recorder = std::make_unique<TickRecorder>(form);
    QTimer::singleShot(5min, &application, &QCoreApplication::quit);
    resizing.start(100);
    QApplication::exec();
    resizing.stop();
    if (!reportRun(*recorder, QStringLiteral("trials.tick_interval.resizing"))) {
        return 0;
    }
    const std::vector<double> resized = deviationsMs(intervalsMs(recorder->ends));
    Bench::printFigure(
        Bench::figureName(QStringLiteral("trials.tick_interval.resizing.median_increase")),
        Bench::median(resized) - Bench::median(fixed), 3, QStringLiteral("ms"),
        QStringLiteral("<= 0.1 ms"));
    Bench::printFigure(
        Bench::figureName(QStringLiteral("trials.tick_interval.resizing.p99_increase")),
        Bench::percentile(resized, 99) - Bench::percentile(fixed, 99), 3, QStringLiteral("ms"),
        QStringLiteral("<= 1 ms"));
    return 0;
}
