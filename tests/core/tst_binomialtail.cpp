// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "BinomialTail.h"

#include <QTest>

#include <cfloat>
#include <cmath>

// Reference values: exact sums of binomial coefficients (Python's
// math.comb) up to 3000 trials, 40-digit mpmath sums beyond; at the middle
// of 10^12 trials, by symmetry from the density at n / 2.
class BinomialTailTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesKnownValues_data();
    void matchesKnownValues();
    void keepsValuesBelowTheNormalRange();
    void refusesMoreTrialsThanItsRange();
    void normalTailMatchesKnownValues_data();
    void normalTailMatchesKnownValues();
};

void BinomialTailTest::matchesKnownValues_data()
{
    // Each value in a row must have exactly its column's type, so the counts are wrapped in
    // qint64; a plain int literal would stop the run with a type mismatch.
    QTest::addColumn<qint64>("trials");
    QTest::addColumn<qint64>("hits");
    QTest::addColumn<double>("expected");

    QTest::newRow("no trials") << qint64(0) << qint64(0) << 1.0;
    QTest::newRow("one trial, no hit") << qint64(1) << qint64(0) << 1.0;
    QTest::newRow("one trial, one hit") << qint64(1) << qint64(1) << 0.5;
    QTest::newRow("10 trials, no hit") << qint64(10) << qint64(0) << 1.0;
    // The count itself belongs to the tail: 8, 9 or 10 hits give (45 + 10 + 1) / 1024 = 0.0546875.
    QTest::newRow("10 trials, 8 hits") << qint64(10) << qint64(8) << 0.0546875;
    QTest::newRow("10 trials, all hits") << qint64(10) << qint64(10) << 0.0009765625;
    // Hits outside 0 to trials still get an answer, not an empty result: 0 above the range and 1
    // below it.
    QTest::newRow("more hits than trials") << qint64(10) << qint64(11) << 0.0;
    QTest::newRow("negative hits") << qint64(10) << qint64(-1) << 1.0;
    QTest::newRow("61 trials, 40 hits") << qint64(61) << qint64(40) << 0.010207356899817448745;
    // With an odd number of trials, 31 or more hits and 30 or fewer mirror each other, so the tail
    // is exactly one half. The next row adds the chance of exactly 30 hits, about 0.1009.
    QTest::newRow("61 trials, just above half") << qint64(61) << qint64(31) << 0.5;
    QTest::newRow("61 trials, just below half")
        << qint64(61) << qint64(30) << 0.60092368634714097425;
    QTest::newRow("100 trials, 60 hits") << qint64(100) << qint64(60) << 0.028443966820490395835;
    // With an even number the middle count has no mirror partner, so half of its own chance,
    // 0.0796 / 2, comes on top of 0.5.
    QTest::newRow("100 trials, 50 hits") << qint64(100) << qint64(50) << 0.53979461869358938075;
    QTest::newRow("100 trials, 40 hits") << qint64(100) << qint64(40) << 0.98239989989114759202;
    // The true value is 1 - 2^-1000, which rounds to 1.0 as a double.
    QTest::newRow("1000 trials, 1 hit") << qint64(1000) << qint64(1) << 1.0;
    QTest::newRow("1000 trials, 500 hits") << qint64(1000) << qint64(500) << 0.51261250908918040095;
    QTest::newRow("1000 trials, 527 hits")
        << qint64(1000) << qint64(527) << 0.046843645737748330045;
    // (1000 + 1) · 2^-1000: small, but still a normal double, so the full relative accuracy is
    // required here.
    QTest::newRow("1000 trials, 999 hits")
        << qint64(1000) << qint64(999) << 9.3419688212172209787e-299;
    QTest::newRow("1000 trials, all hits")
        << qint64(1000) << qint64(1000) << 9.3326361850321887899e-302;
    QTest::newRow("10^6 trials, no hit") << qint64(1000000) << qint64(0) << 1.0;
    QTest::newRow("10^6 trials, one below half")
        << qint64(1000000) << qint64(499999) << 0.501196824946232094;
    QTest::newRow("10^6 trials, half")
        << qint64(1000000) << qint64(500000) << 0.50039894218066587504;
    QTest::newRow("10^6 trials, 498000 hits")
        << qint64(1000000) << qint64(498000) << 0.99996846298806540005;
    QTest::newRow("10^6 trials, 501000 hits")
        << qint64(1000000) << qint64(501000) << 0.02280414993269104321;
    QTest::newRow("10^6 trials, 518000 hits")
        << qint64(1000000) << qint64(518000) << 3.7694958097349926029e-284;
    QTest::newRow("10^6 trials, 518500 hits")
        << qint64(1000000) << qint64(518500) << 5.0820782694176307363e-300;
    // Far below the smallest double: 3.78e-1193 and 1.01e-301030.
    QTest::newRow("10^6 trials, 537000 hits") << qint64(1000000) << qint64(537000) << 0.0;
    QTest::newRow("10^6 trials, all hits") << qint64(1000000) << qint64(1000000) << 0.0;
    QTest::newRow("10^12 trials, half")
        << maxTailTrials << maxTailTrials / 2 << 0.5000003989422804013329;
    // Each step up from the middle takes off about 7.98e-7, the chance of a single count there:
    // 0.5000003989 - 3 · 7.98e-7 = 0.499998005.
    QTest::newRow("10^12 trials, three above half")
        << maxTailTrials << maxTailTrials / 2 + 3 << 0.4999980052885980013141;
    // The standard deviation is sqrt(10^12) / 2 = 500000 hits, so 5000000 above half is z = 10.
    QTest::newRow("10^12 trials, z = 10")
        << maxTailTrials << maxTailTrials / 2 + 5'000'000 << 7.619929964183418902975e-24;
    // The normal tail at z = 30 is 4.90671e-198, about 3e-5 away in relative terms, so a plain
    // normal approximation would fail this row.
    QTest::newRow("10^12 trials, z = 30")
        << maxTailTrials << maxTailTrials / 2 + 15'000'000 << 4.906860962760305379878e-198;
}

void BinomialTailTest::matchesKnownValues()
{
    QFETCH(qint64, trials);
    QFETCH(qint64, hits);
    QFETCH(double, expected);

    const std::optional<double> tail = binomialUpperTail(trials, hits);
    // An empty result ends the test here, before the value is read.
    QVERIFY(tail);
    const double value = *tail;
    // A relative tolerance leaves no room around 0, and the message below would divide by it, so
    // underflowed tails must be exactly 0.
    if (expected == 0) {
        QCOMPARE(value, 0.0);
    } else {
        QVERIFY2(std::fabs(value - expected) <= 1e-9 * expected,
                 qPrintable(QStringLiteral("%1, relative error %2")
                                .arg(value, 0, 'g', 17)
                                .arg(std::fabs(value - expected) / expected)));
    }
}

// Between the smallest subnormal and the smallest normal double a value
// keeps only part of its digits, but it is no 0.
void BinomialTailTest::keepsValuesBelowTheNormalRange()
{
    const double expected = 2.5189847084811442516e-316;
    // An empty result becomes 0 and then fails the check for a positive value.
    const double value = binomialUpperTail(1000000, 519000).value_or(0);
    QVERIFY(value > 0 && value < DBL_MIN);
    // Subnormal doubles lie 4.94e-324 apart, about 2e-8 of this value, so the 1e-9 used for the
    // table would be finer than a double can hold here.
    QVERIFY(std::fabs(value - expected) <= 1e-6 * expected);
    // 2.57e-326 is below every double.
    QCOMPARE(binomialUpperTail(1000000, 519300).value_or(-1), 0.0);
}

// Beyond its range the tail would come back wrong in the eighth digit and
// worse, so it does not come back at all, whatever the hits.
void BinomialTailTest::refusesMoreTrialsThanItsRange()
{
    // With 0 hits the tail would be 1 for any number of trials, so this pins that the range check
    // comes before such easy answers. maxTailTrials itself is still accepted, as the table's last
    // rows show.
    QVERIFY(!binomialUpperTail(maxTailTrials + 1, 0));
    QVERIFY(!binomialUpperTail(maxTailTrials + 1, maxTailTrials / 2));
    QVERIFY(!binomialUpperTail(5001 * maxTailTrials, 5001 * maxTailTrials / 2));
}

void BinomialTailTest::normalTailMatchesKnownValues_data()
{
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("expected");

    QTest::newRow("zero") << 0.0 << 0.5;
    QTest::newRow("two-sided 5 % point") << 1.959963984540054 << 0.025000000000000010876;
    // A negative z gives the large side, 1 - 0.1587, and is not mirrored to the small one.
    QTest::newRow("below zero") << -1.0 << 0.84134474606854294859;
    QTest::newRow("five") << 5.0 << 2.8665157187919391167e-7;
    QTest::newRow("thirty") << 30.0 << 4.9067139271481870595e-198;
}

void BinomialTailTest::normalTailMatchesKnownValues()
{
    QFETCH(double, z);
    QFETCH(double, expected);
    // The bound is relative, so the tail at z = 30 is held to as many digits as the one at 0.
    QVERIFY(std::fabs(normalUpperTail(z) - expected) <= 1e-12 * expected);
}

QTEST_APPLESS_MAIN(BinomialTailTest)
#include "tst_binomialtail.moc"
