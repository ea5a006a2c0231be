// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SystemServices.h"

#include <QList>
#include <QTest>

#include <array>
#include <cmath>

class SystemRandomTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAreUniformOverHundredValues();
    void reseedingGivesADifferentSequence();
    void reseedingAgainGivesAnotherSequence();
};

void SystemRandomTest::startsAreUniformOverHundredValues()
{
    SystemRandom random;
    constexpr int draws = 200000;
    std::array<int, 100> counts{};
    for (int i = 0; i < draws; ++i) {
        const double r = random.next();
        QVERIFY(r >= 0 && r < 1);
        ++counts[static_cast<size_t>(std::floor(100 * r))];
    }
    // 2000 expected per value, standard deviation about 44: nine of them is
    // far beyond chance and still catches a skewed or truncated range.
    for (int start = 0; start < 100; ++start) {
        QVERIFY2(std::abs(counts[static_cast<size_t>(start)] - draws / 100) < 400,
                 qPrintable(QString::number(start)));
    }
}

namespace {

QList<double> drawn(SystemRandom& random, int count)
{
    QList<double> values;
    for (int i = 0; i < count; ++i) {
        values.append(random.next());
    }
    return values;
}

} // namespace

void SystemRandomTest::reseedingGivesADifferentSequence()
{
    SystemRandom random;
    random.next();
    // The copy goes on where the original was: a reseed that changed nothing
    // would leave the two drawing the same numbers.
    SystemRandom notReseeded = random;
    random.reseedFromClock();
    QVERIFY(drawn(random, 4) != drawn(notReseeded, 4));
}

void SystemRandomTest::reseedingAgainGivesAnotherSequence()
{
    // A reseed from a fixed value instead of the clock would start the same
    // sequence each time.
    SystemRandom random;
    random.reseedFromClock();
    const QList<double> first = drawn(random, 4);
    bool differs = false;
    for (int attempt = 0; attempt < 10 && !differs; ++attempt) {
        random.reseedFromClock();
        differs = drawn(random, 4) != first;
    }
    QVERIFY(differs);
}

QTEST_APPLESS_MAIN(SystemRandomTest)
#include "tst_systemrandom.moc"
