// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "IntervalTimer.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TimingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void intervalZeroNeverTicks();
    void positiveIntervalTicksUntilStopped();

private:
    // Lets a reference timer tick `count` times, so that a timer that should
    // tick would have had the chance to; false if it did not get there.
    [[nodiscard]] static bool letTimePass(int count);
};

bool TimingTest::letTimePass(int count)
{
    QTimer reference;
    reference.start(15);
    QSignalSpy ticks(&reference, &QTimer::timeout);
    return QTest::qWaitFor([&] { return ticks.count() >= count; });
}

void TimingTest::intervalZeroNeverTicks()
{
    IntervalTimer timer;
    QSignalSpy spy(&timer, &IntervalTimer::tick);
    timer.setInterval(0);
    QVERIFY(timer.isStopped());
    QVERIFY(letTimePass(5));
    QCOMPARE(spy.count(), 0);
}

void TimingTest::positiveIntervalTicksUntilStopped()
{
    IntervalTimer timer;
    QSignalSpy spy(&timer, &IntervalTimer::tick);
    timer.setInterval(15);
    QCOMPARE(timer.interval(), 15);
    QTRY_VERIFY(spy.count() >= 3);

    timer.setInterval(0);
    QVERIFY(timer.isStopped());
    const int stoppedAt = spy.count();
    QVERIFY(letTimePass(5));
    QCOMPARE(spy.count(), stoppedAt);
}

QTEST_MAIN(TimingTest)
#include "tst_timing.moc"
