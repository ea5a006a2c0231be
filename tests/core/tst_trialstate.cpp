// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TrialState.h"

#include <QTest>

class TrialStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerScoresByParity_data();
    void answerScoresByParity();
    void flashWrapsAfterMaximum_data();
    void flashWrapsAfterMaximum();
    void startDrawsWholePartOfHundredTimesR_data();
    void startDrawsWholePartOfHundredTimesR();
    void noAnswerYetCountsAsHit();
    void countsAccumulate();
};

void TrialStateTest::answerScoresByParity_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("flashCount");
    QTest::addColumn<QString>("triplet");
    QTest::addColumn<int>("circleHits");
    QTest::addColumn<double>("crossHits");

    QTest::newRow("× at an even count hits")
        << QStringLiteral("x") << 100 << QStringLiteral("xx○") << 0 << 1.0;
    QTest::newRow("× at an odd count misses")
        << QStringLiteral("x") << 99 << QStringLiteral("xo×") << 0 << 0.0;
    QTest::newRow("○ at an odd count hits")
        << QStringLiteral("o") << 101 << QStringLiteral("oo○") << 1 << 0.0;
    QTest::newRow("○ at an even count misses")
        << QStringLiteral("o") << 0 << QStringLiteral("ox×") << 0 << 0.0;
    QTest::newRow("○ at the largest count")
        << QStringLiteral("o") << 32765 << QStringLiteral("oo○") << 1 << 0.0;
}

void TrialStateTest::answerScoresByParity()
{
    QFETCH(QString, button);
    QFETCH(int, flashCount);
    QFETCH(QString, triplet);
    QFETCH(int, circleHits);
    QFETCH(double, crossHits);

    TrialState state;
    state.flashCount = static_cast<std::int16_t>(flashCount);
    if (button == QLatin1String("x")) {
        state.takeCrossAnswer();
    } else {
        state.takeCircleAnswer();
    }
    QCOMPARE(state.lastTriplet(), triplet);
    QCOMPARE(state.circleHits.value_or(0), circleHits);
    // A miss with ○ leaves the ○ count without a value, so its box stays empty.
    QCOMPARE(state.circleHits.has_value(), circleHits > 0);
    QCOMPARE(state.crossHits, crossHits);
    QCOMPARE(state.totalHits(), circleHits + crossHits);
}

void TrialStateTest::flashWrapsAfterMaximum_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("showsCross");
    QTest::newRow("98 shows × at 99") << 98 << 99 << true;
    QTest::newRow("99 shows ○ at 100") << 99 << 100 << false;
    QTest::newRow("32764 to 32765") << 32764 << 32765 << true;
    QTest::newRow("32765 wraps to 0, ○") << 32765 << 0 << false;
    QTest::newRow("0 to 1") << 0 << 1 << true;
}

void TrialStateTest::flashWrapsAfterMaximum()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, showsCross);
    TrialState state;
    state.flashCount = static_cast<std::int16_t>(from);
    state.advanceFlash();
    QCOMPARE(int(state.flashCount), to);
    QCOMPARE(state.showsCross(), showsCross);
    QCOMPARE(state.target(), QString::fromLatin1(showsCross ? "o" : "x"));
}

void TrialStateTest::startDrawsWholePartOfHundredTimesR_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("start");
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("just under one") << 0.9999999999 << 99;
    QTest::newRow("truncates, never rounds") << 0.4999 << 49;
}

void TrialStateTest::startDrawsWholePartOfHundredTimesR()
{
    QFETCH(double, r);
    QFETCH(int, start);
    TrialState state;
    state.answerArmed = true;
    state.startRun(r);
    QCOMPARE(int(state.flashCount), start);
    QVERIFY(!state.answerArmed);
}

void TrialStateTest::noAnswerYetCountsAsHit()
{
    // A guess with no value equals the empty target: the letters add nothing.
    TrialState state;
    QCOMPARE(state.lastMark(), QStringLiteral("○"));
    QCOMPARE(state.lastTriplet(), QStringLiteral("○"));
}

void TrialStateTest::countsAccumulate()
{
    TrialState state;
    QVERIFY(!state.trialCount);
    state.countTrial();
    state.countTrial();
    QCOMPARE(state.trialCount, std::optional<int>(2));
}

QTEST_APPLESS_MAIN(TrialStateTest)
#include "tst_trialstate.moc"
