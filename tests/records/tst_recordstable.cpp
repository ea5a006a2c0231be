// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "BinomialTail.h"
#include "ChanceProbability.h"
#include "Cp932.h"
#include "DisplayWidth.h"
#include "RecordColumns.h"
#include "RecordFile.h"
#include "RecordFormat.h"
#include "RecordsCommand.h"
#include "RecordsTable.h"
#include "TemporaryNames.h"
#include "TestDisks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>

namespace {

// One summary line as a record file holds it, with its opening quote, closing quote and CR LF. The
// counts are texts, so that a test can put in an empty box or "12a". The probability is always
// 12.345% and does not follow from the counts; tests that need another one replace that text in
// the result.
QString summary(const QString& trials, const QString& hits, const QString& record,
                const QString& comment = QString())
{
    return QStringLiteral("\"試行数　") + trials + QStringLiteral(" 的中数　") + hits +
           QStringLiteral(" 偶然で出る率　12.345% 超能力度　8.10 記録　") + record +
           QStringLiteral(" コメント　") + comment + QStringLiteral("\"\r\n");
}

// Goes through the standard library because QFile::link() makes a symbolic link or a shortcut. The
// overload with an error code reports a failure without throwing, so the caller can check it with
// QVERIFY.
bool makeHardLink(const QString& target, const QString& name)
{
    std::error_code error;
    std::filesystem::create_hard_link(std::filesystem::path(target.toStdWString()),
                                      std::filesystem::path(name.toStdWString()), error);
    return !error;
}

// Ten trials, eight hits, as the program writes them.
const QString tenEight = QStringLiteral("oo○xx○oo○xx○oo○xx○oo○xx○oo×xo×");

} // namespace

// The rows of record files, the pooled row, both outputs and the command.
class RecordsTableTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void rowsOfRecords_data();
    void rowsOfRecords();
    void rowFiguresOfARecord();
    void storedProbabilityAsNumber_data();
    void storedProbabilityAsNumber();
    void experimenterDetails_data();
    void experimenterDetails();
    void badTextsSayWhy_data();
    void badTextsSayWhy();
    void badFileAmongGoodOnes();
    void refusesFilesOverTheSizeLimit();
    void temporaryFileIsNoRecord();
    void filesThatWouldWaitEndTheirRowAtOnce_data();
    void filesThatWouldWaitEndTheirRowAtOnce();
    void pooledTailWithinItsRange_data();
    void pooledTailWithinItsRange();
    void fileNamedTwiceCountsOnce_data();
    void fileNamedTwiceCountsOnce();
    void csvBytesOfASmallCase();
    void terminalTableAlignsByDisplayWidth();
    void narrowTerminalsGetTheNarrowForm_data();
    void narrowTerminalsGetTheNarrowForm();
    void trialRows();
    void hiddenCharactersShowAsCodePoints_data();
    void hiddenCharactersShowAsCodePoints();
    void displayWidths_data();
    void displayWidths();
    void commandLine_data();
    void commandLine();
    void executablePassesStatusAndStreams_data();
    void executablePassesStatusAndStreams();
    void csvReachesAPipeAndAFileAsWritten_data();
    void csvReachesAPipeAndAFileAsWritten();
    void outputFailuresAreReported_data();
    void outputFailuresAreReported();

private:
    // Writes the text in code page 932 into the test's folder and returns the full path.
    // Subfolders in the name must exist already.
    QString writeRecord(const QString& name, const QString& text);
    // Owned by the test object: made in init(), deleted in cleanup(). It is null while a _data
    // function runs, since QtTest calls those before init().
    QTemporaryDir* m_dir = nullptr;
    // The current folder from before the test. Several tests move into the temporary folder so
    // that they can use relative names.
    QString m_startFolder;
};

void RecordsTableTest::init()
{
    m_startFolder = QDir::currentPath();
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void RecordsTableTest::cleanup()
{
    // Leave the folder before it is deleted: Windows does not remove a process's current folder,
    // and the next init() would otherwise note down a folder that is gone.
    QDir::setCurrent(m_startFolder);
    delete m_dir;
    m_dir = nullptr;
    // Undoes the German locale of the CSV test. It stands here because a failed check returns from
    // the test at once and would jump over a reset at its end.
    QLocale::setDefault(QLocale::c());
}

QString RecordsTableTest::writeRecord(const QString& name, const QString& text)
{
    const Cp932::Encoded encoded = Cp932::encode(text);
    // A fixture with a character that code page 932 lacks would test something other than what its
    // row says. The check works in debug builds.
    Q_ASSERT(encoded.ok && encoded.unmappable.isEmpty());
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // A short write counts as a failure too. The file is closed when this function returns, so the
    // caller finds all the bytes on disk.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded.bytes) != encoded.bytes.size()) {
        // QVERIFY cannot be used in a function that returns a value, and a test without its file
        // would mean nothing, so the whole run ends.
        qFatal("cannot write the fixture");
    }
    return path;
}

void RecordsTableTest::rowsOfRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("storedTrials");
    QTest::addColumn<qint64>("storedHits");
    QTest::addColumn<qint64>("circles");
    QTest::addColumn<qint64>("crosses");
    QTest::addColumn<bool>("disagree");

    // The record is made of triplets: the answer, the right symbol and the mark. "oo○", "xo×" and
    // "xx○" make two hits and one miss, which agrees with the stored 3 and 2.
    QTest::newRow("as written") << summary(QStringLiteral("3"), QStringLiteral("2"),
                                           QStringLiteral("oo○xo×xx○"))
                                << qint64(3) << qint64(2) << qint64(2) << qint64(1) << false;
    // The number of trials still agrees, 3 and 2 + 1; the hits alone, 3 against 2, make the row
    // disagree.
    QTest::newRow("edited: a miss made a hit in the counts")
        << summary(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("oo○xo×xx○"))
        << qint64(3) << qint64(3) << qint64(2) << qint64(1) << true;
    // The opposite case: the hits agree and the trials do not, 3 stored against 2 marks.
    QTest::newRow("edited: a triplet cut out of the record")
        << summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xx○")) << qint64(3)
        << qint64(2) << qint64(2) << qint64(0) << true;
    QTest::newRow("edited: hits typed over, 10 of 10 after 6 of 10")
        << summary(QStringLiteral("10"), QStringLiteral("10"),
                   QStringLiteral("oo○xx○oo○xx○oo○xx○ox×xo×ox×xo×"))
        << qint64(10) << qint64(10) << qint64(6) << qint64(4) << true;
    // An empty record counts as no trials, even with 5 of 5 in the boxes. The disagreement must
    // still be reported, though there are no marks to compare with.
    QTest::newRow("edited: counts typed into an empty record")
        << summary(QStringLiteral("5"), QStringLiteral("5"), QString()) << qint64(5) << qint64(5)
        << qint64(0) << qint64(0) << true;
    // Empty boxes are read as zeros and are no error.
    QTest::newRow("no trials: empty boxes") << summary(QString(), QString(), QString()) << qint64(0)
                                            << qint64(0) << qint64(0) << qint64(0) << false;
    // The comment repeats a label and both the comment and the name hold letters or marks. The
    // stored hits must stay 2, not 99, and marks outside the record must not be counted.
    QTest::newRow("labels and letters in the comment and the experimenter line")
        << summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xo×xx○"),
                   QStringLiteral(" 的中数　99 ox○○")) +
               QStringLiteral("氏名　Taro Kato     生年月日　  \r\n")
        << qint64(3) << qint64(2) << qint64(2) << qint64(1) << false;
    // The comment contains a quote followed by CR LF, the same characters that end the summary, so
    // the first such place must not be taken for the end.
    QTest::newRow("quote and line break in the comment")
        << summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xo×xx○"),
                   QStringLiteral("「よし\"\r\n」と言った"))
        << qint64(3) << qint64(2) << qint64(2) << qint64(1) << false;
    QTest::newRow("empty record, letters in the experimenter line")
        << summary(QString(), QString(), QString()) + QStringLiteral("氏名　xoxo○×  \r\n")
        << qint64(0) << qint64(0) << qint64(0) << qint64(0) << false;
}

// The row counts by the marks, whatever the boxes were made to hold, and
// keeps the stored counts beside them; its figures follow the marks.
void RecordsTableTest::rowsOfRecords()
{
    QFETCH(QString, text);
    QFETCH(qint64, storedTrials);
    QFETCH(qint64, storedHits);
    QFETCH(qint64, circles);
    QFETCH(qint64, crosses);
    QFETCH(bool, disagree);

    const FileRow row = rowOfText(QStringLiteral("a.txt"), text);
    // A bad row is no use for the checks below, so its reason is printed instead of a series of
    // wrong figures.
    QVERIFY2(row.ok(), qPrintable(row.error));
    QCOMPARE(row.storedTrials, storedTrials);
    QCOMPARE(row.storedHits, storedHits);
    QCOMPARE(row.circleMarks, circles);
    QCOMPARE(row.crossMarks, crosses);
    QCOMPARE(row.trials, circles + crosses);
    QCOMPARE(row.hits, circles);
    QCOMPARE(row.marksDisagree, disagree);
    QCOMPARE(row.storedProbability, QStringLiteral("12.345%"));
    // Without trials z would be a division by zero, so the row has none.
    QCOMPARE(row.z.has_value(), row.trials > 0);
    // The tail follows the counted marks, not the boxes. The result can be empty for counts out of
    // range, but those used here are far below the limit; with no trials the tail is 1.
    QCOMPARE(row.exactProbability, *binomialUpperTail(row.trials, row.hits));

    const QList<FileRow> rows = {row};
    // Pooling a single row must give that row's counted figures back.
    const PooledRow pooled = pool(rows);
    QCOMPARE(pooled.trials, row.trials);
    QCOMPARE(pooled.hits, row.hits);
    QCOMPARE(pooled.disagreeingFiles, disagree ? 1 : 0);
    // Both figures where they differ, for reading; the counted one for a spreadsheet.
    QCOMPARE(
        RecordColumns::fileCell(row, RecordColumns::Trials, RecordColumns::Figures::ForReading),
        row.trials == storedTrials
            ? QString::number(row.trials)
            : QStringLiteral("%1（記録 %2）")
                  .arg(QString::number(row.trials), QString::number(storedTrials)));
    // A spreadsheet needs a plain number, so the CSV puts the stored count in a column of its own
    // where the table for reading adds it in brackets.
    QCOMPARE(RecordColumns::fileCell(row, RecordColumns::Hits, RecordColumns::Figures::ForCsv),
             QString::number(row.hits));
    QCOMPARE(
        RecordColumns::fileCell(row, RecordColumns::StoredHits, RecordColumns::Figures::ForCsv),
        QString::number(storedHits));
    QCOMPARE(
        RecordColumns::pooledCell(pooled, RecordColumns::Note, RecordColumns::Figures::ForReading)
            .contains(QStringLiteral("食い違う 1 ファイル")),
        disagree);
    // The remark on counting by marks appears in the table if, and only if, a file disagrees.
    QCOMPARE(terminalTable(rows, pooled).contains(QStringLiteral("印で数えています")), disagree);
}

void RecordsTableTest::rowFiguresOfARecord()
{
    const FileRow row = rowOfText(QStringLiteral("a.txt"),
                                  summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));
    QVERIFY(row.ok());
    // 8, 9 or 10 hits of 10: (45 + 10 + 1) / 1024 = 56 / 1024. The value has an exact binary form.
    QCOMPARE(row.exactProbability, 0.0546875);
    QCOMPARE(row.normalProbability, ChanceProbability::tailProbability(10, 8));
    QVERIFY(row.z);
    // z is (2 × hits − trials) / √trials, here (16 − 10) / √10, about 1.897.
    QCOMPARE(*row.z, 6 / std::sqrt(10.0));
}

void RecordsTableTest::storedProbabilityAsNumber_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("comment");
    // No probability is negative, so -1 can stand for a row without a value.
    QTest::addColumn<double>("value"); // -1: none

    QTest::newRow("percent") << QStringLiteral("12.345%") << QString() << 0.12345;
    QTest::newRow("smallest percent shown") << QStringLiteral("0.001%") << QString() << 1e-5;
    QTest::newRow("all of it") << QStringLiteral("100.000%") << QString() << 1.0;
    // The box holds a fixed phrase in place of a number, and the value has to be found in the
    // comment, behind its label and before the text that follows.
    QTest::newRow("too small to show, value in the comment")
        << QStringLiteral("上欄に表示") << QStringLiteral("偶然に出る率4.5E-12 ほかに書いたこと")
        << 4.5e-12;
    // The phrase points to a value that the comment no longer holds. The row stays good and has no
    // number.
    QTest::newRow("too small to show, comment typed over")
        << QStringLiteral("上欄に表示") << QStringLiteral("よくできました") << -1.0;
    QTest::newRow("not worked out") << QString() << QString() << -1.0;
    // A comma is not taken for a decimal point, whatever the locale: reading it as a thousands
    // separator would give 12345%.
    QTest::newRow("decimal comma typed in") << QStringLiteral("12,345%") << QString() << -1.0;
    QTest::newRow("no percent sign") << QStringLiteral("12.345") << QString() << -1.0;
    // A general number parser would accept 1e5; a stored percentage must be plain digits with a
    // point.
    QTest::newRow("exponent typed in") << QStringLiteral("1e5%") << QString() << -1.0;
    QTest::newRow("percent sign alone") << QStringLiteral("%") << QString() << -1.0;
}

void RecordsTableTest::storedProbabilityAsNumber()
{
    QFETCH(QString, stored);
    QFETCH(QString, comment);
    QFETCH(double, value);

    QString text = summary(QStringLiteral("10"), QStringLiteral("8"), tenEight, comment);
    // The fixed text from summary() occurs once in each of these rows, so this changes the
    // probability box and nothing else.
    text.replace(QStringLiteral("12.345%"), stored);
    const FileRow row = rowOfText(QStringLiteral("a.txt"), text);
    QVERIFY2(row.ok(), qPrintable(row.error));
    // The text is kept as it was found, even where no number can be made of it.
    QCOMPARE(row.storedProbability, stored);
    QCOMPARE(row.storedProbabilityValue.value_or(-1), value);
}

void RecordsTableTest::experimenterDetails_data()
{
    // Each line as its four boxes: name, birth date, date, time.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("after"); // text after the lines
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("birthDate");
    QTest::addColumn<QString>("date");

    const QString t = QStringLiteral("10:00:00");
    const QString d = QStringLiteral("2026/12/20");
    QTest::newRow("one line") << QStringList{QStringLiteral("山田 太郎"),
                                             QStringLiteral("2010/4/1"), d, t}
                              << QString() << QStringLiteral("山田 太郎")
                              << QStringLiteral("2010/4/1") << d;
    // An empty box must come back empty and must not shift the next one into its place.
    QTest::newRow("no birth date") << QStringList{QStringLiteral("Taro"), QString(), d, t}
                                   << QString() << QStringLiteral("Taro") << QString() << d;
    QTest::newRow("everything empty") << QStringList{QString(), QString(), QString(), t}
                                      << QString() << QString() << QString() << QString();
    // This name is longer than the space the line keeps for it, so the birth date starts further
    // right than usual. Half-width kana also take one byte each in code page 932 where other kana
    // take two.
    QTest::newRow("name past its zone, half-width katakana")
        << QStringList{QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ ﾔﾏﾀﾞﾀﾛｳ ﾔﾏﾀﾞﾀﾛｳ"), QStringLiteral("H22"), d, t}
        << QString() << QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ ﾔﾏﾀﾞﾀﾛｳ ﾔﾏﾀﾞﾀﾛｳ") << QStringLiteral("H22") << d;
    // The name contains the label that normally ends it and the character that ends the date. The
    // reader must find the real ones behind them.
    QTest::newRow("labels pasted into the name")
        << QStringList{QStringLiteral("a 生年月日　b 日 c"), QStringLiteral("x"), d, t} << QString()
        << QStringLiteral("a 生年月日　b 日 c") << QStringLiteral("x") << d;
    // The writer puts its own 日 after the date, which gives "2026年12月20日日". Exactly one of the two
    // may be taken off.
    QTest::newRow("dates that end in 日")
        << QStringList{QStringLiteral("花子"), QStringLiteral("2010年4月1日"),
                       QStringLiteral("2026年12月20日"), t}
        << QString() << QStringLiteral("花子") << QStringLiteral("2010年4月1日")
        << QStringLiteral("2026年12月20日");
    // A line of the file need not be a line of the experimenter's: here the date runs across a CR
    // LF and has to come back whole.
    QTest::newRow("line break typed into the date")
        << QStringList{QStringLiteral("花子"), QString(), QStringLiteral("2026/12\r\n/20"), t}
        << QString() << QStringLiteral("花子") << QString() << QStringLiteral("2026/12\r\n/20");
    // The time is not part of the row, but its blank must not disturb the reading of the date
    // before it.
    QTest::newRow("time of day with a space")
        << QStringList{QStringLiteral("Jo"), QString(), d, QStringLiteral("9:05:07 AM")}
        << QString() << QStringLiteral("Jo") << QString() << d;
    // The first word three columns wide ends on a zone boundary.
    QTest::newRow("birth date with spaces, an era's")
        << QStringList{QStringLiteral("花子"), QStringLiteral("S63 4 1"), d, t} << QString()
        << QStringLiteral("花子") << QStringLiteral("S63 4 1") << d;
    QTest::newRow("birth date with spaces, a month's name")
        << QStringList{QStringLiteral("Taro Kato"), QStringLiteral("Apr 1 1988"), d, t} << QString()
        << QStringLiteral("Taro Kato") << QStringLiteral("Apr 1 1988") << d;
    QTest::newRow("birth date with spaces, empty date")
        << QStringList{QStringLiteral("花子"), QStringLiteral("S63 4 1"), QString(), t} << QString()
        << QStringLiteral("花子") << QStringLiteral("S63 4 1") << QString();
    // With an empty time the line still has its closing character and counts as complete.
    QTest::newRow("empty time") << QStringList{QStringLiteral("花子"), QStringLiteral("2010/4/1"),
                                               d, QString()}
                                << QString() << QStringLiteral("花子") << QStringLiteral("2010/4/1")
                                << d;
    // Eight boxes make two lines. Different names and dates are joined with 、 in the order of the
    // lines, and the empty time of the first must not swallow the second.
    QTest::newRow("empty time, then another line")
        << QStringList{QStringLiteral("花子"),
                       QString(),
                       d,
                       QString(),
                       QStringLiteral("花子2"),
                       QString(),
                       QStringLiteral("2026/12/21"),
                       t}
        << QString() << QStringLiteral("花子、花子2") << QString()
        << QStringLiteral("2026/12/20、2026/12/21");
    // What the next button leaves after a second press: the name is empty and the rest is
    // repeated. Empty and repeated values are not listed again.
    QTest::newRow("a second 次 with the name cleared")
        << QStringList{QStringLiteral("花子"),
                       QStringLiteral("2010/4/1"),
                       d,
                       t,
                       QString(),
                       QStringLiteral("2010/4/1"),
                       d,
                       t}
        << QString() << QStringLiteral("花子") << QStringLiteral("2010/4/1") << d;
    // Both spellings are kept, since the file does not tell which is right; the equal dates give
    // one.
    QTest::newRow("a corrected name")
        << QStringList{QStringLiteral("山田"),     QString(), d, t,
                       QStringLiteral("山田太郎"), QString(), d, QStringLiteral("10:01:00")}
        << QString() << QStringLiteral("山田、山田太郎") << QString() << d;
    // The second line lacks its later parts, so nothing is taken from it, not even the name.
    QTest::newRow("a line cut off before its time")
        << QStringList{QStringLiteral("花子"), QString(), d, t} << QStringLiteral("氏名　次郎  ")
        << QStringLiteral("花子") << QString() << d;
    // All the labels are there, but other text stands in front of them on the line, so it is not
    // an experimenter line.
    QTest::newRow("other text after the lines")
        << QStringList{QStringLiteral("花子"), QString(), d, t}
        << QStringLiteral("メモ 氏名　x 生年月日　 y日 z時\r\n") << QStringLiteral("花子")
        << QString() << d;
}

// The reader against the program's own writer of the lines.
void RecordsTableTest::experimenterDetails()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, after);
    QFETCH(QString, name);
    QFETCH(QString, birthDate);
    QFETCH(QString, date);

    QString text = summary(QStringLiteral("10"), QStringLiteral("8"), tenEight);
    // Takes the boxes four at a time, each group making one line: eight boxes give two lines.
    for (qsizetype i = 0; i + 3 < boxes.size(); i += 4) {
        text +=
            RecordFormat::experimenterLine({boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]});
    }
    const FileRow row = rowOfText(QStringLiteral("a.txt"), text + after);
    QVERIFY2(row.ok(), qPrintable(row.error));
    QCOMPARE(row.name, name);
    QCOMPARE(row.birthDate, birthDate);
    QCOMPARE(row.date, date);
}

void RecordsTableTest::badTextsSayWhy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty file") << QString() << QStringLiteral("ファイルが空です");
    // Has the first two labels but not the opening quote of a summary, and must not pass for a
    // damaged record.
    QTest::newRow("some other text") << QStringLiteral("試行数　3 的中数　2\r\n")
                                     << QStringLiteral("記録ファイルではありません");
    // Replacement characters are what a decoder leaves for bytes it cannot read.
    QTest::newRow("bytes that are no code page 932")
        << QString(3, QChar::ReplacementCharacter) << QStringLiteral("記録ファイルではありません");
    // These lines do belong to a record file, so the reason names the missing summary and does not
    // call the file something else.
    QTest::newRow("experimenter lines only")
        << QStringLiteral("氏名　山田       生年月日　    \r\n")
        << QStringLiteral("要約の行がありません");
    // The last label's name is there without the full-width space that follows it in a whole file,
    // and counts as missing.
    QTest::newRow("cut off before the record")
        << QStringLiteral("\"試行数　3 的中数　2 偶然で出る率　1.0% 超能力度")
        << QStringLiteral("「超能力度」がありません");
    // The record's own label was found, so the reason names the next one, which would have ended
    // the record.
    QTest::newRow("cut off in the record")
        << QStringLiteral("\"試行数　3 的中数　2 偶然で出る率　1.0% 超能力度　1 記録　oo○x")
        << QStringLiteral("「コメント」がありません");
    const QString cutOff = QStringLiteral("終わりの「\"」と改行がありません");
    // Ends in "よし", the closing quote, CR and LF. The rows below cut characters off this end, and
    // each cut must be noticed, even of the LF alone.
    const QString whole = summary(QStringLiteral("3"), QStringLiteral("2"),
                                  QStringLiteral("oo○xo×xx○"), QStringLiteral("よし"));
    // Takes off the LF, the CR, the quote and the last letter, leaving the comment open.
    QTest::newRow("cut off in the comment") << whole.left(whole.size() - 4) << cutOff;
    QTest::newRow("cut off after the closing quote") << whole.chopped(2) << cutOff;
    QTest::newRow("cut off between CR and LF") << whole.chopped(1) << cutOff;
    // Takes off the quote and CR LF, then adds a line break and more text. A break without a quote
    // before it does not end the summary.
    QTest::newRow("cut off after a line break in the comment")
        << whole.chopped(3) + QStringLiteral("\r\n二行目") << cutOff;
    // The reason quotes the text as it was typed, so that the user can find it in the file.
    QTest::newRow("trial count typed over")
        << summary(QStringLiteral("12a"), QStringLiteral("2"), QString())
        << QStringLiteral("試行数「12a」が");
    QTest::newRow("negative hits") << summary(QStringLiteral("3"), QStringLiteral("-1"), QString())
                                   << QStringLiteral("的中数「-1」が");
    // Each count is valid by itself; the two are compared with each other as well.
    QTest::newRow("more hits than trials")
        << summary(QStringLiteral("3"), QStringLiteral("4"), QString())
        << QStringLiteral("的中数（4）が試行数（3）より多く");
    // Ten million million fits easily into 64 bits. It is the program's own limit that refuses it,
    // before any tail is worked out.
    QTest::newRow("trial count beyond the limit")
        << summary(QStringLiteral("10000000000000"), QStringLiteral("2"), QString())
        << QStringLiteral("試行数「10000000000000」が");
}

void RecordsTableTest::badTextsSayWhy()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const FileRow row = rowOfText(QStringLiteral("a.txt"), text);
    QVERIFY(!row.ok());
    // The rows give a part of each message, so wording around it may change.
    QVERIFY2(row.error.contains(reason), qPrintable(row.error));
}

// A save's temporary file, left by a killed program or about to take its
// file's place, holds the pupil's record a second time.
void RecordsTableTest::temporaryFileIsNoRecord()
{
    const QString record = writeRecord(
        QStringLiteral("sato.txt"), summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));
    // The same complete text under a temporary name: the two files differ in their names alone, so
    // the name must be what decides.
    const QString temporary =
        writeRecord(TemporaryNames::forName(QStringLiteral("sato.txt")),
                    summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));

    const QList<FileRow> rows = {rowOfFile(record), rowOfFile(temporary)};
    QVERIFY(rows[0].ok());
    QCOMPARE(rows[1].error,
             QStringLiteral("保存の途中の一時ファイルで、記録ファイルではありません。"));
    // No figures may be left in such a row, or the pupil's ten trials would be added a second
    // time.
    QCOMPARE(rows[1].trials, qint64(0));
    QVERIFY(rows[1].notRecord);
    const PooledRow pooled = pool(rows);
    QCOMPARE(pooled.files, 1);
    // A file that is no record is counted apart from files that could not be read, so that the
    // note under the totals can name each kind.
    QCOMPARE(pooled.failedFiles, 0);
    QCOMPARE(pooled.otherFiles, 1);
    QCOMPARE(pooled.trials, qint64(10));
}

void RecordsTableTest::badFileAmongGoodOnes()
{
    const QString first = writeRecord(QStringLiteral("first.txt"),
                                      summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));
    const QString missing = m_dir->filePath(QStringLiteral("missing.txt"));
    const QString second =
        writeRecord(QStringLiteral("second.txt"),
                    summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xo×xx○")));
    const QString other =
        writeRecord(QStringLiteral("other.txt"), QStringLiteral("買い物メモ\r\n"));

    const CommandOutput output =
        runRecordsCommand({QStringLiteral("esp-records"), first, missing, second, other});
    // One bad file is enough for status 1, although the table is complete.
    QCOMPARE(output.exitCode, 1);
    // In the table form a file's trouble is told in its own row, so standard error stays empty.
    QVERIFY(output.err.isEmpty());
    const QStringList lines = QString::fromUtf8(output.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7); // headings, rule, four files, the pooled row
    QVERIFY(lines[2].startsWith(QDir::toNativeSeparators(first)));
    QVERIFY(lines[3].startsWith(QDir::toNativeSeparators(missing)) &&
            lines[3].endsWith(QStringLiteral("ファイルがありません。")));
    // A file after a bad one is still read, and the rows keep the order of the arguments.
    QVERIFY(lines[4].startsWith(QDir::toNativeSeparators(second)));
    QVERIFY(lines[5].startsWith(QDir::toNativeSeparators(other)) &&
            lines[5].contains(QStringLiteral("記録ファイルではありません")));
    QVERIFY(lines[6].startsWith(QStringLiteral("合計（2 ファイル）")));

    // The same four files once more, read directly, to compare the figures themselves and not
    // their printed form.
    const QList<FileRow> rows = {rowOfFile(first), rowOfFile(missing), rowOfFile(second),
                                 rowOfFile(other)};
    const PooledRow pooled = pool(rows);
    QCOMPARE(pooled.files, 2);
    QCOMPARE(pooled.failedFiles, 1); // the missing one: "other.txt" is no record
    QCOMPARE(pooled.otherFiles, 1);
    // 10 + 3 trials and 8 + 2 hits; neither of the bad files adds anything.
    QCOMPARE(pooled.trials, qint64(13));
    QCOMPARE(pooled.hits, qint64(10)); // (C(13,10) + C(13,11) + C(13,12) + C(13,13)) / 2^13
    QVERIFY(pooled.exactProbability);
    // (286 + 78 + 13 + 1) / 8192, about 0.046.
    QCOMPARE(*pooled.exactProbability, 378.0 / 8192);
    QVERIFY(pooled.stoufferZ && pooled.stoufferProbability);
    // The sum of the files' z divided by the root of their number: (1.897 + 0.577) / √2, about
    // 1.750. The bad files have no z and do not count in the 2.
    QCOMPARE(*pooled.stoufferZ, (6 / std::sqrt(10.0) + 1 / std::sqrt(3.0)) / std::sqrt(2.0));
    // The upper tail of the normal distribution, about 0.040, from the complementary error
    // function.
    QCOMPARE(*pooled.stoufferProbability, 0.5 * std::erfc(*pooled.stoufferZ / std::sqrt(2.0)));
}

void RecordsTableTest::refusesFilesOverTheSizeLimit()
{
    // The text at the start has the form of a summary, so that the size is the reason for the
    // refusal and not the content.
    const QString path = writeRecord(QStringLiteral("huge.txt"),
                                     summary(QStringLiteral("3"), QStringLiteral("2"), QString()));
    {
        // The block closes the file before it is read below.
        QFile file(path);
        // One byte beyond the limit, the smallest size that has to be refused.
        QVERIFY(file.resize(RecordFile::maxReadBytes + 1)); // sparse: no disk space taken
    }
    const FileRow row = rowOfFile(path);
    QVERIFY(!row.ok());
    QVERIFY2(row.error.contains(QStringLiteral("大きすぎます")), qPrintable(row.error));
    QCOMPARE(runRecordsCommand({QStringLiteral("esp-records"), path}).exitCode, 1);
}

void RecordsTableTest::filesThatWouldWaitEndTheirRowAtOnce_data()
{
    QTest::addColumn<QString>("path");

    // A regular file whose reads wait for the kernel's next message (root).
    QTest::newRow("kernel log") << QStringLiteral("/proc/kmsg");
    // Opening this device gives the controlling side of a new terminal; a read waits until
    // something is written on the other side, which never happens here.
    QTest::newRow("pseudo terminal") << QStringLiteral("/dev/ptmx");
}

// The program ends with the file's row saying why, instead of waiting for
// data that may never come.
void RecordsTableTest::filesThatWouldWaitEndTheirRowAtOnce()
{
    QFETCH(QString, path);
#ifdef Q_OS_WIN
    // Wine would read its host's own file, which a Windows program never meets.
    QSKIP("a POSIX system's file");
#endif
    // Opens without reading, since a read could wait forever. The kernel log usually needs root,
    // so its row is skipped for other users.
    if (!QFile(path).open(QIODevice::ReadOnly)) {
        QSKIP("this system does not let this process read it");
    }
    const QString good = writeRecord(QStringLiteral("good.txt"),
                                     summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));
    // A program of its own can be killed if it hangs; the same call inside this process would hang
    // the whole test run.
    QProcess process;
    process.start(QStringLiteral(ESP_RECORDS_PROGRAM), {path, good});
    const bool finished = process.waitForFinished(20000);
    if (!finished) {
        // Ends the program and waits for it before the check below can return, so that the process
        // object is not destroyed with its program still running.
        process.kill();
        process.waitForFinished();
    }
    QVERIFY2(finished, "the program waited on the file");
    QCOMPARE(process.exitCode(), 1);
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5); // headings, rule, two files, the pooled row
    // The file could be opened, so the reason is that it cannot be read now, not that it is
    // missing.
    QVERIFY2(lines[2].startsWith(path) && lines[2].contains(QStringLiteral("今は読めません")),
             qPrintable(lines[2]));
    // The file behind the waiting one must still get its row.
    QVERIFY(lines[3].startsWith(good));
}

void RecordsTableTest::pooledTailWithinItsRange_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("exact");

    // The limit itself still has an exact tail; one more file of this size goes beyond it.
    QTest::newRow("the most trials a file may hold") << 1 << true;
    QTest::newRow("two such files") << 2 << false;
    QTest::newRow("5,001 such files") << 5001 << false;
}

// Past the tail's range the pooled row keeps its counts and Stouffer's Z
// and says why it has no exact probability, instead of a wrong one.
void RecordsTableTest::pooledTailWithinItsRange()
{
    QFETCH(int, files);
    QFETCH(bool, exact);

    // No file holds this many marks: the row is made by hand.
    const QString most = QString::number(maxTrials);
    // A row read from an empty record gives all the other fields valid values; the counts are then
    // put in by hand.
    FileRow row = rowOfText(QStringLiteral("a.txt"), summary(QString(), QString(), QString()));
    QVERIFY2(row.ok(), qPrintable(row.error));
    // Stored and counted figures are set alike, as in a file that agrees with its marks.
    row.trials = row.storedTrials = maxTrials;
    row.hits = row.storedHits = maxTrials / 2;
    // Half the trials are hits, so z is zero. It has to be set here, because the empty record left
    // the row without one and Stouffer's Z needs it.
    row.z = 0.0;
    const QList<FileRow> rows(files, row);
    const PooledRow pooled = pool(rows);
    QCOMPARE(pooled.trials, files * maxTrials);
    // With one file the total equals maxTrials and has a tail; with two it is beyond and the tail
    // must be left empty.
    QCOMPARE(pooled.exactProbability.has_value(), exact);
    QVERIFY(pooled.stoufferZ);
    const QString note = QStringLiteral("試行数の合計が %1 を超えるため").arg(most);
    // The reader of either output is told why the figure is missing, and is told nothing where it
    // is there.
    QCOMPARE(QString::fromUtf8(csvTable(rows, pooled)).contains(note), !exact);
    QCOMPARE(terminalTable(rows, pooled).contains(note), !exact);
}

void RecordsTableTest::fileNamedTwiceCountsOnce_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("repeat");

    QTest::newRow("the same name") << QStringLiteral("a.txt") << true;
    QTest::newRow("./ in front") << QStringLiteral("./a.txt") << true;
    // Needs the folder "sub" to exist, since a POSIX system follows the path step by step.
    QTest::newRow("through ..") << QStringLiteral("sub/../a.txt") << true;
    QTest::newRow("through a symbolic link") << QStringLiteral("link.txt") << true;
    QTest::newRow("through a hard link") << QStringLiteral("hard.txt") << true;
    QTest::newRow("the name in another case") << QStringLiteral("A.TXT") << true;
    // A placeholder: the temporary folder does not exist yet when this function runs, so the test
    // puts in the real path.
    QTest::newRow("by its full path") << QStringLiteral("<full>") << true;
    // Two pupils can have the same record. What counts is whether it is the same file, not whether
    // the content is equal.
    QTest::newRow("another file of the same bytes") << QStringLiteral("copy.txt") << false;
}

// A shell pattern and a name typed beside it, or a link, name one pupil's
// file twice; the totals take it once, the second row says why it has no
// figures.
void RecordsTableTest::fileNamedTwiceCountsOnce()
{
    QFETCH(QString, second);
    QFETCH(bool, repeat);
#ifdef Q_OS_WIN
    if (second == QLatin1String("link.txt")) {
        QSKIP("a symbolic link takes a privilege on Windows; QFile::link makes a shortcut file");
    }
#else
    if (second == QLatin1String("A.TXT")) {
        QSKIP("names differ by case on this system's file systems");
    }
#endif

    // The files and links for all the rows are made each time; the row picks the one that is named
    // second.
    const QString text = summary(QStringLiteral("10"), QStringLiteral("8"), tenEight);
    writeRecord(QStringLiteral("a.txt"), text);
    writeRecord(QStringLiteral("copy.txt"), text);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    // The link holds the bare name a.txt, which the system looks up in the link's own folder and
    // not in the current one.
    QVERIFY(QFile::link(QStringLiteral("a.txt"), m_dir->filePath(QStringLiteral("link.txt"))));
    QVERIFY(makeHardLink(m_dir->filePath(QStringLiteral("a.txt")),
                         m_dir->filePath(QStringLiteral("hard.txt"))));
    // The rows give relative names, which now lead to the files just written.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    if (second == QLatin1String("<full>")) {
        second = m_dir->filePath(QStringLiteral("a.txt"));
    }

    const QList<FileRow> rows = rowsOfFiles({QStringLiteral("a.txt"), second});
    // A repeated file is no error: its row stays good and is merely left out of the totals.
    QVERIFY(rows[0].ok() && rows[1].ok());
    QVERIFY(rows[0].repeatOf.isEmpty());
    // Names the first file as it was given on the command line, so the user can find it among the
    // arguments.
    QCOMPARE(rows[1].repeatOf, repeat ? QStringLiteral("a.txt") : QString());
    const PooledRow pooled = pool(rows);
    QCOMPARE(pooled.files, repeat ? 1 : 2);
    QCOMPARE(pooled.repeatedFiles, repeat ? 1 : 0);
    // Ten trials once for a repeat, 10 + 10 for a real second file.
    QCOMPARE(pooled.trials, repeat ? qint64(10) : qint64(20));

    const CommandOutput output =
        runRecordsCommand({QStringLiteral("esp-records"), QStringLiteral("a.txt"), second});
    // Naming a file twice gives status 0, unlike a file that cannot be read.
    QCOMPARE(output.exitCode, 0);
    const QStringList lines = QString::fromUtf8(output.out).split(u'\n', Qt::SkipEmptyParts);
    // Headings, the rule, two files and the pooled row: the repeated file keeps a row of its own.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[3].endsWith(
                 QStringLiteral("「a.txt」と同じファイルです。合計には一度だけ入ります。")),
             repeat);
    QVERIFY(lines[4].startsWith(repeat ? QStringLiteral("合計（1 ファイル）")
                                       : QStringLiteral("合計（2 ファイル）")));
}

// Names that a spreadsheet would take for a formula or split at a comma,
// a bad row, a file without trials; under a locale that writes decimal
// commas, which the CSV must not follow.
void RecordsTableTest::csvBytesOfASmallCase()
{
    // cleanup() sets the locale back, also when the comparison fails.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString experimenter =
        RecordFormat::experimenterLine({QStringLiteral("山田 太郎"), QStringLiteral("2010/4/1"),
                                        QStringLiteral("2026/12/20"), QStringLiteral("10:00:00")});
    // Boxes of 3 of 3 over marks of 2 of 3, with the small probability in the comment: this one
    // row tests the disagreement and the value taken from a comment.
    QString tooSmall = summary(QStringLiteral("3"), QStringLiteral("3"),
                               QStringLiteral("oo○xo×xx○"), QStringLiteral("偶然に出る率1E-07"));
    tooSmall.replace(QStringLiteral("12.345%"), QStringLiteral("上欄に表示"));
    // The names need not exist on disk, so characters that some file systems refuse can be tested.
    const QList<FileRow> rows = {
        rowOfText(QStringLiteral("a.txt"), summary(QStringLiteral("10"), QStringLiteral("8"),
                                                   tenEight, QStringLiteral("一行目\r\n二行目")) +
                                               experimenter),
        rowOfText(QStringLiteral("=1+1,\"b\".txt"), tooSmall),
        rowOfText(QStringLiteral("空.txt"), QString()),
        rowOfText(QStringLiteral("-c.txt"), summary(QString(), QString(), QString())),
    };
    // A name that starts with = or - gets an apostrophe in front, so a spreadsheet takes it for
    // text. A cell with a comma, quote or line break is quoted, its own quotes doubled. The pooled
    // row has 10 + 3 + 0 trials in 3 files, while Stouffer's Z comes from the two that have
    // trials. Numbers keep their decimal points.
    const QByteArray expected =
        QStringLiteral(
            "\uFEFF種類,ファイル,氏名,生年月日,実験日,試行数,的中数,試行数（記録）,的中数（記録）,"
            "○の数,×の数,記録との食い違い,偶然で出る率（記録）,偶然で出る率（記録の値）,"
            "偶然で出る率（再計算）,正確な確率,z,Stouffer の Z,Z の片側確率,コメント,備考\r\n"
            "ファイル,a.txt,山田 太郎,2010/4/1,2026/12/20,10,8,10,8,8,2,,12.345%,0.12345,"
            "0.028983736724833176,0.0546875,1.8973665961010275,,,\"一行目\r\n二行目\",\r\n"
            // Counted by its marks, 2 of 3, not by the 3 of 3 typed over them.
            "ファイル,\"'=1+1,\"\"b\"\".txt\",,,,3,2,3,3,2,1,あり,上欄に表示,1e-07,"
            "0.2820762539115705,0.5,0.5773502691896258,,,偶然に出る率1E-07,"
            "記録の数（3 回中 3 回）は○×の印と食い違うので、印で数えています。\r\n"
            "ファイル,空.txt,,,,,,,,,,,,,,,,,,,ファイルが空です（要約の行がありません）。\r\n"
            "ファイル,'-c.txt,,,,0,0,0,0,0,0,,12.345%,0.12345,0.5,1,,,,,"
            "試行がなく、合計にだけ入ります。\r\n"
            "合計,合計（3 ファイル）,,,,13,10,,,10,3,,,,,0.046142578125,,1.7498890769637367,"
            "0.04006872793487803,,読めなかった 1 ファイルは入っていません。"
            "記録の数が○×の印と食い違う 1 ファイルは、印で数えています。\r\n")
            .toUtf8();
    // Compared as text, so that a difference is printed in readable characters.
    QCOMPARE(QString::fromUtf8(csvTable(rows, pool(rows))), QString::fromUtf8(expected));
}

// Every line has its column gaps where the rule line has them, counted in
// terminal columns, whatever mix of wide and narrow characters the cells
// hold; numbers end at their column's right edge.
void RecordsTableTest::terminalTableAlignsByDisplayWidth()
{
    const QList<FileRow> rows = {
        rowOfText(QStringLiteral("山田さんの記録.txt"),
                  summary(QStringLiteral("10"), QStringLiteral("8"), tenEight)),
        rowOfText(QStringLiteral("ﾔﾏﾀﾞ.txt"),
                  summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xo×xx○"))),
        rowOfText(QStringLiteral("b\x1b[2J.txt"), QStringLiteral("\x1b]0;title\a")),
    };
    const QString table = terminalTable(rows, pool(rows));
    // A file's name or content must not be able to send commands to the terminal.
    QVERIFY(!table.contains(u'\x1b') && !table.contains(u'\a'));

    // Each line as one character per terminal column; a wide character
    // (here kana, kanji and full-width forms) takes its column and a filler.
    const auto columns = [](const QString& line) {
        QString spread;
        for (const QChar c : line) {
            spread += c;
            // The second range ends before the half-width katakana, which take one column. The
            // filler is no blank, so a wide character reaching into a gap is noticed.
            if ((c >= u'\u3000' && c <= u'\u9FFF') || (c >= u'\uFF01' && c <= u'\uFF60')) {
                spread += u'\x01';
            }
        }
        return spread;
    };
    const QStringList lines = table.split(u'\n', Qt::SkipEmptyParts);
    // Headings, the rule, three files and the pooled row.
    QCOMPARE(lines.size(), 6);
    const QString rule = columns(lines[1]);
    QList<qsizetype> gaps;
    // The rule line is dashes with blanks between the columns, so its blanks give the positions of
    // the gaps for all the other lines.
    for (qsizetype at = 0; at < rule.size(); ++at) {
        if (rule[at] == u' ') {
            gaps.append(at);
        }
    }
    QCOMPARE(gaps.size(), 24); // two spaces between each of the 13 columns
    for (const QString& line : lines) {
        const QString spread = columns(line);
        for (const qsizetype gap : gaps) {
            // A line may end before a gap. Where it reaches that far, it must have a blank there.
            QVERIFY2(gap >= spread.size() || spread[gap] == u' ',
                     qPrintable(QStringLiteral("column %1 of: %2").arg(gap).arg(line)));
        }
    }
    // The trial counts, right-aligned: each ends just before the second gap.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString spread = columns(lines[i]);
        if (i == 4) {
            continue; // the bad row has no figures
        }
        // gaps[0] and gaps[1] are the two blanks after the first column, gaps[2] the first blank
        // after the second. One to the left of it is the right edge of the trial counts, where a
        // digit must stand.
        QVERIFY2(spread[gaps[2] - 1].isDigit(), qPrintable(lines[i]));
    }
}

void RecordsTableTest::narrowTerminalsGetTheNarrowForm_data()
{
    QTest::addColumn<int>("columns"); // 0: not a terminal
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<bool>("fits");

    // Piped output has no width to fit into and gets the full table.
    QTest::newRow("not a terminal") << 0 << QStringList() << false << true;
    QTest::newRow("terminal wider than the table") << 400 << QStringList() << false << true;
    QTest::newRow("80 columns") << 80 << QStringList() << true << true;
    // The option wins over the terminal's width. The lines are wider than 80 columns, so fitting
    // is not asked for.
    QTest::newRow("80 columns, every column asked for")
        << 80 << QStringList{QStringLiteral("--wide")} << false << false;
    QTest::newRow("60 columns") << 60 << QStringList() << true << true;
    QTest::newRow("44 columns") << 44 << QStringList() << true << true;
    // Too narrow for the figures alone: they stay whole, the lines wrap.
    QTest::newRow("30 columns") << 30 << QStringList() << true << false;
    // The form for programs must not depend on the window it was started in.
    QTest::newRow("CSV whatever the terminal")
        << 40 << QStringList{QStringLiteral("--csv")} << false << false;
}

// The narrow form fits the terminal: long names give way in the middle,
// a bad row's reason at its end, and the pooled row's z is Stouffer's Z.
void RecordsTableTest::narrowTerminalsGetTheNarrowForm()
{
    QFETCH(int, columns);
    QFETCH(QStringList, options);
    QFETCH(bool, narrow);
    QFETCH(bool, fits);

    // Long enough to be shortened at each of the narrow widths. It holds wide characters at both
    // ends and folders in front of the file.
    const QString longName =
        QStringLiteral("クラス3年2組/") + QString(30, u'x') + QStringLiteral("/山田さんの記録.txt");
    writeRecord(QStringLiteral("short.txt"),
                summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));
    // writeRecord() makes no folders.
    QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(longName).path()));
    writeRecord(longName,
                summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xo×xx○")));
    writeRecord(QStringLiteral("memo.txt"), QStringLiteral("買い物メモ\r\n"));
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const QStringList files = {QStringLiteral("short.txt"), longName, QStringLiteral("memo.txt")};

    // An empty value tells the command that its output is no terminal.
    const CommandOutput output =
        runRecordsCommand(QStringList{QStringLiteral("esp-records")} + options + files,
                          columns > 0 ? std::optional<int>(columns) : std::nullopt);
    // memo.txt is no record file, which gives status 1 in every form of the output.
    QCOMPARE(output.exitCode, 1);
    const QString out = QString::fromUtf8(output.out);
    if (options.contains(QStringLiteral("--csv"))) {
        QVERIFY(output.out.startsWith(QStringLiteral("\uFEFF種類,").toUtf8()));
        return;
    }
    // The full table for comparison, made without a terminal width.
    const QString wide = QString::fromUtf8(
        runRecordsCommand(QStringList{QStringLiteral("esp-records")} + files).out);
    if (!narrow) {
        // Equal to the last character: a wide terminal or --wide changes nothing in the full
        // table.
        QCOMPARE(out, wide);
        return;
    }
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    // The note has no column in this form and gets a line of its own below the pooled row.
    QCOMPARE(lines.size(), 7); // headings, rule, three files, the pooled row and its note
    QCOMPARE(
        lines[0].split(u' ', Qt::SkipEmptyParts),
        (QStringList{QStringLiteral("ファイル"), QStringLiteral("試行数"), QStringLiteral("的中数"),
                     QStringLiteral("正確な確率"), QStringLiteral("z")}));
    for (const QString& line : lines) {
        // Measured in terminal columns and not in characters, since a kanji takes two.
        QVERIFY2(!fits || displayWidth(line) <= columns, qPrintable(line));
    }
    // Three letters are enough here: at 30 columns even this short name may be cut. The figures at
    // the end, 0.0546875 and 6/√10, must be whole at each width.
    QVERIFY2(lines[2].startsWith(QStringLiteral("sho")) &&
                 lines[2].endsWith(QStringLiteral("0.0546875  1.897")),
             qPrintable(lines[2]));
    // Both ends of the long name, its middle given way.
    QVERIFY2(lines[3].startsWith(QStringLiteral("ク")) && lines[3].contains(u'…') &&
                 (columns < 60 || lines[3].contains(QStringLiteral("記録.txt "))) &&
                 lines[3].endsWith(QStringLiteral("0.5  0.577")),
             qPrintable(lines[3]));
    // A bad row has no figures, so its reason may use their space. Below 60 columns the reason may
    // be cut, and the name alone is checked.
    QVERIFY2(lines[4].startsWith(QStringLiteral("memo.txt")) &&
                 (!fits || columns < 60 ||
                  lines[4].contains(QStringLiteral("記録ファイルではありません"))),
             qPrintable(lines[4]));
    // Below 60 columns the label loses its number of files; the Z of about 1.750 stays.
    QVERIFY2(lines[5].startsWith(columns < 60 ? QStringLiteral("合計 ")
                                              : QStringLiteral("合計（2 ファイル）")) &&
                 lines[5].endsWith(QStringLiteral("1.750")),
             qPrintable(lines[5]));
    QVERIFY2(lines[6].startsWith(QStringLiteral("記録ファイルでない 1 ファイル")),
             qPrintable(lines[6]));
    // The trial count ends where the rule of its column does.
    const qsizetype fileRuleEnd = lines[1].indexOf(QStringLiteral("-  -"));
    // The pattern finds the last dash of a column's rule. Its first match ends the file column, so
    // the search goes on behind it to the end of the trial column. The left side is the place of
    // the 0 in "10".
    QCOMPARE(lines[2].indexOf(QStringLiteral("10")) + 1,
             lines[1].indexOf(QStringLiteral("-  -"), fileRuleEnd + 1));
}

// One row per trial, from the record's triplets; files without figures
// give none and say why on standard error.
void RecordsTableTest::trialRows()
{
    writeRecord(QStringLiteral("a.txt"),
                summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xo×xx○")));
    writeRecord(QStringLiteral("=b.txt"),
                summary(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("ox×")));
    writeRecord(QStringLiteral("empty.txt"), summary(QString(), QString(), QString()));
    QVERIFY(QDir::setCurrent(m_dir->path()));

    // The good files stand between a missing one, a repeat and one without trials, to show that
    // none of these stops the output.
    const CommandOutput output = runRecordsCommand(
        {QStringLiteral("esp-records"), QStringLiteral("--trials"), QStringLiteral("a.txt"),
         QStringLiteral("missing.txt"), QStringLiteral("=b.txt"), QStringLiteral("./a.txt"),
         QStringLiteral("empty.txt")});
    // The missing file causes this; a repeat alone gives 0.
    QCOMPARE(output.exitCode, 1);
    // Each triplet gives one row: "xo×" is answer ×, right symbol ○ and hit 0. Numbering starts
    // again at 1 in each file, and the name that starts with = gets its apostrophe here too.
    QCOMPARE(output.out, QStringLiteral("\uFEFFファイル,試行,答え,正解,的中\r\n"
                                        "a.txt,1,○,○,1\r\n"
                                        "a.txt,2,×,○,0\r\n"
                                        "a.txt,3,×,×,1\r\n"
                                        "'=b.txt,1,○,×,0\r\n")
                             .toUtf8());
    // Messages must not mix with the CSV, so they go to standard error. The file without trials
    // gives neither a row nor a message.
    QCOMPARE(QString::fromUtf8(output.err),
             QStringLiteral("「missing.txt」：ファイルがありません。\n"
                            "「%1」：「a.txt」と同じファイルなので、一度だけ出しています。\n")
                 .arg(QDir::toNativeSeparators(QStringLiteral("./a.txt"))));
}

void RecordsTableTest::hiddenCharactersShowAsCodePoints_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("storedProbability");
    // The expected texts of the two outputs differ where a line break is concerned and agree for
    // the other characters.
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QString>("csv");

    const QString stored = QStringLiteral("12.345%");
    QTest::newRow("right-to-left override in a file name")
        << QStringLiteral("a\u202Etxt.exe") << stored << QStringLiteral("aU+202Etxt.exe")
        << QStringLiteral("aU+202Etxt.exe,");
    QTest::newRow("escape and bell in a file name")
        << QStringLiteral("b\x1b]0;t\a.txt") << stored << QStringLiteral("bU+001B]0;tU+0007.txt")
        << QStringLiteral("bU+001B]0;tU+0007.txt,");
    // The CSV can keep the break inside a quoted cell. In the table it would start a new line and
    // look like another row.
    QTest::newRow("line break in a file name")
        << QStringLiteral("c\nd.txt") << stored << QStringLiteral("cU+000Ad.txt")
        << QStringLiteral("\"c\nd.txt\",");
    // The text of a box comes from the file and is treated like a file name.
    QTest::newRow("escape sequence in a stored text")
        << QStringLiteral("d.txt") << QStringLiteral("\x1b[31m1%") << QStringLiteral("U+001B[31m1%")
        << QStringLiteral(",U+001B[31m1%,");
}

void RecordsTableTest::hiddenCharactersShowAsCodePoints()
{
    QFETCH(QString, file);
    QFETCH(QString, storedProbability);
    QFETCH(QString, terminal);
    QFETCH(QString, csv);

    QString text = summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xo×xx○"));
    // Puts the row's text in the place of the fixed probability from summary().
    text.replace(QStringLiteral("12.345%"), storedProbability);
    const QList<FileRow> rows = {rowOfText(file, text)};
    QVERIFY2(rows.front().ok(), qPrintable(rows.front().error));
    const QString table = terminalTable(rows, pool(rows));
    QVERIFY2(table.contains(terminal), qPrintable(table));
    const QString csvText = QString::fromUtf8(csvTable(rows, pool(rows)));
    QVERIFY2(csvText.contains(csv), qPrintable(csvText));
    // Looks for the raw characters as well: the code point must stand in their place and not
    // beside them.
    for (const QChar c : QStringView(u"\x1b\a\u202E")) {
        QVERIFY(!table.contains(c) && !csvText.contains(c));
    }
    // A break that got through from the file name would make this five.
    QCOMPARE(table.count(u'\n'), 4); // headings, rule, the file, the pooled row
}

void RecordsTableTest::displayWidths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");

    QTest::newRow("ASCII") << QStringLiteral("a.txt") << 5;
    // Seven characters of two columns each.
    QTest::newRow("kanji and kana") << QStringLiteral("試行数のデータ") << 14;
    QTest::newRow("full-width brackets and space") << QStringLiteral("（　）") << 6;
    QTest::newRow("half-width katakana") << QStringLiteral("ﾔﾏﾀﾞ") << 4;
    // Character tables leave the width of these marks open; here each counts as one column.
    QTest::newRow("ambiguous marks") << QStringLiteral("○×") << 2;
    // The accent is drawn over the letter before it and adds nothing.
    QTest::newRow("combining accent") << QStringLiteral("e\u0301") << 1;
    // Two UTF-16 units but one character, so 2 and not 4.
    QTest::newRow("kanji beyond the BMP") << QStringLiteral("\U0002000B") << 2;
    QTest::newRow("Hangul") << QStringLiteral("한") << 2;
}

void RecordsTableTest::displayWidths()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(displayWidth(text), width);
}

void RecordsTableTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QStringLiteral("表の代わりに CSV") << QString();
    QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << 0
                                << QStringLiteral("この使い方を表示します。") << QString();
    // The name comes from the application object, which is this test program here, not from the
    // first argument.
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QStringLiteral("tst_recordstable ") << QString();
    // Wrong use gives 2, to be told apart from the 1 for a file that could not be used.
    QTest::newRow("no files") << QStringList() << 2 << QString()
                              << QStringLiteral("記録ファイルを一つ以上指定してください。");
    QTest::newRow("only the option") << QStringList{QStringLiteral("--csv")} << 2 << QString()
                                     << QStringLiteral("記録ファイルを一つ以上指定してください。");
    // In the same words as esp-experiment's (tst_commandline).
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus"), QStringLiteral("a")} << 2 << QString()
        << QStringLiteral("tst_recordstable: 「--bogus」は未知のオプションです。"
                          "その名前のファイルなら「./--bogus」と書いてください。\n"
                          "「tst_recordstable --help」で使い方を表示します。\n");
    QTest::newRow("unknown option named as typed")
        << QStringList{QStringLiteral("a"), QStringLiteral("--bogus=1")} << 2 << QString()
        << QStringLiteral("「--bogus=1」は未知のオプションです。");
    // A common parser would read -x.txt as the options x, ., t, x and t. The message has to name
    // the whole argument as it was typed.
    QTest::newRow("file name with one dash, not five short options")
        << QStringList{QStringLiteral("-x.txt")} << 2 << QString()
        << QStringLiteral("「-x.txt」は未知のオプションです。その名前のファイルなら「./-x.txt」");
    // After -- the name is taken for a file. None of that name exists, so it gets a row on
    // standard output and status 1.
    QTest::newRow("file name with a dash after the end of the options")
        << QStringList{QStringLiteral("--"), QStringLiteral("-x.txt")} << 1
        << QStringLiteral("-x.txt") << QString();
    QTest::newRow("file name with a dash behind ./")
        << QStringList{QStringLiteral("./-x.txt")} << 1 << QStringLiteral("./-x.txt") << QString();
}

void RecordsTableTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // The command expects the program's name first, as in a program's full list of arguments.
    arguments.prepend(QStringLiteral("esp-records"));
    const CommandOutput output = runRecordsCommand(arguments);
    QCOMPARE(output.exitCode, exitCode);
    // The paths in the system's separators: backslashes on Windows.
    QVERIFY2(QString::fromUtf8(output.out).contains(QDir::toNativeSeparators(out)),
             output.out.constData());
    QVERIFY2(QString::fromUtf8(output.err).contains(err), output.err.constData());
    // Every text contains the empty one, so the checks above say nothing where no output is
    // expected. These two make sure that such a stream is really empty.
    QCOMPARE(output.out.isEmpty(), out.isEmpty());
    QCOMPARE(output.err.isEmpty(), err.isEmpty());
}

// The program itself: status and streams as the command gives them, and
// Qt's own parser messages in Japanese.
void RecordsTableTest::executablePassesStatusAndStreams_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("outStart");
    QTest::addColumn<QString>("err");

    const QString good = QStringLiteral("good.txt");
    // The UTF-8 byte order mark, by which spreadsheets recognise the encoding.
    QTest::newRow("csv") << QStringList{QStringLiteral("--csv"), good} << 0
                         << QByteArray("\xEF\xBB\xBF") << QString();
    QTest::newRow("a missing file") << QStringList{good, QStringLiteral("missing.txt")} << 1
                                    << QStringLiteral("ファイル").toUtf8() << QString();
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--bogus"), good} << 2 << QByteArray()
        << QStringLiteral("「--bogus」は未知のオプションです。その名前のファイルなら「./--bogus」と"
                          "書いてください。\n「esp-records --help」で使い方を表示します。\n");
    // The version is a string literal from the build, joined to its neighbours by the compiler.
    QTest::newRow("version") << QStringList{QStringLiteral("-v")} << 0
                             << QByteArray("esp-records " ESP_VERSION "\n") << QString();
}

void RecordsTableTest::executablePassesStatusAndStreams()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, outStart);
    QFETCH(QString, err);

    writeRecord(QStringLiteral("good.txt"),
                summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));
    QProcess process;
    // The rows use bare file names, which the program looks up in its own current folder.
    process.setWorkingDirectory(m_dir->path());
    process.start(QStringLiteral(ESP_RECORDS_PROGRAM), arguments);
    QVERIFY(process.waitForFinished(60000));
    // A crashed program has no meaningful exit code, so this is checked first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray errText = process.readAllStandardError();
    QVERIFY2(out.startsWith(outStart), out.constData());
    // As in commandLine(): an empty start fits any output, so emptiness is compared separately.
    QCOMPARE(out.isEmpty(), outStart.isEmpty());
    QVERIFY2(QString::fromUtf8(errText).contains(err), errText.constData());
    QCOMPARE(errText.isEmpty(), err.isEmpty());
}

void RecordsTableTest::csvReachesAPipeAndAFileAsWritten_data()
{
    QTest::addColumn<bool>("toFile");

    QTest::newRow("a pipe") << false;
    QTest::newRow("a file") << true;
}

// Windows' C library turns each LF of a text-mode stream into CR LF; the CSV
// ends its rows in CR LF already and must keep its bytes.
void RecordsTableTest::csvReachesAPipeAndAFileAsWritten()
{
    QFETCH(bool, toFile);
    writeRecord(QStringLiteral("good.txt"),
                summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));
    writeRecord(QStringLiteral("記録.txt"),
                summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xo×xx○")));
    const QStringList arguments{QStringLiteral("--csv"), QStringLiteral("good.txt"),
                                QStringLiteral("記録.txt")};
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // The command's own bytes are the measure: whatever the program adds or changes on the way out
    // shows as a difference. Run in the same folder, so that the relative names come out alike.
    const QByteArray expected =
        runRecordsCommand(QStringList{QStringLiteral("esp-records")} + arguments).out;
    // Without a CR LF in the expected bytes the comparison could not show a doubled CR.
    QVERIFY(expected.contains("\r\n"));
    // On Windows the program's path, without a drive, is read on the current
    // folder's drive.
    QVERIFY(QDir::setCurrent(m_startFolder));

    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    const QString file = m_dir->filePath(QStringLiteral("class.csv"));
    if (toFile) {
        // Has to be set before the start. The program then writes straight into the file, without
        // a pipe between.
        process.setStandardOutputFile(file);
    }
    process.start(QStringLiteral(ESP_RECORDS_PROGRAM), arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QByteArray reached = process.readAllStandardOutput();
    if (toFile) {
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The program has ended, so the file is complete. With the output redirected, the pipe
        // read above gave nothing.
        reached = written.readAll();
    }
    QCOMPARE(reached, expected);
}

void RecordsTableTest::outputFailuresAreReported_data()
{
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QString>("reason");

    // The shell starts the program with no standard output at all.
    QTest::newRow("closed") << QStringLiteral(">&-") << QStringLiteral("出力先が閉じています");
    // This device accepts being opened and refuses each write as if the disk were full.
    QTest::newRow("device that is always full")
        << QStringLiteral("> /dev/full") << QStringLiteral("ディスクがいっぱいです");
    // The first writes succeed here and a later one fails. The quotes are for the blank in the
    // folder's name.
    QTest::newRow("disk that fills up in the middle")
        << QStringLiteral("> 'small disk/class.csv'") << QStringLiteral("ディスクがいっぱいです");
}

// A table or CSV that did not reach its end is no success: the status and
// standard error say so, whatever the table itself was.
void RecordsTableTest::outputFailuresAreReported()
{
    QFETCH(QString, redirection);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    QSKIP("a closed output, /dev/full and a small disk are made by a POSIX shell and mount");
#endif

    SmallDisk disk(m_dir->filePath(QStringLiteral("small disk")), SmallDisk::Kind::Tmpfs, 8);
    const bool toDisk = redirection.contains(QStringLiteral("small disk"));
    // Mounting usually needs special rights. The other rows do not use the disk and run without
    // it.
    if (toDisk && !disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    // Long names make a CSV a few times the size of the disk.
    QStringList arguments{QStringLiteral("--csv")};
    // The 60 names alone are 11,210 characters, more than the 8,192 bytes the file may reach
    // below.
    for (int i = 0; i < 60; ++i) {
        const QString name = QStringLiteral("%1-%2.txt").arg(QString(180, u'r')).arg(i);
        writeRecord(name, summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));
        arguments.append(name);
    }
    QProcess process;
    process.setWorkingDirectory(m_dir->path());
    // The shell takes the program as $0 and the files as "$@", so no name needs quoting of its
    // own. exec puts the program in the shell's place, so the exit status and standard error are
    // the program's.
    process.start(QStringLiteral("sh"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("exec \"$0\" \"$@\" ") + redirection,
                              QStringLiteral(ESP_RECORDS_PROGRAM)} +
                      arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // All the records are good, so the 1 comes from the output alone.
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("出力を書き込めませんでした。") + reason),
             qPrintable(err));
    if (toDisk) {
        const qint64 written =
            QFileInfo(m_dir->filePath(QStringLiteral("small disk/class.csv"))).size();
        // Some bytes arrived and the file stayed within the disk's size: the failure came in the
        // middle of the output and was still reported.
        QVERIFY2(written > 0 && written <= 8192, qPrintable(QString::number(written)));
    }
}

// An application object without a display: the version and usage messages need its name, and no
// window is opened.
QTEST_GUILESS_MAIN(RecordsTableTest)
#include "tst_recordstable.moc"
