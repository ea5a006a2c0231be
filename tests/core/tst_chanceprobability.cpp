// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ChanceProbability.h"

#include <QTest>

#include <cmath>

// Expected values come from the two continued fractions written out in full
// and evaluated separately, not from the loops under test.
class ChanceProbabilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tail_data();
    void tail();
    void thresholdTwoTakesTheUpperFraction_data();
    void thresholdTwoTakesTheUpperFraction();
    void closeToTheExactNormalTail();
};

namespace {

// The tolerance scales with the expected value, so tiny tails are checked as strictly as large
// ones. A NaN fails both comparisons and so never counts as close.
bool closeTo(double actual, double expected)
{
    if (expected == 0) {
        return actual == 0;
    }
    return std::fabs(actual - expected) <= 1e-12 * std::fabs(expected);
}

} // namespace

void ChanceProbabilityTest::tail_data()
{
    QTest::addColumn<double>("n");
    QTest::addColumn<double>("k");
    QTest::addColumn<double>("expected");

    // Here z would be 0 / 0, so this pins 0.5 as the answer instead of a NaN.
    QTest::newRow("no trials at all") << 0.0 << 0.0 << 0.5;
    QTest::newRow("score at chance") << 10.0 << 5.0 << 0.5;
    // z = (2 · 8 - 10) / sqrt(10) = 1.897, below the switch at 2; 9 of 10 gives 2.53 and takes the
    // upper fraction. These are normal tails, not the exact binomial 0.0547.
    QTest::newRow("8 of 10, lower fraction") << 10.0 << 8.0 << 0.028983736724833176;
    // The sign of z is dropped, so a score below chance gets the same small tail as its mirror
    // image, not one near 1.
    QTest::newRow("2 of 10, mirrored below chance") << 10.0 << 2.0 << 0.028983736724833176;
    QTest::newRow("9 of 10, upper fraction") << 10.0 << 9.0 << 0.00573182563205736;
    QTest::newRow("1 of 10, mirrored below chance") << 10.0 << 1.0 << 0.00573182563205736;
    QTest::newRow("70 of 100") << 100.0 << 70.0 << 3.177845619853676e-05;
    QTest::newRow("550 of 1000") << 1000.0 << 550.0 << 0.0007832351245577802;
    QTest::newRow("5300 of 10000, large n") << 10000.0 << 5300.0 << 9.87317413166903e-10;
    QTest::newRow("20 of 20") << 20.0 << 20.0 << 3.908479445054099e-06;
    QTest::newRow("1413 of 1413, subnormal") << 1413.0 << 1413.0 << 1.694929048956878e-309;
    // The density needs exp(-1500 / 2) = exp(-750), which is below the smallest double and becomes
    // 0.
    QTest::newRow("1500 of 1500, density underflows") << 1500.0 << 1500.0 << 0.0;
}

void ChanceProbabilityTest::tail()
{
    QFETCH(double, n);
    QFETCH(double, k);
    QFETCH(double, expected);
    // The score is passed as a float, which holds all the whole numbers in the table exactly.
    const double actual = ChanceProbability::tailProbability(n, static_cast<float>(k));
    QVERIFY2(closeTo(actual, expected), qPrintable(QString::number(actual, 'g', 17)));
}

void ChanceProbabilityTest::thresholdTwoTakesTheUpperFraction_data()
{
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("expected");
    // The two fractions differ by about 2e-3 in relative terms at this point, far more than the
    // 1e-9 allowed, so taking the wrong branch at 2 fails.
    QTest::newRow("exactly 2") << 2.0 << 0.02274331956421445;
    QTest::newRow("exactly -2") << -2.0 << 0.02274331956421445;
    // Just below, the lower fraction gives a visibly different value.
    QTest::newRow("just below 2") << std::nextafter(2.0, 0.0) << 0.02278832001856601;
}

void ChanceProbabilityTest::thresholdTwoTakesTheUpperFraction()
{
    QFETCH(double, z);
    QFETCH(double, expected);
    const double actual = ChanceProbability::normalTail(z);
    QVERIFY2(std::fabs(actual - expected) <= 1e-9 * expected,
             qPrintable(QString::number(actual, 'g', 17)));
}

void ChanceProbabilityTest::closeToTheExactNormalTail()
{
    // The fractions approximate the true tail well across both branches.
    for (double z = 0; z < 8; z += 0.25) {
        // erfc gives the small tail directly; 1 - erf would lose its digits to cancellation as z
        // grows.
        const double exact = 0.5 * std::erfc(z / std::sqrt(2.0));
        QVERIFY2(std::fabs(ChanceProbability::normalTail(z) - exact) <= 2e-3 * exact,
                 qPrintable(QString::number(z)));
    }
}

QTEST_APPLESS_MAIN(ChanceProbabilityTest)
#include "tst_chanceprobability.moc"
