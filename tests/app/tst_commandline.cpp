#include <QProcess>
#include <QTest>

// The program as started from a shell. The child gets no display, so a
// start that tried to open a window would fail instead of answering.
class CommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersWithoutAWindow_data();
    void answersWithoutAWindow();
};

void CommandLineTest::answersWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    const QString help = QStringLiteral("-h, --help     この使い方を表示します。");
    const QString version = QStringLiteral("esp-experiment " ESP_VERSION "\n");
    const QString seeHelp = QStringLiteral("「esp-experiment --help」で使い方を表示します。");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << help << QString();
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << help << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version
                               << QString();
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version << QString();
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--fast")} << 2 << QString()
        << QStringLiteral("esp-experiment: 'fast' は未知のオプションです。\n") + seeHelp;
    QTest::newRow("unknown option after --help")
        << QStringList{QStringLiteral("--help"), QStringLiteral("-x")} << 2 << QString()
        << QStringLiteral("'x' は未知のオプションです。");
    QTest::newRow("Qt's own option")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} << 2 << QString()
        << QStringLiteral("'platform' は未知のオプションです。");
    QTest::newRow("a file name") << QStringList{QStringLiteral("record.txt")} << 2 << QString()
                                 << QStringLiteral(
                                        "esp-experiment: 引数は受け付けません: record.txt\n") +
                                        seeHelp;
}

void CommandLineTest::answersWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Japanese whatever the locale asks for.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ESP_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(60000));
    const QString standardOutput = QString::fromUtf8(program.readAllStandardOutput());
    const QString standardError = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode, qPrintable(standardError));
    if (out.isEmpty()) {
        QCOMPARE(standardOutput, QString());
    } else {
        QVERIFY2(standardOutput.contains(out), qPrintable(standardOutput));
    }
    if (err.isEmpty()) {
        QCOMPARE(standardError, QString());
    } else {
        QVERIFY2(standardError.contains(err), qPrintable(standardError));
    }
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
