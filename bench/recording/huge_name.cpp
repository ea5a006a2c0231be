// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// How long "記録する" takes to tell the user that a pasted name cannot be
// saved, from the click to the message window on the screen, for a short name
// and for names of 10^5 and 10^6 characters, and how tall that window is.
// The message window is Qt's own warning box, shown without its modal loop.

#include "BenchSupport.h"
#include "DefaultServices.h"
#include "SharedState.h"
#include "ShowingNotifier.h"
#include "TextBox.h"
#include "TrialWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    DefaultServices defaults;
    ShowingNotifier notifier;
    const Services& real = defaults.services();
    Services services{real.random,
                      real.pause,
                      real.clock,
                      notifier,
                      real.fileChooser,
                      real.endQuestion,
                      real.foreignFileQuestion,
                      real.printing,
                      real.recoveryOffer,
                      real.recoveryFolder};

    struct Case
    {
        const char* figure;
        const char* target;
        int length;
    };
    // A short name that fails as the long ones do: its folder is missing.
    const Case cases[] = {
        {"record_message_short_name", "reference", 10},
        {"record_message_1e5_name", "as for a short name", 100'000},
        {"record_message_1e6_name", "as for a short name", 1'000'000},
    };
    for (const Case& c : cases) {
        SharedState shared;
        TrialWindow trialWindow(shared, services);
        trialWindow.show();
        if (!QTest::qWaitForWindowExposed(&trialWindow)) {
            std::fprintf(stderr, "the trial window did not show\n");
            return 1;
        }
        const QString name = folder.filePath(QStringLiteral("missing/")) +
                             QString(c.length, QLatin1Char('r')) + QStringLiteral(".txt");
        trialWindow.recordFileBox()->setText(name);
        QCoreApplication::processEvents();
        notifier.calls = 0;
        QElapsedTimer timer;
        timer.start();
        trialWindow.saveButton()->click();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        if (notifier.calls != 1 || !notifier.shown) {
            std::fprintf(stderr, "no message window for %s\n", c.figure);
            return 1;
        }
        Bench::printFigure(c.figure, seconds, "s", c.target);
        const QByteArray heightName = QByteArray(c.figure) + "_height";
        Bench::printFigure(heightName.constData(), notifier.size.height(), "px", c.target);
    }
    return 0;
}
