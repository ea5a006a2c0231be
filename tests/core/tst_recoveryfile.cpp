// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryFile.h"

#include <QTest>

// The recovery file gives back every text exactly, whatever it holds, and
// refuses what it did not write.
class RecoveryFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsComeBackExactly_data();
    void textsComeBackExactly();
    void refusesWhatItDidNotWrite_data();
    void refusesWhatItDidNotWrite();
};

namespace {

// Puts the text into the comment, the typed name and the record path, so one row tests it in three
// places. The counts 3 and 2 are also what the damaged files below search for.
RecoveredTrials sample(const QString& text)
{
    RecoveredTrials trials;
    trials.summary = {QStringLiteral("3"),         QStringLiteral("2"),
                      QStringLiteral("50.000%"),   QStringLiteral("2.00"),
                      QStringLiteral("oo○ox×xx○"), text};
    trials.typedName = text;
    trials.recordPath = QStringLiteral("/tmp/") + text;
    trials.trials = 3;
    trials.unsaved = 2;
    // The 120 milliseconds are there to be lost if the time were stored in whole seconds only.
    trials.lastChange = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 7, 120), Qt::UTC);
    return trials;
}

} // namespace

void RecoveryFileTest::textsComeBackExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("experimenter");

    QTest::newRow("Japanese, with the experimenter") << QStringLiteral("実験　コメント") << true;
    QTest::newRow("without the experimenter") << QStringLiteral("a") << false;
    // The record path is still "/tmp/" here, and the counts and the time keep their values.
    QTest::newRow("everything empty") << QString() << true;
    QTest::newRow("quotes, backslashes, CR LF") << QStringLiteral("\"a\\b\"\r\nc\td") << true;
    QTest::newRow("separators and noncharacters")
        << QString::fromUtf16(u"\u2028\u2029\uFDD0\uFDD1\uFFFE") << true;
    QString controls = QStringLiteral("a");
    // Appended on its own, so the NUL sits in the middle of the text, where it must not end it.
    controls += QChar(0);
    controls += QStringLiteral("b\x1b\x7f");
    QTest::newRow("NUL and controls") << controls << true;
    QTest::newRow("outside the basic plane, bidi") << QString::fromUtf16(u"𠮷😀\u202Eabc") << true;
}

void RecoveryFileTest::textsComeBackExactly()
{
    QFETCH(QString, text);
    QFETCH(bool, experimenter);
    RecoveredTrials trials = sample(text);
    if (experimenter) {
        // The added "1" makes the birth date differ from the name, so two swapped fields would
        // show.
        trials.experimenter = RecordFormat::Experimenter{text, text + QLatin1Char('1'),
                                                         QStringLiteral("2026/12/20"), text};
    }
    const std::optional<RecoveredTrials> back = RecoveryFile::decode(RecoveryFile::encode(trials));
    // Stops here if decoding failed, before the lines below look into the optional.
    QVERIFY(back);
    // The line is built from the summary's texts, so one comparison covers the other boxes as well
    // as the comment.
    QCOMPARE(RecordFormat::summaryLine(back->summary), RecordFormat::summaryLine(trials.summary));
    QCOMPARE(back->summary.comment, text);
    QCOMPARE(back->typedName, text);
    QCOMPARE(back->recordPath, trials.recordPath);
    QCOMPARE(back->trials, 3);
    QCOMPARE(back->unsaved, 2);
    QCOMPARE(back->lastChange, trials.lastChange);
    // A missing experimenter has to stay missing and not come back as one with empty texts.
    QCOMPARE(back->experimenter.has_value(), experimenter);
    if (experimenter) {
        QCOMPARE(RecordFormat::experimenterLine(*back->experimenter),
                 RecordFormat::experimenterLine(*trials.experimenter));
    }
}

void RecoveryFileTest::refusesWhatItDidNotWrite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The rows below damage a copy of this in one place each, so a refusal can be traced to that
    // place.
    const QByteArray good = RecoveryFile::encode(sample(QStringLiteral("x")));

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("\x89PNG\r\n\x1a\n", 8);
    // Half of a valid file, as an interrupted write might leave.
    QTest::newRow("cut off") << good.left(good.size() / 2);
    QTest::newRow("an array") << QByteArray("[1, 2]");
    // Valid JSON, but without the program's format mark and fields.
    QTest::newRow("another program's JSON") << QByteArray(R"({"trials": "3"})");
    // replace() changes nothing if the searched text is absent. The row would then hold a valid
    // file and fail, so these rows also depend on the exact spelling and spacing that encode()
    // writes.
    QTest::newRow("another format")
        << QByteArray(good).replace("unsaved trials 1", "unsaved trials 9");
    QTest::newRow("a text without its field")
        << QByteArray(good).replace("\"comment\"", "\"kommentar\"");
    QTest::newRow("a number for a text")
        << QByteArray(good).replace("\"typedName\": \"x\"", "\"typedName\": 5");
    // A number of the right type can still be refused: counts have to be whole and not below zero.
    QTest::newRow("a negative count")
        << QByteArray(good).replace("\"trialCount\": 3", "\"trialCount\": -3");
    QTest::newRow("a fractional count")
        << QByteArray(good).replace("\"unsavedCount\": 2", "\"unsavedCount\": 2.5");
}

void RecoveryFileTest::refusesWhatItDidNotWrite()
{
    QFETCH(QByteArray, bytes);
    // Refusal means an empty optional; no partly filled result is handed back.
    QVERIFY(!RecoveryFile::decode(bytes));
}

QTEST_APPLESS_MAIN(RecoveryFileTest)
#include "tst_recoveryfile.moc"
