// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ChanceCount.h"
#include "ClassFixtures.h"
#include "FileRows.h"

#include <QTest>

class ChanceCountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usualRange_data();
    void usualRange();
    void sentence_data();
    void sentence();
    void countsEachFileWithTrialsOnce();
    void editedFilesCountByTheirMarks_data();
    void editedFilesCountByTheirMarks();
};

void ChanceCountTest::usualRange_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    // From exact binomial sums: the least counts whose cumulative
    // probability reaches 2.5 % and 97.5 %.
    QTest::newRow("one file") << 1 << 0.05 << 0 << 1;
    QTest::newRow("a small class") << 20 << 1.0 << 0 << 3;
    QTest::newRow("a class") << 30 << 1.5 << 0 << 4;
    QTest::newRow("a school year") << 300 << 15.0 << 8 << 23;
    QTest::newRow("a thousand files") << 1000 << 50.0 << 37 << 64;
    QTest::newRow("ten thousand files") << 10000 << 500.0 << 458 << 543;
}

void ChanceCountTest::usualRange()
{
    QFETCH(int, files);
    QFETCH(double, expected);
    QFETCH(int, low);
    QFETCH(int, high);
    const ChanceCount count = chanceCount(files, 0);
    QCOMPARE(count.expected, expected);
    QCOMPARE(count.usualLow, low);
    QCOMPARE(count.usualHigh, high);
}

void ChanceCountTest::sentence_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("reached");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("no file with trials")
        << 0 << 0 << QStringLiteral("試行のある記録ファイルがまだないので、偶然と比べられません。");
    QTest::newRow("a class within the usual range")
        << 30 << 2
        << QStringLiteral(
               "偶然だけでも、30 ファイルのうち平均 1.5 ファイル（30 × 0.05）は正確な確率が "
               "0.05 未満になります。偶然だけなら 20 回に 19 回は 0〜4 ファイルです。"
               "実際に 0.05 未満になったのは 2 ファイルで、偶然だけでもふつうに出る数です。");
    QTest::newRow("more than chance gives")
        << 30 << 5
        << QStringLiteral(
               "偶然だけでも、30 ファイルのうち平均 1.5 ファイル（30 × 0.05）は正確な確率が "
               "0.05 未満になります。偶然だけなら 20 回に 19 回は 0〜4 ファイルです。"
               "実際に 0.05 未満になったのは 5 ファイルで、偶然だけで出るふつうの数より"
               "多くなっています。");
    QTest::newRow("fewer than chance gives")
        << 300 << 3
        << QStringLiteral(
               "偶然だけでも、300 ファイルのうち平均 15 ファイル（300 × 0.05）は正確な確率"
               "が 0.05 未満になります。偶然だけなら 20 回に 19 回は 8〜23 ファイルです。"
               "実際に 0.05 未満になったのは 3 ファイルで、偶然だけで出るふつうの数より"
               "少なくなっています。");
    QTest::newRow("a range of one count")
        << 1 << 0
        << QStringLiteral(
               "偶然だけでも、1 ファイルのうち平均 0.05 ファイル（1 × 0.05）は正確な確率が "
               "0.05 未満になります。偶然だけなら 20 回に 19 回は 0〜1 ファイルです。"
               "実際に 0.05 未満になったのは 0 ファイルで、偶然だけでもふつうに出る数です。");
}

void ChanceCountTest::sentence()
{
    QFETCH(int, files);
    QFETCH(int, reached);
    QFETCH(QString, sentence);
    QCOMPARE(chanceSentence(chanceCount(files, reached)), sentence);
}

// Rows without figures, without trials or repeating another are no files
// of pure guessing to count; p < 0.05 is the exact one-tailed probability.
void ChanceCountTest::countsEachFileWithTrialsOnce()
{
    using ClassFixtures::Pupil;
    QList<FileRow> rows;
    // 20 of 20: p ≈ 1e-6; 15 of 20: p ≈ 0.021; 14 of 20: p ≈ 0.058.
    for (const auto& [trials, hits] : {std::pair{20, 20}, {20, 15}, {20, 14}, {0, 0}}) {
        Pupil pupil;
        pupil.trials = trials;
        pupil.hits = hits;
        rows.append(rowOfText(QStringLiteral("f%1.txt").arg(rows.size()),
                              ClassFixtures::recordText(pupil)));
    }
    rows.append(rowOfText(QStringLiteral("bad.txt"), QStringLiteral("no record")));
    FileRow repeat = rows.front();
    repeat.repeatOf = rows.front().file;
    rows.append(repeat);
    QVERIFY(rows[4].error.size() > 0);

    const ChanceCount count = chanceCountOf(rows);
    QCOMPARE(count.files, 3);
    QCOMPARE(count.reached, 2);
}

void ChanceCountTest::editedFilesCountByTheirMarks_data()
{
    QTest::addColumn<QString>("typedHits"); // over the 12 of 20 the marks hold; empty: none
    QTest::addColumn<int>("reached");
    QTest::addColumn<int>("disagreeing");

    QTest::newRow("as saved") << QString() << 0 << 0;
    QTest::newRow("20 of 20 typed over 12") << QStringLiteral("20") << 0 << 1;
    QTest::newRow("fewer typed in") << QStringLiteral("3") << 0 << 1;
}

// A count typed over the record's marks moves no file below 0.05, and the
// sentence says how many files it read by their marks.
void ChanceCountTest::editedFilesCountByTheirMarks()
{
    QFETCH(QString, typedHits);
    QFETCH(int, reached);
    QFETCH(int, disagreeing);

    ClassFixtures::Pupil pupil;
    pupil.trials = 20;
    pupil.hits = 12;
    QString text = ClassFixtures::recordText(pupil);
    if (!typedHits.isEmpty()) {
        text.replace(QStringLiteral("的中数　12 "), QStringLiteral("的中数　%1 ").arg(typedHits));
    }
    const QList<FileRow> rows = {rowOfText(QStringLiteral("a.txt"), text)};
    const ChanceCount count = chanceCountOf(rows);
    QCOMPARE(count.files, 1);
    QCOMPARE(count.reached, reached);
    QCOMPARE(count.disagreeing, disagreeing);
    QCOMPARE(
        chanceSentence(count).contains(QStringLiteral("食い違う %1 ファイルは").arg(disagreeing)),
        disagreeing > 0);
}

QTEST_GUILESS_MAIN(ChanceCountTest)
#include "tst_chancecount.moc"
