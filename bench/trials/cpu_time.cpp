// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// CPU time of the whole process while the shown trial window sits idle, while
// it flashes, and during the one-second pause after an answer, with the real
// services. Each is the median of a few one-second windows, as a percentage
// of one core.

#include "BenchSupport.h"

#include "DefaultServices.h"
#include "SharedState.h"
#include "TrialWindow.h"

#include <QApplication>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

constexpr int repeats = 3;

struct Sample
{
    Bench::Nanoseconds cpu{};
    Bench::Nanoseconds wall{};

    double percentOfOneCore() const
    {
        return wall.count() > 0 ? 100.0 * cpu.count() / wall.count() : 0;
    }
};

class SampleTaker
{
public:
    SampleTaker() : m_cpu(Bench::processCpuTime()), m_wall(Bench::monotonicNow()) {}
    Sample take() const
    {
        return {Bench::processCpuTime() - m_cpu, Bench::monotonicNow() - m_wall};
    }

private:
    Bench::Nanoseconds m_cpu;
    Bench::Nanoseconds m_wall;
};

// The real pause, sampled from its first to its last instruction, so that the
// answer handling around it does not count.
class SampledPause : public Pause
{
public:
    void wait(std::chrono::milliseconds duration) override
    {
        const SampleTaker taker;
        m_real.wait(duration);
        samples.push_back(taker.take());
    }

    std::vector<Sample> samples;

private:
    EventLoopPause m_real;
};

Sample sampleEventLoop(std::chrono::milliseconds duration)
{
    const SampleTaker taker;
    Bench::runEventLoopFor(duration);
    return taker.take();
}

void reportPercent(const QString& base, const std::vector<Sample>& samples, const QString& target)
{
    std::vector<double> percents;
    std::vector<double> walls;
    for (const Sample& sample : samples) {
        percents.push_back(sample.percentOfOneCore());
        walls.push_back(Bench::toMilliseconds(sample.wall));
    }
    Bench::printFigure(Bench::figureName(base), Bench::median(percents), 2, QStringLiteral("%core"),
                       target);
    Bench::printNote(QStringLiteral("%1: %2 samples, median wall time %3 ms")
                         .arg(Bench::figureName(base))
                         .arg(samples.size())
                         .arg(Bench::median(walls), 0, 'f', 1));
}

// Starts a run and lets it flash until an answer would be taken.
bool startAndArm(TrialWindow& form)
{
    form.startButton()->click();
    for (int i = 0; i < 200 && !form.state().answerArmed; ++i) {
        Bench::runEventLoopFor(5ms);
    }
    return form.state().answerArmed;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!Bench::selectPlatform(ESP_BENCH_PLATFORM)) {
        return 0;
    }
    QApplication application(argc, argv);
    Bench::noteMachineLoad();

    DefaultServices defaults;
    SampledPause pause;
    const Services& real = defaults.services();
    Services services{real.random,
                      pause,
                      real.clock,
                      real.notifier,
                      real.fileChooser,
                      real.endQuestion,
                      real.foreignFileQuestion,
                      real.printing,
                      real.recoveryOffer,
                      real.recoveryFolder};
    SharedState shared;
    TrialWindow form(shared, services);
    if (!Bench::showAndWaitExposed(form)) {
        Bench::printNote(QStringLiteral("the trial window was never exposed"));
        return 0;
    }
    Bench::runEventLoopFor(200ms);

    std::vector<Sample> idle;
    for (int i = 0; i < repeats; ++i) {
        idle.push_back(sampleEventLoop(1s));
    }

    std::vector<Sample> flashing;
    form.startButton()->click();
    Bench::runEventLoopFor(200ms);
    for (int i = 0; i < repeats; ++i) {
        flashing.push_back(sampleEventLoop(1s));
    }

    for (int i = 0; i < repeats; ++i) {
        if (!startAndArm(form)) {
            Bench::printNote(QStringLiteral("the window never armed; no pause measured"));
            break;
        }
        // Runs the answer, and the pause inside it, before it returns.
        form.circleButton()->click();
    }

    reportPercent(QStringLiteral("trials.cpu.idle"), idle, QStringLiteral("none"));
    reportPercent(QStringLiteral("trials.cpu.flashing"), flashing, QStringLiteral("none"));
    reportPercent(QStringLiteral("trials.cpu.pause"), pause.samples, QStringLiteral("< 2 %core"));
    return 0;
}
