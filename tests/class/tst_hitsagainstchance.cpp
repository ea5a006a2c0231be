// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "HitsAgainstChance.h"

#include <QTest>

using HitsAgainstChance::Verdict;

// Holds the judging of hits against an even chance to fixed tables of counts and Japanese
// sentences. Each _data slot fills a table, and the slot of the same name without the suffix runs
// once for each of its rows, passing the row's counts to HitsAgainstChance and comparing the
// answer. The tables lean on one another: the usual range for a number of trials decides its
// verdict, and the same limits reappear as percentages in the headline. Numbers in the sentences
// are compared as text, so rounding and grouping are tested too.
class HitsAgainstChanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void usualHits_data();
    void usualHits();
    void verdict_data();
    void verdict();
    void headline_data();
    void headline();
    void probabilityInWords_data();
    void probabilityInWords();
};

// QTest calls this before every data row, so no row runs under the machine's own locale. German
// writes 1.040 and 42,3 where the sentences expect 1,040 and 42.3, so formatting that leaned on
// the default would fail.
void HitsAgainstChanceTest::init()
{
    // The headline groups its numbers the Japanese way whatever the default.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void HitsAgainstChanceTest::usualHits_data()
{
    QTest::addColumn<qint64>("trials");
    QTest::addColumn<qint64>("low");
    QTest::addColumn<qint64>("high");

    // From exact binomial sums at one half: the least counts whose
    // cumulative probability reaches 2.5 % and 97.5 %.
    QTest::newRow("no trials") << qint64(0) << qint64(0) << qint64(0);
    // No hit has a probability of 50 %, which already reaches 2.5 % but not 97.5 %, so the range
    // runs from 0 to 1.
    QTest::newRow("one trial") << qint64(1) << qint64(0) << qint64(1);
    // No hits at all has probability 1/32, or 3.125 %, just over 2.5 %, so even 0 is usual.
    QTest::newRow("five: every count is usual") << qint64(5) << qint64(0) << qint64(5);
    // With one trial more it is 1/64, about 1.56 %, which falls short of 2.5 %; the low end moves
    // up to 1 and, by symmetry, the high end down to 5.
    QTest::newRow("six: none and all are not") << qint64(6) << qint64(1) << qint64(5);
    QTest::newRow("a pupil's thirty") << qint64(30) << qint64(10) << qint64(20);
    QTest::newRow("a hundred") << qint64(100) << qint64(40) << qint64(60);
    QTest::newRow("a class's 1,040") << qint64(1040) << qint64(488) << qint64(552);
}

void HitsAgainstChanceTest::usualHits()
{
    QFETCH(qint64, trials);
    QFETCH(qint64, low);
    QFETCH(qint64, high);
    const HitsAgainstChance::Range usual = HitsAgainstChance::usualHits(trials);
    QCOMPARE(usual.low, low);
    QCOMPARE(usual.high, high);
}

void HitsAgainstChanceTest::verdict_data()
{
    QTest::addColumn<qint64>("trials");
    QTest::addColumn<qint64>("hits");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("text");

    const QString above = QStringLiteral("偶然より多い");
    const QString within = QStringLiteral("ほぼ偶然");
    const QString below = QStringLiteral("偶然より少ない");
    // The pupil's screen gives 10 of 30 the class's best 超能力度; the exact
    // count says it is within chance, and 9 of 30 below it.
    QTest::newRow("10 of 30") << qint64(30) << qint64(10) << Verdict::Within << within;
    // The low end for 30 trials is 10 and belongs to the range, so 9 is the first count below it.
    QTest::newRow("9 of 30") << qint64(30) << qint64(9) << Verdict::Below << below;
    QTest::newRow("20 of 30") << qint64(30) << qint64(20) << Verdict::Within << within;
    QTest::newRow("21 of 30") << qint64(30) << qint64(21) << Verdict::Above << above;
    // Three hits in a row come up by chance once in 8, so the range is 0 to 3 and no result of
    // three trials can leave it.
    QTest::newRow("3 of 3: too few trials to tell")
        << qint64(3) << qint64(3) << Verdict::Within << within;
    QTest::newRow("0 of 6") << qint64(6) << qint64(0) << Verdict::Below << below;
    QTest::newRow("6 of 6") << qint64(6) << qint64(6) << Verdict::Above << above;
    QTest::newRow("no trials") << qint64(0) << qint64(0) << Verdict::Within << within;
}

void HitsAgainstChanceTest::verdict()
{
    QFETCH(qint64, trials);
    QFETCH(qint64, hits);
    QFETCH(Verdict, verdict);
    QFETCH(QString, text);
    QCOMPARE(HitsAgainstChance::verdict(trials, hits), verdict);
    QCOMPARE(HitsAgainstChance::verdictText(verdict), text);
}

void HitsAgainstChanceTest::headline_data()
{
    QTest::addColumn<qint64>("trials");
    QTest::addColumn<qint64>("hits");
    QTest::addColumn<QString>("headline");

    // 440 / 1,040 is 42.3 %. The usual range 488 to 552, divided by the same 1,040, gives 46.9 and
    // 53.1 %.
    QTest::newRow("a class below chance")
        << qint64(1040) << qint64(440)
        << QStringLiteral("クラス全体: 1,040 回中 440 回当たり（42.3 %）。偶然なら 50 %、"
                          "ふつうは 46.9〜53.1 %。偶然よりも少なくしか当たっていません。");
    QTest::newRow("a class within chance")
        << qint64(1040) << qint64(530)
        << QStringLiteral("クラス全体: 1,040 回中 530 回当たり（51.0 %）。偶然なら 50 %、"
                          "ふつうは 46.9〜53.1 %。偶然でもふつうに出る当たりの数です。");
    // 61 is one more than the high end of 60. Whole percentages keep their decimal here, as in
    // 61.0 %.
    QTest::newRow("a class above chance")
        << qint64(100) << qint64(61)
        << QStringLiteral("クラス全体: 100 回中 61 回当たり（61.0 %）。偶然なら 50 %、"
                          "ふつうは 40.0〜60.0 %。偶然よりも多く当たっています。");
    // Without trials there is no share to work out, so a sentence of its own stands in for the
    // percentages.
    QTest::newRow("no trials yet")
        << qint64(0) << qint64(0) << QStringLiteral("クラス全体: まだ試行がありません。");
}

void HitsAgainstChanceTest::headline()
{
    QFETCH(qint64, trials);
    QFETCH(qint64, hits);
    QFETCH(QString, headline);
    QCOMPARE(HitsAgainstChance::headline(trials, hits), headline);
}

void HitsAgainstChanceTest::probabilityInWords_data()
{
    QTest::addColumn<qint64>("trials");
    QTest::addColumn<qint64>("hits");
    QTest::addColumn<double>("exact");
    QTest::addColumn<QString>("words");

    // 0.021387 is shown to three significant digits as 2.14 %, and 1 / 0.021387 is about 46.8,
    // hence once in 47.
    QTest::newRow("above chance")
        << qint64(30) << qint64(21) << 0.021387
        << QStringLiteral("偶然だけで 30 回中 21 回以上当たる確率は 2.14 %、およそ 47 回に 1 回"
                          "です。偶然より多い当たりです。");
    // Likely by chance: no "once in", which would read as rare.
    QTest::newRow("below chance")
        << qint64(30) << qint64(9) << 0.99194
        << QStringLiteral("偶然だけで 30 回中 9 回以上当たる確率は 99.2 %です。偶然より少ない"
                          "当たりです。");
    // Three digits would round 99.998 % up to 100 %, so the sentence says 99.9 % or more instead.
    QTest::newRow("nearly certain, not certain")
        << qint64(40) << qint64(8) << 0.99998
        << QStringLiteral("偶然だけで 40 回中 8 回以上当たる確率は 99.9 % 以上です。偶然より少ない"
                          "当たりです。");
    QTest::newRow("half") << qint64(2) << qint64(1) << 0.75
                          << QStringLiteral("偶然だけで 2 回中 1 回以上当たる確率は 75 %です。"
                                            "ほぼ偶然どおりの当たりです。");
    // Tiny values are written out as decimals, not with an exponent. 1 / 4.4e-6 is about
    // 227,272.7, which rounds to 227,273.
    QTest::newRow("thousands grouped")
        << qint64(2000) << qint64(1100) << 4.4e-6
        << QStringLiteral("偶然だけで 2,000 回中 1,100 回以上当たる確率は 0.00044 %、およそ "
                          "227,273 回に 1 回です。偶然より多い当たりです。");
    QTest::newRow("no trials") << qint64(0) << qint64(0) << 1.0
                               << QStringLiteral("試行がないので、偶然と比べられません。");
}

void HitsAgainstChanceTest::probabilityInWords()
{
    QFETCH(qint64, trials);
    QFETCH(qint64, hits);
    QFETCH(double, exact);
    QFETCH(QString, words);
    // The probability is handed in, not worked out from the counts, so these rows test the
    // wording; the closing verdict still has to fit trials and hits.
    QCOMPARE(HitsAgainstChance::probabilityInWords(trials, hits, exact), words);
}

QTEST_GUILESS_MAIN(HitsAgainstChanceTest)
#include "tst_hitsagainstchance.moc"
