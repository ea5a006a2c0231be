// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "MarkExtraction.h"

#include <QTest>

// Feeds record texts to extractMarks and compares the ○ and × marks it returns with the expected
// ones. The data method supplies the text, the step and the marks of each row, and the test method
// below fetches one row per run. With step 3 it also rebuilds the marks from markPositions, so the
// two functions must agree on the same text.
class MarkExtractionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void extractsTheMarksOfTheRecord_data();
    void extractsTheMarksOfTheRecord();
};

void MarkExtractionTest::extractsTheMarksOfTheRecord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("marks");

    // The two-text arg() fills in the record at %1 and the comment at %2. The "50.000%" survives
    // because no digit follows its percent sign.
    const QString summary =
        QStringLiteral("\"試行数　3 的中数　2 偶然で出る率　50.000% 超能力度　2 "
                       "記録　%1 コメント　%2\"\r\n");
    const QString experimenter = QStringLiteral("氏名　%1              生年月日　      "
                                                "2026/12/20日  09:05:07時\r\n");
    // "Taro Yamamoto" has three letters o after the comment label, none of which may count as a
    // guess.
    const QString threeTrials = summary.arg(QStringLiteral("oo○xo×xx○"), QString()) +
                                experimenter.arg(QStringLiteral("Taro Yamamoto"));
    // Well-formed records must give the same marks whether looking moves on by a triplet or by one
    // character, so these rows run with both steps.
    for (int step : {3, 1}) {
        const QByteArray suffix = ", step " + QByteArray::number(step);
        // The joined name is a temporary, which is enough because newRow keeps its own copy.
        const auto row = [&suffix](const char* name) -> QTestData& {
            return QTest::newRow(QByteArray(name + suffix).constData());
        };
        row("well-formed triplets") << threeTrials << step << QStringLiteral("○×○");
        row("record right against the label")
            << QStringLiteral("oo○xo×コメント") << step << QStringLiteral("○×");
        row("marks in the comment do not count")
            << summary.arg(QStringLiteral("xx○"), QStringLiteral("○×○")) << step
            << QStringLiteral("○");
        row("the first label after the record ends it")
            << summary.arg(QStringLiteral("xo×"), QStringLiteral("コメント　oo○")) << step
            << QStringLiteral("×");
        row("capitals and full-width letters are no guess letters")
            << QStringLiteral("記録　OXｏｘoo○ コメント") << step << QStringLiteral("○");
        row("marks before the first letter do not count")
            << QStringLiteral("○×記録　xo× コメント") << step << QStringLiteral("×");
        // The first guess letter here is the o in "Taro", and no label follows it, so even the ○×
        // in the last line is left out.
        row("empty record, letters in the experimenter line")
            << summary.arg(QString(), QStringLiteral("なし")) +
                   experimenter.arg(QStringLiteral("Taro Yamamoto")) +
                   experimenter.arg(QStringLiteral("○×"))
            << step << QString();
        row("label only before the first letter")
            << QStringLiteral("コメント　oo○xo×") << step << QString();
        row("no label") << QStringLiteral("記録　oo○xo× コメン") << step << QString();
        row("no letters at all") << QStringLiteral("試行数　2 記録　○× コメント　○") << step
                                 << QString();
        row("empty text") << QString() << step << QString();
    }

    // A mark typed into the record between two triplets: every character
    // counts with step 1, the triplet positions with step 3.
    QTest::newRow("extra mark before a triplet, step 1")
        << QStringLiteral("oo○×xo×xx○ コメント") << 1 << QStringLiteral("○××○");
    // Looking at 2, 5 and 8 finds ○, o and x: the extra mark at 3 shifts the later triplets off
    // the grid.
    QTest::newRow("extra mark before a triplet, step 3")
        << QStringLiteral("oo○×xo×xx○ コメント") << 3 << QStringLiteral("○");
    QTest::newRow("extra mark after a mark, step 1")
        << QStringLiteral("oo○xo×○xx○ コメント") << 1 << QStringLiteral("○×○○");
    // Positions 2, 5 and 8 hold ○, × and x, so the marks at 6 and 9 are missed.
    QTest::newRow("extra mark after a mark, step 3")
        << QStringLiteral("oo○xo×○xx○ コメント") << 3 << QStringLiteral("○×");
    // Looking starts two characters after the letter, never at the one next to it.
    QTest::newRow("mark right after the first letter, step 1")
        << QStringLiteral("o○x○ コメント") << 1 << QStringLiteral("○");
    // Position 2 holds x and position 5 is already in the label, so nothing is found.
    QTest::newRow("mark right after the first letter, step 3")
        << QStringLiteral("o○x○ コメント") << 3 << QString();
}

void MarkExtractionTest::extractsTheMarksOfTheRecord()
{
    QFETCH(QString, text);
    QFETCH(int, step);
    QFETCH(QString, marks);
    QCOMPARE(MarkExtraction::extractMarks(text, step), marks);
    if (step == 3) {
        // The positions of the same marks, each with room for its two letters.
        QString atPositions;
        for (const qsizetype at : MarkExtraction::markPositions(text)) {
            // A smaller position would leave no room for the two letters before the mark.
            QVERIFY(at >= 2);
            atPositions += text[at];
        }
        QCOMPARE(atPositions, marks);
    }
}

QTEST_APPLESS_MAIN(MarkExtractionTest)
#include "tst_markextraction.moc"
