// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The program as started from a shell. The child gets no display, so a
// start that tried to open a window would fail instead of answering.
class CommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersWithoutAWindow_data();
    void answersWithoutAWindow();
    void answersWithoutQtsTranslation();
    void readsTheStart_data();
    void readsTheStart();
    void takesTheFolderWhole();

private:
    static QProcessEnvironment environmentWithoutDisplay();
};

// Each row gives the arguments, the exit code and what the two output streams must contain. `out`
// is a list of fragments that must all occur, `err` a single one; where either is empty, that
// stream must stay silent. Answers to a request end with 0 on standard output, refusals with 2 on
// standard error.
void CommandLineTest::answersWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("err");

    // "使い方:" is Qt's own text: translated only if the translation was
    // installed before the command line was parsed.
    const QStringList help{QStringLiteral("使い方: "),
                           QStringLiteral("この使い方を表示します。"),
                           QStringLiteral("バージョンを表示します。"),
                           QStringLiteral("--record <ファイル>"),
                           QStringLiteral("--name <名前>"),
                           QStringLiteral("--birth-date <生年月日>"),
                           QStringLiteral("--folder <フォルダ>"),
                           QStringLiteral("--documents"),
                           QStringLiteral("ドキュメント フォルダで始めます")};
    const QStringList version{QStringLiteral("esp-experiment " ESP_VERSION "\n")};
    const QString seeHelp = QStringLiteral("「esp-experiment --help」で使い方を表示します。");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << help << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << help << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version
                               << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version << QString();
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--fast")} << 2 << QStringList()
        << QStringLiteral("esp-experiment: 'fast' は未知のオプションです。\n") + seeHelp;
    // The mistake wins over the request for help: standard output stays empty, although --help
    // comes first.
    QTest::newRow("unknown option after --help")
        << QStringList{QStringLiteral("--help"), QStringLiteral("-x")} << 2 << QStringList()
        << QStringLiteral("'x' は未知のオプションです。");
    // A QApplication would take this option out of the arguments for itself. The refusal shows
    // that the program's own parser gets to see it, and reads "platform" as one long name despite
    // the single dash.
    QTest::newRow("Qt's own option")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} << 2
        << QStringList() << QStringLiteral("'platform' は未知のオプションです。");
    // The program takes options only; a bare file name is refused, not opened as a record.
    QTest::newRow("a file name") << QStringList{QStringLiteral("record.txt")} << 2 << QStringList()
                                 << QStringLiteral(
                                        "esp-experiment: 引数は受け付けません: record.txt\n") +
                                        seeHelp;
    // The message shows the path with the system's own separators, so the expected text is
    // converted the same way.
    QTest::newRow("a folder that is not there")
        << QStringList{QStringLiteral("--folder"), QStringLiteral("/nonexistent/class")} << 2
        << QStringList()
        << QStringLiteral("フォルダがありません: ") +
               QDir::toNativeSeparators(QStringLiteral("/nonexistent/class"));
    QTest::newRow("an option without its value")
        << QStringList{QStringLiteral("--record")} << 2 << QStringList()
        << QStringLiteral("'--record' の後の値が欠けています。");
    QTest::newRow("a line break in the name")
        << QStringList{QStringLiteral("--name"), QStringLiteral("山田\n太郎")} << 2 << QStringList()
        << QStringLiteral("改行などの制御文字は入れられません");
}

// Rows that lead to a start, with the values that parsing must hand over. An option that was not
// given leaves an empty string, or false for the status pipe.
void CommandLineTest::readsTheStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("birthDate");
    QTest::addColumn<bool>("statusPipe");

    QTest::newRow("nothing") << QStringList() << QString() << QString() << QString() << false;
    QTest::newRow("all of them") << QStringList{QStringLiteral("--record"),
                                                QStringLiteral("3_山田.txt"),
                                                QStringLiteral("--name"),
                                                QStringLiteral("山田 花子"),
                                                QStringLiteral("--birth-date"),
                                                QStringLiteral("S63 4 1")}
                                 << QStringLiteral("3_山田.txt") << QStringLiteral("山田 花子")
                                 << QStringLiteral("S63 4 1") << false;
    // Any text is a name: one with slashes is the name, not a path.
    QTest::newRow("a name as typed")
        << QStringList{QStringLiteral("--name=a/b\\c"), QStringLiteral("--status-pipe")}
        << QString() << QStringLiteral("a/b\\c") << QString() << true;
}

// Calls the parser directly, without a child process, because a successful parse has no output to
// look at, just the values for the start.
void CommandLineTest::readsTheStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, record);
    QFETCH(QString, name);
    QFETCH(QString, birthDate);
    QFETCH(bool, statusPipe);

    // The parser expects the program's name in front, as QCoreApplication::arguments() has it;
    // without it the first option would be taken for the name.
    arguments.prepend(QStringLiteral("esp-experiment"));
    const CommandLine::Parsed parsed = CommandLine::parse(arguments);
    // An exit code here would mean that the arguments were refused or already answered; the error
    // text is then printed as the reason.
    QVERIFY2(!parsed.exitCode, qPrintable(parsed.err));
    QCOMPARE(parsed.start.recordFile, record);
    QCOMPARE(parsed.start.name, name);
    QCOMPARE(parsed.start.birthDate, birthDate);
    QCOMPARE(parsed.start.statusPipe, statusPipe);
    // No row names a folder, so none may appear.
    QVERIFY(parsed.start.folder.isEmpty());
}

// Passes a folder as a relative path with a slash at its end and expects the full path back. From
// /home/a, the folder /tmp/x is given as "../../tmp/x/" and must arrive as /tmp/x.
void CommandLineTest::takesTheFolderWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString relative = QDir::current().relativeFilePath(dir.path());
    const CommandLine::Parsed parsed =
        CommandLine::parse({QStringLiteral("esp-experiment"), QStringLiteral("--folder"),
                            relative + QLatin1Char('/')});
    QVERIFY2(!parsed.exitCode, qPrintable(parsed.err));
    // canonicalPath() also resolves symbolic links, so the comparison holds where the system's
    // temporary folder is reached through one.
    QCOMPARE(parsed.start.folder, QDir(dir.path()).canonicalPath());
}

// Runs the built program as a child with one row's arguments and compares its exit and both its
// streams.
void CommandLineTest::answersWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QString, err);

    QProcess program;
    program.setProcessEnvironment(environmentWithoutDisplay());
    program.start(QStringLiteral(ESP_PROGRAM), arguments);
    // Waits up to a minute, so that a program which stays running, as one with an open window
    // would, fails the row.
    QVERIFY(program.waitForFinished(60000));
    const QString standardOutput = QString::fromUtf8(program.readAllStandardOutput());
    const QString standardError = QString::fromUtf8(program.readAllStandardError());
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // QVERIFY2 instead of QCOMPARE, so that a wrong code is reported together with what the
    // program wrote as its error.
    QVERIFY2(program.exitCode() == exitCode, qPrintable(standardError));
    if (out.isEmpty()) {
        QCOMPARE(standardOutput, QString());
    } else {
        for (const QString& part : std::as_const(out)) {
            QVERIFY2(standardOutput.contains(part), qPrintable(standardOutput));
        }
    }
    if (err.isEmpty()) {
        QCOMPARE(standardError, QString());
    } else {
        QVERIFY2(standardError.contains(err), qPrintable(standardError));
    }
}

void CommandLineTest::answersWithoutQtsTranslation()
{
    // A copy of the program whose qt.conf points Qt at a folder without
    // translations, as on a system without qt6-translations-l10n.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Keeps the program's own file name, with any suffix that the system needs to run it.
    const QString copy = dir.filePath(QFileInfo(QStringLiteral(ESP_PROGRAM)).fileName());
    // Qt looks for qt.conf beside the executable. Working on a copy in a temporary folder leaves
    // the built program without one, so the other tests still find the translations.
    QVERIFY(QFile::copy(QStringLiteral(ESP_PROGRAM), copy));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("none")));
    QFile conf(dir.filePath(QStringLiteral("qt.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    const QByteArray settings =
        "[Paths]\nTranslations=" + dir.filePath(QStringLiteral("none")).toUtf8() + '\n';
    conf.write(settings);
    // Closing writes out what is still buffered; the child must find the complete file when it
    // starts.
    conf.close();

    QProcess program;
    program.setProcessEnvironment(environmentWithoutDisplay());
    program.start(copy, {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(60000));
    const QString standardOutput = QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Qt's own heading falls back to English, which proves that its translation really was out of
    // reach. The program's own texts must be Japanese all the same, as the next check shows.
    QVERIFY2(standardOutput.startsWith(QStringLiteral("Usage: ")), qPrintable(standardOutput));
    QVERIFY2(standardOutput.contains(QStringLiteral("この使い方を表示します。")),
             qPrintable(standardOutput));
}

// Starts from the caller's environment, so that search paths for programs and libraries stay as
// they are, and changes only what concerns the display and the language.
QProcessEnvironment CommandLineTest::environmentWithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The X11 platform without a DISPLAY cannot connect, so creating a QApplication would abort
    // the child instead of quietly working.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Japanese whatever the locale asks for.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Asks for English, so that Japanese answers can come only from the program's own choice.
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    return environment;
}

// Makes only a QCoreApplication, so the test itself runs without a display, too.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
