// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ChanceProbability.h"
#include "Cp932.h"
#include "DisplayWidth.h"
#include "RecordFile.h"
#include "RecordsCommand.h"
#include "RecordsTable.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

QString summary(const QString& trials, const QString& hits, const QString& record,
                const QString& comment = QString())
{
    return QStringLiteral("\"試行数　") + trials + QStringLiteral(" 的中数　") + hits +
           QStringLiteral(" 偶然で出る率　12.345% 超能力度　8.10 記録　") + record +
           QStringLiteral(" コメント　") + comment + QStringLiteral("\"\r\n");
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
    void badTextsSayWhy_data();
    void badTextsSayWhy();
    void badFileAmongGoodOnes();
    void refusesFilesOverTheSizeLimit();
    void csvBytesOfASmallCase();
    void terminalTableAlignsByDisplayWidth();
    void displayWidths_data();
    void displayWidths();
    void commandLine_data();
    void commandLine();
    void executablePassesStatusAndStreams_data();
    void executablePassesStatusAndStreams();

private:
    QString writeRecord(const QString& name, const QString& text);
    QTemporaryDir* m_dir = nullptr;
};

void RecordsTableTest::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void RecordsTableTest::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
    QLocale::setDefault(QLocale::c());
}

QString RecordsTableTest::writeRecord(const QString& name, const QString& text)
{
    const Cp932::Encoded encoded = Cp932::encode(text);
    Q_ASSERT(encoded.ok && encoded.unmappable.isEmpty());
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded.bytes) != encoded.bytes.size()) {
        qFatal("cannot write the fixture");
    }
    return path;
}

void RecordsTableTest::rowsOfRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("trials");
    QTest::addColumn<qint64>("hits");
    QTest::addColumn<qint64>("circles");
    QTest::addColumn<qint64>("crosses");
    QTest::addColumn<bool>("disagree");

    QTest::newRow("as written") << summary(QStringLiteral("3"), QStringLiteral("2"),
                                           QStringLiteral("oo○xo×xx○"))
                                << qint64(3) << qint64(2) << qint64(2) << qint64(1) << false;
    QTest::newRow("edited: a miss made a hit in the counts")
        << summary(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("oo○xo×xx○"))
        << qint64(3) << qint64(3) << qint64(2) << qint64(1) << true;
    QTest::newRow("edited: a triplet cut out of the record")
        << summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xx○")) << qint64(3)
        << qint64(2) << qint64(2) << qint64(0) << true;
    QTest::newRow("no trials: empty boxes") << summary(QString(), QString(), QString()) << qint64(0)
                                            << qint64(0) << qint64(0) << qint64(0) << false;
    QTest::newRow("labels and letters in the comment and the experimenter line")
        << summary(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("oo○xo×xx○"),
                   QStringLiteral(" 的中数　99 ox○○")) +
               QStringLiteral("氏名　Taro Kato     生年月日　  \r\n")
        << qint64(3) << qint64(2) << qint64(2) << qint64(1) << false;
    QTest::newRow("empty record, letters in the experimenter line")
        << summary(QString(), QString(), QString()) + QStringLiteral("氏名　xoxo○×  \r\n")
        << qint64(0) << qint64(0) << qint64(0) << qint64(0) << false;
}

void RecordsTableTest::rowsOfRecords()
{
    QFETCH(QString, text);
    QFETCH(qint64, trials);
    QFETCH(qint64, hits);
    QFETCH(qint64, circles);
    QFETCH(qint64, crosses);
    QFETCH(bool, disagree);

    const FileRow row = rowOfText(QStringLiteral("a.txt"), text);
    QVERIFY2(row.ok(), qPrintable(row.error));
    QCOMPARE(row.trials, trials);
    QCOMPARE(row.hits, hits);
    QCOMPARE(row.circleMarks, circles);
    QCOMPARE(row.crossMarks, crosses);
    QCOMPARE(row.marksDisagree, disagree);
    QCOMPARE(row.storedProbability, QStringLiteral("12.345%"));
    QCOMPARE(row.z.has_value(), trials > 0);
}

void RecordsTableTest::rowFiguresOfARecord()
{
    const FileRow row = rowOfText(QStringLiteral("a.txt"),
                                  summary(QStringLiteral("10"), QStringLiteral("8"), tenEight));
    QVERIFY(row.ok());
    QCOMPARE(row.exactProbability, 0.0546875);
    QCOMPARE(row.normalProbability, ChanceProbability::tailProbability(10, 8));
    QVERIFY(row.z);
    QCOMPARE(*row.z, 6 / std::sqrt(10.0));
}

void RecordsTableTest::badTextsSayWhy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");

    QTest::newRow("empty file") << QString() << QStringLiteral("ファイルが空です");
    QTest::newRow("some other text") << QStringLiteral("試行数　3 的中数　2\r\n")
                                     << QStringLiteral("記録ファイルではありません");
    QTest::newRow("bytes that are no code page 932")
        << QString(3, QChar::ReplacementCharacter) << QStringLiteral("記録ファイルではありません");
    QTest::newRow("experimenter lines only")
        << QStringLiteral("氏名　山田       生年月日　    \r\n")
        << QStringLiteral("要約の行がありません");
    QTest::newRow("cut off before the record")
        << QStringLiteral("\"試行数　3 的中数　2 偶然で出る率　1.0% 超能力度")
        << QStringLiteral("「超能力度」がありません");
    QTest::newRow("cut off in the record")
        << QStringLiteral("\"試行数　3 的中数　2 偶然で出る率　1.0% 超能力度　1 記録　oo○x")
        << QStringLiteral("「コメント」がありません");
    QTest::newRow("trial count typed over")
        << summary(QStringLiteral("12a"), QStringLiteral("2"), QString())
        << QStringLiteral("試行数「12a」が");
    QTest::newRow("negative hits") << summary(QStringLiteral("3"), QStringLiteral("-1"), QString())
                                   << QStringLiteral("的中数「-1」が");
    QTest::newRow("more hits than trials")
        << summary(QStringLiteral("3"), QStringLiteral("4"), QString())
        << QStringLiteral("的中数（4）が試行数（3）より多く");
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
    QVERIFY2(row.error.contains(reason), qPrintable(row.error));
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
    QCOMPARE(output.exitCode, 1);
    QVERIFY(output.err.isEmpty());
    const QStringList lines = QString::fromUtf8(output.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7); // headings, rule, four files, the pooled row
    QVERIFY(lines[2].startsWith(first));
    QVERIFY(lines[3].startsWith(missing) &&
            lines[3].endsWith(QStringLiteral("ファイルがありません。")));
    QVERIFY(lines[4].startsWith(second));
    QVERIFY(lines[5].startsWith(other) &&
            lines[5].contains(QStringLiteral("記録ファイルではありません")));
    QVERIFY(lines[6].startsWith(QStringLiteral("合計（2 ファイル）")));

    const QList<FileRow> rows = {rowOfFile(first), rowOfFile(missing), rowOfFile(second),
                                 rowOfFile(other)};
    const PooledRow pooled = pool(rows);
    QCOMPARE(pooled.files, 2);
    QCOMPARE(pooled.failedFiles, 2);
    QCOMPARE(pooled.trials, qint64(13));
    QCOMPARE(pooled.hits, qint64(10)); // (C(13,10) + C(13,11) + C(13,12) + C(13,13)) / 2^13
    QCOMPARE(pooled.exactProbability, 378.0 / 8192);
    QVERIFY(pooled.stoufferZ && pooled.stoufferProbability);
    QCOMPARE(*pooled.stoufferZ, (6 / std::sqrt(10.0) + 1 / std::sqrt(3.0)) / std::sqrt(2.0));
    QCOMPARE(*pooled.stoufferProbability, 0.5 * std::erfc(*pooled.stoufferZ / std::sqrt(2.0)));
}

void RecordsTableTest::refusesFilesOverTheSizeLimit()
{
    const QString path = writeRecord(QStringLiteral("huge.txt"),
                                     summary(QStringLiteral("3"), QStringLiteral("2"), QString()));
    {
        QFile file(path);
        QVERIFY(file.resize(RecordFile::maxReadBytes + 1)); // sparse: no disk space taken
    }
    const FileRow row = rowOfFile(path);
    QVERIFY(!row.ok());
    QVERIFY2(row.error.contains(QStringLiteral("大きすぎます")), qPrintable(row.error));
    QCOMPARE(runRecordsCommand({QStringLiteral("esp-records"), path}).exitCode, 1);
}

// Names that a spreadsheet would take for a formula or split at a comma,
// a bad row, a file without trials; under a locale that writes decimal
// commas, which the CSV must not follow.
void RecordsTableTest::csvBytesOfASmallCase()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QList<FileRow> rows = {
        rowOfText(QStringLiteral("a.txt"),
                  summary(QStringLiteral("10"), QStringLiteral("8"), tenEight)),
        rowOfText(QStringLiteral("=1+1,\"b\".txt"),
                  summary(QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("oo○xo×xx○"))),
        rowOfText(QStringLiteral("空.txt"), QString()),
        rowOfText(QStringLiteral("-c.txt"), summary(QString(), QString(), QString())),
    };
    const QByteArray expected =
        QStringLiteral(
            "\uFEFFファイル,試行数,的中数,○の数,×の数,記録との食い違い,偶然で出る率（記録）,"
            "偶然で出る率（再計算）,正確な確率,z,Stouffer の Z,Z の片側確率,備考\r\n"
            "a.txt,10,8,8,2,,12.345%,0.028983736724833176,0.0546875,1.8973665961010275,,,\r\n"
            "\"'=1+1,\"\"b\"\".txt\",3,3,2,1,あり,12.345%,0.04181320382727077,0.125,"
            "1.7320508075688774,,,\r\n"
            "空.txt,,,,,,,,,,,,ファイルが空です（要約の行がありません）。\r\n"
            "'-c.txt,0,0,0,0,,12.345%,0.5,1,,,,試行がなく、合計にだけ入ります。\r\n"
            "合計（3 ファイル）,13,11,10,3,,,,0.01123046875,,2.5663856578914626,"
            "0.005138225008485544,読めなかった 1 ファイルは入っていません。\r\n")
            .toUtf8();
    QCOMPARE(csvTable(rows, pool(rows)), expected);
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
    QVERIFY(!table.contains(u'\x1b') && !table.contains(u'\a'));

    // Each line as one character per terminal column; a wide character
    // (here kana, kanji and full-width forms) takes its column and a filler.
    const auto columns = [](const QString& line) {
        QString spread;
        for (const QChar c : line) {
            spread += c;
            if ((c >= u'\u3000' && c <= u'\u9FFF') || (c >= u'\uFF01' && c <= u'\uFF60')) {
                spread += u'\x01';
            }
        }
        return spread;
    };
    const QStringList lines = table.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    const QString rule = columns(lines[1]);
    QList<qsizetype> gaps;
    for (qsizetype at = 0; at < rule.size(); ++at) {
        if (rule[at] == u' ') {
            gaps.append(at);
        }
    }
    QCOMPARE(gaps.size(), 24); // two spaces between each of the 13 columns
    for (const QString& line : lines) {
        const QString spread = columns(line);
        for (const qsizetype gap : gaps) {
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
        QVERIFY2(spread[gaps[2] - 1].isDigit(), qPrintable(lines[i]));
    }
}

void RecordsTableTest::displayWidths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");

    QTest::newRow("ASCII") << QStringLiteral("a.txt") << 5;
    QTest::newRow("kanji and kana") << QStringLiteral("試行数のデータ") << 14;
    QTest::newRow("full-width brackets and space") << QStringLiteral("（　）") << 6;
    QTest::newRow("half-width katakana") << QStringLiteral("ﾔﾏﾀﾞ") << 4;
    QTest::newRow("ambiguous marks") << QStringLiteral("○×") << 2;
    QTest::newRow("combining accent") << QStringLiteral("e\u0301") << 1;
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
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QStringLiteral("tst_recordstable ") << QString();
    QTest::newRow("no files") << QStringList() << 2 << QString()
                              << QStringLiteral("記録ファイルを一つ以上指定してください。");
    QTest::newRow("only the option") << QStringList{QStringLiteral("--csv")} << 2 << QString()
                                     << QStringLiteral("記録ファイルを一つ以上指定してください。");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus"), QStringLiteral("a")}
                                    << 2 << QString() << QStringLiteral("--help」で確かめて");
}

void RecordsTableTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    arguments.prepend(QStringLiteral("esp-records"));
    const CommandOutput output = runRecordsCommand(arguments);
    QCOMPARE(output.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(output.out).contains(out), output.out.constData());
    QVERIFY2(QString::fromUtf8(output.err).contains(err), output.err.constData());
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
    QTest::newRow("csv") << QStringList{QStringLiteral("--csv"), good} << 0
                         << QByteArray("\xEF\xBB\xBF") << QString();
    QTest::newRow("a missing file") << QStringList{good, QStringLiteral("missing.txt")} << 1
                                    << QStringLiteral("ファイル").toUtf8() << QString();
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus"), good} << 2
                                    << QByteArray() << QStringLiteral("未知のオプション");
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
    process.setWorkingDirectory(m_dir->path());
    process.start(QStringLiteral(ESP_RECORDS_PROGRAM), arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray errText = process.readAllStandardError();
    QVERIFY2(out.startsWith(outStart), out.constData());
    QCOMPARE(out.isEmpty(), outStart.isEmpty());
    QVERIFY2(QString::fromUtf8(errText).contains(err), errText.constData());
    QCOMPARE(errText.isEmpty(), err.isEmpty());
}

QTEST_GUILESS_MAIN(RecordsTableTest)
#include "tst_recordstable.moc"
