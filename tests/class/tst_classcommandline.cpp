// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassCommandLine.h"
#include "QtJapanese.h"

#include <QDir>
#include <QProcess>
#include <QTest>

// Runs ClassCommandLine::parse inside the test process on argument lists and compares the returned
// fields with what is expected; only the help text is taken from the real program, started as a
// child. The rows of parse_data feed parse, while the folder test stands apart because its path
// exists only at run time. initTestCase gives the application its name and version and installs
// the Japanese texts before the first row is parsed, and the expected outputs are written with
// that same name, version and language.
class ClassCommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();
    void helpNeedsNoDisplay();
    void takesTheClassFolder();
};

void ClassCommandLineTest::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("esp-class"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ESP_VERSION));
    QtJapanese::install(*QCoreApplication::instance());
}

void ClassCommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode"); // -1: the window opens
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("out");
    // Parts of the error, around Qt's own words.
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<bool>("documents");

    const QString program = QStringLiteral("esp-class");
    QTest::newRow("no arguments: an empty window")
        << QStringList{program} << -1 << QStringList{} << QString() << QStringList{} << false;
    QTest::newRow("files and folders, as a file manager passes those dropped on the icon")
        << QStringList{program, QStringLiteral("記録1.txt"), QStringLiteral("/home/先生/3年1組")}
        << -1 << QStringList{QStringLiteral("記録1.txt"), QStringLiteral("/home/先生/3年1組")}
        << QString() << QStringList{} << false;
    // After "--" a word is a file even though it starts with a dash. The same word without "--" is
    // refused with exit code 2 in a row further down.
    QTest::newRow("a name starting with a dash after --")
        << QStringList{program, QStringLiteral("--"), QStringLiteral("-x.txt")} << -1
        << QStringList{QStringLiteral("-x.txt")} << QString() << QStringList{} << false;
    QTest::newRow("version") << QStringList{program, QStringLiteral("-v")} << 0 << QStringList{}
                             << QStringLiteral("esp-class %1\n").arg(QStringLiteral(ESP_VERSION))
                             << QStringList{} << false;
    // The error has to quote 'x.txt' whole. Read as a bundle of one-letter options, which is Qt's
    // default for a single dash, the word would be reported letter by letter.
    QTest::newRow("an unknown option is one word")
        << QStringList{program, QStringLiteral("-x.txt")} << 2 << QStringList{} << QString()
        << QStringList{QStringLiteral("esp-class: "), QStringLiteral("'x.txt'"),
                       QStringLiteral("\n「esp-class --help」で使い方を表示します。\n")}
        << false;
    QTest::newRow("--documents, as the Start-menu entry starts it")
        << QStringList{program, QStringLiteral("--documents")} << -1 << QStringList{} << QString()
        << QStringList{} << true;
    QTest::newRow("--documents with files")
        << QStringList{program, QStringLiteral("--documents"), QStringLiteral("記録1.txt")} << -1
        << QStringList{QStringLiteral("記録1.txt")} << QString() << QStringList{} << true;
    // The message shows the path with the system's separators, so the expected text is converted
    // too; on Windows the slashes become backslashes.
    QTest::newRow("a class folder that is not there")
        << QStringList{program, QStringLiteral("--folder"), QStringLiteral("/nonexistent/3年1組")}
        << 2 << QStringList{} << QString()
        << QStringList{QStringLiteral("esp-class: フォルダがありません: ") +
                           QDir::toNativeSeparators(QStringLiteral("/nonexistent/3年1組")),
                       QStringLiteral("\n「esp-class --help」で使い方を表示します。\n")}
        << false;
}

void ClassCommandLineTest::takesTheClassFolder()
{
    // The current directory surely exists, so the check that refuses a missing folder lets it
    // pass.
    const QString here = QDir::currentPath();
    const ClassCommandLine::Parsed parsed = ClassCommandLine::parse(
        {QStringLiteral("esp-class"), QStringLiteral("--folder"), here, QStringLiteral("a.txt")});
    // Tests that there is no exit code at all: even a code of 0 would fail here, since it would
    // mean that no window opens.
    QVERIFY2(!parsed.exitCode, qPrintable(parsed.err));
    QCOMPARE(parsed.classFolder, here);
    QCOMPARE(parsed.files, QStringList{QStringLiteral("a.txt")});
}

void ClassCommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, files);
    QFETCH(QString, out);
    QFETCH(QStringList, err);
    QFETCH(bool, documents);
    const ClassCommandLine::Parsed parsed = ClassCommandLine::parse(arguments);
    QCOMPARE(parsed.documents, documents);
    // An absent exit code becomes -1, the value the table uses for an opening window.
    QCOMPARE(parsed.exitCode.value_or(-1), exitCode);
    QCOMPARE(parsed.files, files);
    QCOMPARE(parsed.out, out);
    // A row without expected parts demands an empty error. The loop below would pass such a row
    // whatever the error said.
    QCOMPARE(parsed.err.isEmpty(), err.isEmpty());
    for (const QString& part : err) {
        QVERIFY2(parsed.err.contains(part), qPrintable(parsed.err));
    }
    // The first part must open the error and the last one close it; parts between them may stand
    // anywhere. An empty list has no front or back, hence the condition.
    if (!err.isEmpty()) {
        QVERIFY(parsed.err.startsWith(err.front()));
        QVERIFY(parsed.err.endsWith(err.back()));
    }
}

// Asked for its help, the program opens no window, so it needs no display.
void ClassCommandLineTest::helpNeedsNoDisplay()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With both display variables gone and the xcb platform forced, a program that set up its GUI
    // before answering --help would find no display and fail.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ESP_CLASS_PROGRAM), {QStringLiteral("--help")});
    // Also false when the program could not be started, so a wrong path ends the test here.
    QVERIFY(program.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(help.contains(QStringLiteral("z の分布")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("[ファイル...]")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("-v, --version")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("--folder <フォルダ>")), qPrintable(help));
}

// Creates a QCoreApplication without a GUI, which is the instance initTestCase hands to
// QtJapanese.
QTEST_GUILESS_MAIN(ClassCommandLineTest)
#include "tst_classcommandline.moc"
