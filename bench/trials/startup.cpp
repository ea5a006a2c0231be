// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// Start-up time to the first shown window, and resident memory at that
// moment, of the program's start-up (as main does it) against an empty
// window of the same size, each started afresh several times.
//
// Without arguments this is the driver: it starts itself as a probe, once per
// mode and run, interleaving the modes so that a drift of the machine hits
// them alike. A probe ("--probe <mode>") prints its monotonic timestamps and
// VmRSS once its first exposure has been painted, then quits. The clock is
// system-wide, so the driver's time just before starting the probe is the
// probe's start.
//   empty  an empty QWidget, the reference
//   label  that window with one label in the program's Japanese font: tells
//          the cost of the first text apart from the cost of the window
//   trial  QApplication, DefaultServices, App::start(), as main does

#include "BenchSupport.h"

#include "App.h"
#include "DefaultServices.h"
#include "Twips.h"
#include "UiFont.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>

namespace {

constexpr int warmUpRuns = 1;
constexpr int measuredRuns = 8;

const QString probeFlag = QStringLiteral("--probe");

// Catches the first exposure of any window; the first zero-time pass of the
// event loop after it comes once that exposure has been painted.
class FirstFrameWatch : public QObject
{
public:
    explicit FirstFrameWatch(QMap<QString, qint64>& stamps) : m_stamps(stamps)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            m_seen = true;
            stamp(QStringLiteral("exposed"));
            QTimer::singleShot(0, this, [this] {
                stamp(QStringLiteral("painted"));
                m_stamps.insert(QStringLiteral("rss_kb"), Bench::statusKilobytes("VmRSS"));
                m_stamps.insert(QStringLiteral("anon_kb"), Bench::statusKilobytes("RssAnon"));
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    void stamp(const QString& key) { m_stamps.insert(key, Bench::monotonicNow().count()); }

    QMap<QString, qint64>& m_stamps;
    bool m_seen = false;
};

void printProbeLine(const QMap<QString, qint64>& stamps)
{
    QString line = QStringLiteral("probe:");
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it) {
        line += QStringLiteral(" %1=%2").arg(it.key()).arg(it.value());
    }
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

int runProbe(int argc, char* argv[], const QString& mode)
{
    QMap<QString, qint64> stamps;
    stamps.insert(QStringLiteral("main"), Bench::monotonicNow().count());
    QApplication application(argc, argv);
    stamps.insert(QStringLiteral("application"), Bench::monotonicNow().count());
    FirstFrameWatch watch(stamps);

    std::unique_ptr<QWidget> window;
    std::unique_ptr<DefaultServices> services;
    std::unique_ptr<App> app;
    if (mode == QLatin1String("trial")) {
        services = std::make_unique<DefaultServices>();
        app = std::make_unique<App>(services->services());
        stamps.insert(QStringLiteral("built"), Bench::monotonicNow().count());
        app->start();
    } else {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("試行数"));
        Twips::placeWindow(window.get(), {1230, 1755, 6975, 5580});
        if (mode == QLatin1String("label")) {
            auto* label = new QLabel(QStringLiteral("試行数"), window.get());
            label->setFont(UiFont::japanese(14.25));
            Twips::place(label, {1320, 3600, 975, 375});
        }
        stamps.insert(QStringLiteral("built"), Bench::monotonicNow().count());
        window->show();
    }
    stamps.insert(QStringLiteral("shown"), Bench::monotonicNow().count());
    QApplication::exec();
    printProbeLine(stamps);
    return stamps.contains(QStringLiteral("painted")) ? 0 : 1;
}

struct ProbeRun
{
    qint64 spawned = 0;
    QMap<QString, qint64> values;

    double msFromSpawn(const QString& key) const { return (values.value(key) - spawned) / 1e6; }
};

std::optional<ProbeRun> startProbe(const QString& mode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ProbeRun run;
    run.spawned = Bench::monotonicNow().count();
    process.start(QCoreApplication::applicationFilePath(), {probeFlag, mode});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return std::nullopt;
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("probe:")) {
            continue;
        }
        for (const QByteArray& pair : line.mid(6).trimmed().split(' ')) {
            const int eq = pair.indexOf('=');
            run.values.insert(QString::fromLatin1(pair.left(eq)), pair.mid(eq + 1).toLongLong());
        }
    }
    if (!run.values.contains(QStringLiteral("painted"))) {
        return std::nullopt;
    }
    return run;
}

int runDriver()
{
    const QStringList modes = {QStringLiteral("empty"), QStringLiteral("label"),
                               QStringLiteral("trial")};
    QMap<QString, std::vector<ProbeRun>> runs;
    for (int i = 0; i < warmUpRuns + measuredRuns; ++i) {
        for (const QString& mode : modes) {
            const std::optional<ProbeRun> run = startProbe(mode);
            if (!run) {
                Bench::printNote(QStringLiteral("a %1 probe failed").arg(mode));
                return 0;
            }
            if (i >= warmUpRuns) {
                runs[mode].push_back(*run);
            }
        }
    }

    auto medianOf = [&runs](const QString& mode, auto value) {
        std::vector<double> values;
        for (const ProbeRun& run : runs.value(mode)) {
            values.push_back(value(run));
        }
        return Bench::median(values);
    };
    auto startupMs = [&medianOf](const QString& mode) {
        return medianOf(
            mode, [](const ProbeRun& run) { return run.msFromSpawn(QStringLiteral("painted")); });
    };
    auto mebibytes = [&medianOf](const QString& mode, const QString& key) {
        return medianOf(mode,
                        [&key](const ProbeRun& run) { return run.values.value(key) / 1024.0; });
    };
    auto rssMiB = [&mebibytes](const QString& mode) {
        return mebibytes(mode, QStringLiteral("rss_kb"));
    };
    auto phaseMs = [&medianOf](const QString& mode, const QString& from, const QString& to) {
        return medianOf(mode, [&from, &to](const ProbeRun& run) {
            return (run.values.value(to) - run.values.value(from)) / 1e6;
        });
    };

    Bench::printNote(QStringLiteral("medians of %1 runs per mode after %2 warm-up")
                         .arg(measuredRuns)
                         .arg(warmUpRuns));
    const QString none = QStringLiteral("none");
    const QString ms = QStringLiteral("ms");
    for (const QString& mode : modes) {
        const QString base = QStringLiteral("trials.startup.%1").arg(mode);
        Bench::printFigure(Bench::figureName(base + QStringLiteral(".to_first_frame")),
                           startupMs(mode), 1, ms, none);
        Bench::printFigure(Bench::figureName(base + QStringLiteral(".rss")), rssMiB(mode), 1,
                           QStringLiteral("MiB"), none);
        // The part of it that is heap and stack rather than mapped files
        // (libraries, fonts, font caches).
        Bench::printFigure(Bench::figureName(base + QStringLiteral(".rss_anon")),
                           mebibytes(mode, QStringLiteral("anon_kb")), 1, QStringLiteral("MiB"),
                           none);
        // Where the time goes: loading and linking, the application object,
        // building the windows, showing them, and the first exposure.
        const QStringList phases = {QStringLiteral("main"),    QStringLiteral("application"),
                                    QStringLiteral("built"),   QStringLiteral("shown"),
                                    QStringLiteral("exposed"), QStringLiteral("painted")};
        Bench::printFigure(
            Bench::figureName(base + QStringLiteral(".phase.exec_to_main")),
            medianOf(mode,
                     [](const ProbeRun& run) { return run.msFromSpawn(QStringLiteral("main")); }),
            1, ms, none);
        for (int i = 1; i < phases.size(); ++i) {
            Bench::printFigure(Bench::figureName(base + QStringLiteral(".phase.%1").arg(phases[i])),
                               phaseMs(mode, phases[i - 1], phases[i]), 1, ms, none);
        }
    }
    const QString empty = QStringLiteral("empty");
    const QString trial = QStringLiteral("trial");
    Bench::printFigure(Bench::figureName(QStringLiteral("trials.startup.ratio")),
                       startupMs(trial) / startupMs(empty), 2, QStringLiteral("x"),
                       QStringLiteral("<= 1.3"));
    Bench::printFigure(Bench::figureName(QStringLiteral("trials.rss.ratio")),
                       rssMiB(trial) / rssMiB(empty), 2, QStringLiteral("x"),
                       QStringLiteral("<= 1.3"));
    // Against a window that shows one text: what the trial window costs beyond
    // loading the fonts at all.
    const QString label = QStringLiteral("label");
    Bench::printFigure(Bench::figureName(QStringLiteral("trials.startup.ratio_vs_label")),
                       startupMs(trial) / startupMs(label), 2, QStringLiteral("x"), none);
    Bench::printFigure(Bench::figureName(QStringLiteral("trials.rss.ratio_vs_label")),
                       rssMiB(trial) / rssMiB(label), 2, QStringLiteral("x"), none);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!Bench::selectPlatform(ESP_BENCH_PLATFORM)) {
        return 0;
    }
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == probeFlag) {
        return runProbe(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication application(argc, argv);
    Bench::noteMachineLoad();
    return runDriver();
}
