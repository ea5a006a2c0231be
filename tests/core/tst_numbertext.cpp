// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "NumberText.h"

#include <QTest>

#include <limits>

// Checks how numbers are turned into text: optional counts, doubles in general form, doubles with
// two decimals and fractions as per cent with three decimals. Each test method fetches a value and
// its expected text from the data method of the same name and calls one NumberText function. The
// rows keep to the edges, where rounding or the choice of notation changes the text.
class NumberTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionalCount_data();
    void optionalCount();
    void general_data();
    void general();
    void decimals_data();
    void decimals();
    void percent_data();
    void percent();
};

void NumberTextTest::optionalCount_data()
{
    QTest::addColumn<std::optional<int>>("value");
    QTest::addColumn<QString>("expected");
    // A missing count must differ from a count of zero, which shows as "0".
    QTest::newRow("no value is empty text") << std::optional<int>() << QString();
    QTest::newRow("zero") << std::optional<int>(0) << QStringLiteral("0");
    QTest::newRow("no leading space") << std::optional<int>(17) << QStringLiteral("17");
}

void NumberTextTest::optionalCount()
{
    QFETCH(std::optional<int>, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberText::fromOptional(value), expected);
}

void NumberTextTest::general_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integral double has no point") << 3.0 << QStringLiteral("3");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("no trailing zeros") << 0.25 << QStringLiteral("0.25");
    QTest::newRow("fifteen significant digits") << 1.0 / 3 << QStringLiteral("0.333333333333333");
    QTest::newRow("small value in exponent form") << 1.5e-7 << QStringLiteral("1.5E-07");
    // The exponent form takes over when the exponent is below -4, or when the integer part would
    // need more than 15 digits, as 1E+15 does further down.
    QTest::newRow("exponent form starts below 1E-4") << 0.00001 << QStringLiteral("1E-05");
    QTest::newRow("1E-4 stays decimal") << 0.0001 << QStringLiteral("0.0001");
    QTest::newRow("three-digit exponent") << 2.5e-120 << QStringLiteral("2.5E-120");
    QTest::newRow("large value") << 1e15 << QStringLiteral("1E+15");
    QTest::newRow("largest plain integer")
        << 123456789012345.0 << QStringLiteral("123456789012345");
    // The sum is 0.30000000000000004 as a double; its error lies beyond the fifteenth digit and
    // disappears.
    QTest::newRow("rounded to 15 digits") << 0.1 + 0.2 << QStringLiteral("0.3");
}

void NumberTextTest::general()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberText::fromDouble(value), expected);
}

void NumberTextTest::decimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pads zeros") << 2.0 << QStringLiteral("2.00");
    QTest::newRow("leading zero") << 0.5 << QStringLiteral("0.50");
    QTest::newRow("rounds up") << 1.996 << QStringLiteral("2.00");
    // 0.125 is exact in binary, so this is a real tie. Rounding half to even would give 0.12 here,
    // though it would still give 0.38 for 0.375 in the next row.
    QTest::newRow("exact half rounds away from zero") << 0.125 << QStringLiteral("0.13");
    QTest::newRow("exact half of an odd digit") << 0.375 << QStringLiteral("0.38");
    QTest::newRow("negative exact half") << -0.125 << QStringLiteral("-0.13");
    QTest::newRow("just under a half rounds down") << 0.124999 << QStringLiteral("0.12");
    // The nearest double to 1.005 is a little smaller than it, so there is no tie and the value
    // rounds down.
    QTest::newRow("binary value just under the half") << 1.005 << QStringLiteral("1.00");
    QTest::newRow("large reciprocal") << 6.66666666666667e9 << QStringLiteral("6666666666.67");
}

void NumberTextTest::decimals()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberText::twoDecimals(value), expected);
}

void NumberTextTest::percent_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one half") << 0.5 << QStringLiteral("50.000%");
    QTest::newRow("rounds up") << 0.0285714 << QStringLiteral("2.857%");
    // As per cent this is 0.0625, half way between 0.062 and 0.063.
    QTest::newRow("exact half rounds away") << 0.000625 << QStringLiteral("0.063%");
    QTest::newRow("just at 0.0005 per cent shows 0.001") << 0.0000051 << QStringLiteral("0.001%");
    // 0.00049 per cent rounds to zero, where 0.00051 in the row above still reaches 0.001.
    QTest::newRow("under 0.0005 per cent") << 0.0000049 << QStringLiteral("0.000%");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.000%");
}

void NumberTextTest::percent()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberText::percentThreeDecimals(value), expected);
}

QTEST_APPLESS_MAIN(NumberTextTest)
#include "tst_numbertext.moc"
