// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ChanceCount.h"
#include "ClassFixtures.h"
#include "FileRows.h"

#include <QTest>

using HitsAgainstChance::Verdict;

// Checks how many pupils of a class would land beyond the usual range by chance alone, and the
// Japanese sentence that tells this to the reader. The range and the wording are tested on plain
// numbers passed to chanceCount(), the wording through chanceSentence(). The later tests start
// from record texts instead: ClassFixtures makes them, rowOfText() turns each into a row, and
// chanceCountOf() tallies the rows. Nothing is read from disk, and the tests share no state.
class ChanceCountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usualRange_data();
    void usualRange();
    void sentence_data();
    void sentence();
    void countsEachPupilWithTrialsOnce();
    void editedFilesCountByTheirMarks_data();
    void editedFilesCountByTheirMarks();
};

// With 35 pupils at 0.025 each, no pupil has probability 0.41, already past 2.5 %, so the low end
// is 0. Up to two pupils sum to about 0.94 and up to three to 0.99, so the high end is 3.
void ChanceCountTest::usualRange_data()
{
    QTest::addColumn<int>("pupils");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    // From exact binomial sums at 0.025: the least counts whose cumulative
    // probability reaches 2.5 % and 97.5 %.
    QTest::newRow("two pupils") << 2 << 0.05 << 0 << 1;
    QTest::newRow("a class") << 35 << 0.875 << 0 << 3;
    QTest::newRow("a school year") << 300 << 7.5 << 3 << 13;
    QTest::newRow("ten thousand") << 10000 << 250.0 << 220 << 281;
}

void ChanceCountTest::usualRange()
{
    QFETCH(int, pupils);
    QFETCH(double, expected);
    QFETCH(int, low);
    QFETCH(int, high);
    // The counts above and below are 0 because the range depends only on the number of pupils.
    const ChanceCount count = chanceCount(pupils, 0, 0);
    QCOMPARE(count.expected, expected);
    QCOMPARE(count.usualLow, low);
    QCOMPARE(count.usualHigh, high);
}

// Two judgements are combined: the counts above and below against the usual range, and the class
// verdict, which is passed in separately. The rows cover each verdict, and a count past the range
// on either side.
void ChanceCountTest::sentence_data()
{
    QTest::addColumn<int>("pupils");
    QTest::addColumn<int>("above");
    QTest::addColumn<int>("below");
    QTest::addColumn<Verdict>("classVerdict");
    QTest::addColumn<QString>("sentence");

    // The middle part shared by the rows with 35 pupils: 35 × 0.025 = 0.875, shown as 0.88.
    const QString counts35 = QStringLiteral("偶然だけでも、どちらも平均 0.88 人（35 × 0.025）、"
                                            "20 回に 19 回は 0〜3 人になります。");
    QTest::newRow("no pupil with trials")
        << 0 << 0 << 0 << Verdict::Within
        << QStringLiteral("試行のある記録がまだないので、偶然と比べられません。");
    QTest::newRow("a class within chance")
        << 35 << 1 << 2 << Verdict::Within
        << QStringLiteral("35 人のうち、偶然より多く当たった人は 1 人、偶然より少なかった人は "
                          "2 人です。") +
               counts35 +
               QStringLiteral("どちらも偶然だけでもふつうに出る人数です。クラス全体では、"
                              "偶然でもふつうに出る当たりの数です。");
    // The class of 35 that hit 42 %: said to be below chance, not usual.
    QTest::newRow("a class far below chance")
        << 35 << 0 << 6 << Verdict::Below
        << QStringLiteral("35 人のうち、偶然より多く当たった人は 0 人、偶然より少なかった人は "
                          "6 人です。") +
               counts35 +
               QStringLiteral("偶然より少なかった人は、偶然だけで出るふつうの人数より多く"
                              "なっています。クラス全体では、偶然よりも少なくしか当たって"
                              "いません。");
    QTest::newRow("a class above chance")
        << 35 << 5 << 0 << Verdict::Above
        << QStringLiteral("35 人のうち、偶然より多く当たった人は 5 人、偶然より少なかった人は "
                          "0 人です。") +
               counts35 +
               QStringLiteral("偶然より多く当たった人は、偶然だけで出るふつうの人数より多く"
                              "なっています。クラス全体では、偶然よりも多く当たっています。");
    // 3 × 0.025 = 0.075 is shown as 0.08. Even with nobody on either side the full sentence is
    // given, unlike for a class without trials.
    QTest::newRow("a range of two counts")
        << 3 << 0 << 0 << Verdict::Within
        << QStringLiteral("3 人のうち、偶然より多く当たった人は 0 人、偶然より少なかった人は "
                          "0 人です。偶然だけでも、どちらも平均 0.08 人（3 × 0.025）、20 回に "
                          "19 回は 0〜1 人になります。どちらも偶然だけでもふつうに出る人数です。"
                          "クラス全体では、偶然でもふつうに出る当たりの数です。");
}

void ChanceCountTest::sentence()
{
    QFETCH(int, pupils);
    QFETCH(int, above);
    QFETCH(int, below);
    QFETCH(Verdict, classVerdict);
    QFETCH(QString, sentence);
    // The whole text is compared, so a change of wording in chanceSentence() has to be made in the
    // rows as well.
    QCOMPARE(chanceSentence(chanceCount(pupils, above, below, classVerdict)), sentence);
}

// Rows without figures, without trials or repeating another are no pupils
// to count; a pupil beyond the usual range on either side counts on that
// side, and the class's hits are pooled over the pupils counted.
void ChanceCountTest::countsEachPupilWithTrialsOnce()
{
    using ClassFixtures::Pupil;
    QList<FileRow> rows;
    // For 30 trials the usual range is 10 to 20 hits: 21 counts above, 9 and 2 below, while 10 and
    // 15 lie within. The pupil with 0 trials is left out.
    for (const auto& [trials, hits] :
         {std::pair{30, 21}, {30, 10}, {30, 9}, {30, 2}, {30, 15}, {0, 0}}) {
        Pupil pupil;
        pupil.trials = trials;
        pupil.hits = hits;
        rows.append(rowOfText(QStringLiteral("f%1.txt").arg(rows.size()),
                              ClassFixtures::recordText(pupil)));
    }
    rows.append(rowOfText(QStringLiteral("bad.txt"), QStringLiteral("no record")));
    // A copy of the 21-hit row marked as repeating it. If it were counted, there would be 6 pupils
    // and 2 above chance.
    FileRow repeat = rows.front();
    repeat.repeatOf = rows.front().file;
    rows.append(repeat);
    // Index 6 is the text that is no record, after the six pupils at 0 to 5. This makes sure it is
    // really a row without figures before the count relies on it.
    QVERIFY(!rows[6].ok());

    const ChanceCount count = chanceCountOf(rows);
    QCOMPARE(count.pupils, 5);
    QCOMPARE(count.above, 1);
    // The pooled hits are 21 + 10 + 9 + 2 + 15 = 57 of 5 × 30 = 150 trials.
    QCOMPARE(count.below, 2);
    // 57 of 150 is below the usual 63〜87.
    QCOMPARE(count.classVerdict, Verdict::Below);
}

// 12 of 20 is within chance, whereas 20 of 20 would be above it. An expected 0 above in that row
// therefore shows that the marks were counted and not the typed figure.
void ChanceCountTest::editedFilesCountByTheirMarks_data()
{
    QTest::addColumn<QString>("typedHits"); // over the 12 of 20 the marks hold; empty: none
    QTest::addColumn<int>("above");         // pupils counted above chance
    QTest::addColumn<int>("disagreeing");

    QTest::newRow("as saved") << QString() << 0 << 0;
    QTest::newRow("20 of 20 typed over 12") << QStringLiteral("20") << 0 << 1;
    QTest::newRow("fewer typed in") << QStringLiteral("3") << 0 << 1;
}

// A count typed over the record's marks moves no pupil above chance, and
// the sentence says how many files it read by their marks.
void ChanceCountTest::editedFilesCountByTheirMarks()
{
    QFETCH(QString, typedHits);
    QFETCH(int, above);
    QFETCH(int, disagreeing);

    ClassFixtures::Pupil pupil;
    pupil.trials = 20;
    pupil.hits = 12;
    QString text = ClassFixtures::recordText(pupil);
    if (!typedHits.isEmpty()) {
        // Only the typed count changes; the marks stay. The searched text must match the fixture's
        // spelling, spaces included, or nothing is replaced and the rows expecting a disagreement
        // fail.
        text.replace(QStringLiteral("的中数　12 "), QStringLiteral("的中数　%1 ").arg(typedHits));
    }
    const QList<FileRow> rows = {rowOfText(QStringLiteral("a.txt"), text)};
    const ChanceCount count = chanceCountOf(rows);
    QCOMPARE(count.pupils, 1);
    QCOMPARE(count.above, above);
    QCOMPARE(count.disagreeing, disagreeing);
    // In the row as saved, the phrase is built with 0 files and must be missing from the sentence.
    QCOMPARE(
        chanceSentence(count).contains(QStringLiteral("食い違う %1 ファイルは").arg(disagreeing)),
        disagreeing > 0);
}

// No widgets are used here, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(ChanceCountTest)
#include "tst_chancecount.moc"
