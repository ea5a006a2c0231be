// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// How long "記録する" takes, from the click to the message window on the
// screen, to save a comment of 54,000 distinct characters that code page 932
// cannot hold (every Hangul syllable, then ideographs beyond the BMP) and
// tell the user so, and how large that message window is. The message window
// is Qt's own warning box, shown without its modal loop.

#include "BenchSupport.h"
#include "DefaultServices.h"
#include "SharedState.h"
#include "ShowingNotifier.h"
#include "TextBox.h"
#include "TrialWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    DefaultServices defaults;
    ShowingNotifier notifier;
    Services services{defaults.services().random,
                      defaults.services().pause,
                      defaults.services().clock,
                      notifier,
                      defaults.services().fileChooser,
                      defaults.services().endQuestion,
                      defaults.services().foreignFileQuestion,
                      defaults.services().printing,
                      defaults.services().recoveryOffer,
                      defaults.services().recoveryFolder};

    constexpr int distinct = 54000;
    constexpr int hangul = 11172;
    std::vector<char32_t> codePoints;
    for (int i = 0; i < distinct; ++i) {
        codePoints.push_back(i < hangul ? 0xAC00 + i : 0x20000 + (i - hangul));
    }
    const QString comment =
        QString::fromUcs4(codePoints.data(), static_cast<qsizetype>(codePoints.size()));

    SharedState shared;
    TrialWindow trialWindow(shared, services);
    if (!Bench::showAndWaitExposed(trialWindow)) {
        std::fprintf(stderr, "the trial window did not show\n");
        return 1;
    }
    const QString path = folder.filePath(QStringLiteral("record.txt"));
    trialWindow.recordFileBox()->setText(path);
    trialWindow.commentBox()->setText(comment);
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    trialWindow.saveButton()->click();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    if (notifier.calls != 1 || !notifier.shown || QFileInfo(path).size() < distinct) {
        std::fprintf(stderr, "the record was not saved, or no message window showed\n");
        return 1;
    }
    Bench::printFigure("record_message_54000_unstorable", seconds, "s", "<= 0.5 s");
    Bench::printFigure("record_message_54000_unstorable_height", notifier.size.height(), "px",
                       "<= 480 px");
    Bench::printFigure("record_message_54000_unstorable_width", notifier.size.width(), "px",
                       "<= 800 px");
    return 0;
}
