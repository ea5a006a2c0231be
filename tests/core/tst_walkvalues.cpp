// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WalkValues.h"

#include <QList>
#include <QTest>

class WalkValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walkValuesStepByMark_data();
    void walkValuesStepByMark();
    void twentyTwoHitsReachTheTopEdge();
};

void WalkValuesTest::walkValuesStepByMark_data()
{
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QList<float>>("walk");

    QTest::newRow("no marks") << QString() << QList<float>{0.0F};
    QTest::newRow("hit, hit, miss")
        << QStringLiteral("○○×") << QList<float>{0.0F, 0.05F, 0.1F, 0.05F};
    QTest::newRow("misses fall") << QStringLiteral("×××")
                                 << QList<float>{0.0F, -0.05F, -0.1F, -0.15F};
    QTest::newRow("other characters keep the last step")
        << QStringLiteral("○a×b") << QList<float>{0.0F, 0.05F, 0.1F, 0.05F, 7.4505806e-10F};
    QTest::newRow("other characters before any mark stay at 0")
        << QStringLiteral("ao○") << QList<float>{0.0F, 0.0F, 0.0F, 0.05F};
    // Each value is the stored single-precision one plus exactly 1/20: back
    // at the start the walk keeps the rounding of 0.05 to single precision,
    // which neither double nor all-single arithmetic would.
    QTest::newRow("a hit and a miss keep the rounding of 0.05")
        << QStringLiteral("○×") << QList<float>{0.0F, 0.05F, 7.4505806e-10F};
}

void WalkValuesTest::walkValuesStepByMark()
{
    QFETCH(QString, marks);
    QFETCH(QList<float>, walk);
    const std::vector<float> values = walkValues(marks);
    QCOMPARE(QList<float>(values.begin(), values.end()), walk);
}

void WalkValuesTest::twentyTwoHitsReachTheTopEdge()
{
    const std::vector<float> values = walkValues(QStringLiteral("○").repeated(22));
    QCOMPARE(values.size(), std::size_t(23));
    QVERIFY(values.back() == 1.1F);
}

QTEST_GUILESS_MAIN(WalkValuesTest)
#include "tst_walkvalues.moc"
