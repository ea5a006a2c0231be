// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SystemServices.h"

#include <QTest>

#include <array>
#include <cmath>

class SystemRandomTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAreUniformOverHundredValues();
    void reseedingGivesADifferentSequence();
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

void SystemRandomTest::reseedingGivesADifferentSequence()
{
    SystemRandom random;
    const double first = random.next();
    bool differs = false;
    for (int attempt = 0; attempt < 10 && !differs; ++attempt) {
        random.reseedFromClock();
        differs = random.next() != first;
    }
    QVERIFY(differs);
}

QTEST_APPLESS_MAIN(SystemRandomTest)
#include "tst_systemrandom.moc"
