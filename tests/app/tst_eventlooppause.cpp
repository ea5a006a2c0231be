// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SystemServices.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

using namespace std::chrono_literals;

// The one-second pause after an answer, as the program waits it.
class EventLoopPauseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pauseHandlesEventsAndLastsItsLength();
    void nestedPausesEachLastTheirLength();
    void pausesNestOnlySoDeep();
    void pauseEndsWhenTheApplicationQuits();
};

void EventLoopPauseTest::pauseHandlesEventsAndLastsItsLength()
{
    bool handled = false;
    QTimer::singleShot(10, this, [&] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    EventLoopPause().wait(200ms);
    QVERIFY(handled);
    QVERIFY(clock.elapsed() >= 200);
}

void EventLoopPauseTest::nestedPausesEachLastTheirLength()
{
    // A pause started from inside another (a second answer during the first
    // answer's pause) ends on its own deadline; the outer one then finishes.
    EventLoopPause pause;
    QElapsedTimer inner;
    qint64 innerElapsed = -1;
    // Started before the inner pause's timer, so that the inner pause cannot
    // begin less than 20 ms into the outer one, however late this thread runs.
    QElapsedTimer outer;
    outer.start();
    QTimer::singleShot(20, this, [&] {
        inner.start();
        pause.wait(150ms);
        innerElapsed = inner.elapsed();
    });
    pause.wait(100ms);
    QVERIFY(innerElapsed >= 150);
    QVERIFY(outer.elapsed() >= 170);
}

void EventLoopPauseTest::pausesNestOnlySoDeep()
{
    // Each level starts the next from inside its own pause, as answers given
    // during the pause of the one before do.
    EventLoopPause pause;
    constexpr int levels = EventLoopPause::maxNesting + 4;
    std::vector<qint64> elapsed(levels + 1, -1);
    std::function<void(int)> nest = [&](int level) {
        QElapsedTimer clock;
        clock.start();
        if (level < levels) {
            QTimer::singleShot(0, this, [&nest, level] { nest(level + 1); });
        }
        pause.wait(50ms);
        elapsed[static_cast<size_t>(level)] = clock.elapsed();
    };
    nest(1);
    QTRY_VERIFY(elapsed[levels] >= 0);
    for (int level = 1; level <= levels; ++level) {
        const qint64 took = elapsed[static_cast<size_t>(level)];
        if (level <= EventLoopPause::maxNesting) {
            QVERIFY2(took >= 50, qPrintable(QString::number(level)));
        } else {
            QVERIFY2(took < 50, qPrintable(QString::number(level)));
        }
    }
}

void EventLoopPauseTest::pauseEndsWhenTheApplicationQuits()
{
    QTimer::singleShot(10, this, [] { QCoreApplication::exit(0); });
    QElapsedTimer clock;
    clock.start();
    EventLoopPause().wait(60s);
    QVERIFY(clock.elapsed() < 30000);
}

QTEST_MAIN(EventLoopPauseTest)
#include "tst_eventlooppause.moc"
