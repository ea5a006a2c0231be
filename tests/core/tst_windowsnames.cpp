// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WindowsNames.h"

#include "RecordFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The names Windows would refuse or change, told by their real reason;
// and, on Windows, refused before the save touches any file.
class WindowsNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takes_data();
    void takes();
    void refuses_data();
    void refuses();
    void saveRefusesBeforeAnyFile_data();
    void saveRefusesBeforeAnyFile();
};

namespace {

// Stands in for the question which drives exist, so the rows give the same result on any machine.
// It knows only the capital letter: the row with "c:/" passes only if the letter is made upper
// case before it is asked about.
bool onlyDriveC(QChar letter)
{
    return letter == QLatin1Char('C');
}

} // namespace

void WindowsNamesTest::takes_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a bare Japanese name") << QStringLiteral("記録一.txt");
    QTest::newRow("a drive path, backslashes") << QStringLiteral("C:\\Users\\先生\\記録.txt");
    QTest::newRow("a drive path, slashes, as Qt gives it")
        << QStringLiteral("c:/Users/先生/Documents/記録.txt");
    // No slash follows the colon here; the colon is still a drive's, as it stands right after a
    // single letter at the start.
    QTest::newRow("a drive-relative name") << QStringLiteral("C:記録.txt");
    QTest::newRow("dots inside a name and a leading dot") << QStringLiteral("a.b.c.txt");
    // These two parts end in a dot and must be left out of the rule against trailing dots, or
    // every relative step in a path would be refused.
    QTest::newRow(". and .. as parts") << QStringLiteral("C:/a/./b/../記録.txt");
    QTest::newRow("a network path") << QStringLiteral("\\\\server\\share\\3年1組\\記録.txt");
    // The question mark belongs to the prefix and must not be met by the check for forbidden
    // characters.
    QTest::newRow("the long path form") << QStringLiteral("\\\\?\\C:\\Users\\記録.txt");
    QTest::newRow("a device name inside a longer name") << QStringLiteral("console.txt");
    // Only one digit from 1 to 9 makes a port name; a check for names that merely start with COM1
    // would refuse this one.
    QTest::newRow("COM10 is no device") << QStringLiteral("COM10.txt");
    QTest::newRow("COM0 is no device") << QStringLiteral("com0");
    // The full-width forms are other characters than the ASCII ones, and Windows allows them in
    // names.
    QTest::newRow("a full-width colon and question mark") << QStringLiteral("記録：一？.txt");
    QTest::newRow("spaces inside and leading") << QStringLiteral(" 記録 一.txt");
}

void WindowsNamesTest::takes()
{
    QFETCH(QString, path);
    // An empty refusal means that the path is taken, so a failure here shows the message that was
    // given instead.
    QCOMPARE(WindowsNames::refusal(path, onlyDriveC), QString());
}

void WindowsNamesTest::refuses_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason"); // a part of it
    const QString trailing = QStringLiteral("は「.」か空白で終わっています。");
    const QString device = QStringLiteral("は、Windows が装置に使う名前なので");
    QTest::newRow("trailing dots")
        << QStringLiteral("a...") << QStringLiteral("「a...」") + trailing;
    QTest::newRow("a trailing dot and space")
        << QStringLiteral("記録. ") << QStringLiteral("「記録. 」") + trailing;
    QTest::newRow("a trailing space") << QStringLiteral("記録.txt ") << trailing;
    // Each part of the path is checked, not just the last, and the message quotes the part at
    // fault rather than the whole path.
    QTest::newRow("a folder ending in a dot")
        << QStringLiteral("C:/3年1組./記録.txt") << QStringLiteral("「3年1組.」") + trailing;
    QTest::newRow("CON") << QStringLiteral("CON") << QStringLiteral("「CON」") + device;
    // Case and extension make no difference to a device name: "nul.txt" is judged as NUL.
    QTest::newRow("nul with an extension") << QStringLiteral("nul.txt") << device;
    // What stands before the dot is "aux " with a space, which has to be trimmed before it is
    // compared with the device names.
    QTest::newRow("a device name with spaces before the extension")
        << QStringLiteral("aux .txt") << device;
    QTest::newRow("COM1 in a folder") << QStringLiteral("C:\\Users\\COM1.log") << device;
    QTest::newRow("LPT9") << QStringLiteral("lpt9.txt") << device;
    // Windows counts the superscript digits ¹, ² and ³ as port digits too, so a test for ASCII
    // digits would miss this.
    QTest::newRow("COM with a superscript digit") << QStringLiteral("COM²") << device;
    QTest::newRow("CONIN$") << QStringLiteral("conin$") << device;
    QTest::newRow("a device as a folder") << QStringLiteral("prn/記録.txt") << device;
    QTest::newRow("an alternate stream")
        << QStringLiteral("rec.txt:hidden") << QStringLiteral("「rec.txt:hidden」の「:」は");
    // The first colon is the drive's and is fine; the second one is refused, so the check cannot
    // stop at the first colon it finds.
    QTest::newRow("a stream after a drive path")
        << QStringLiteral("C:\\記録.txt:$DATA") << QStringLiteral("ドライブ名のあとにしか");
    // The slashes are not in this list because they separate the parts, and the colon has its own
    // reason, tested above.
    for (const char* c : {"<", ">", "\"", "|", "?", "*"}) {
        QTest::newRow(qPrintable(QStringLiteral("the character ") + QLatin1String(c)))
            << QStringLiteral("記録%1.txt").arg(QLatin1String(c))
            << QStringLiteral(
                   "の「%1」は、Windows ではファイルやフォルダの名前に使えない文字です。")
                   .arg(QLatin1String(c));
    }
    QTest::newRow("a tab") << QStringLiteral("記録\t.txt") << QStringLiteral("制御文字");
    QTest::newRow("a device path") << QStringLiteral("\\\\.\\COM1") << QStringLiteral("装置の名前");
    QTest::newRow("a vanished drive")
        << QStringLiteral("E:\\記録.txt") << QStringLiteral("ドライブ E: が見つかりません。");
    // The message gives the drive in upper case however it was typed, the same letter that the
    // drive check is asked about.
    QTest::newRow("a vanished drive, lower case, slashes")
        << QStringLiteral("e:/3年1組/記録.txt") << QStringLiteral("ドライブ E: が見つかりません。");
}

void WindowsNamesTest::refuses()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const QString refusal = WindowsNames::refusal(path, onlyDriveC);
    QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

void WindowsNamesTest::saveRefusesBeforeAnyFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("trailing dots, which Windows would save as a")
        << QStringLiteral("a...") << QStringLiteral("「.」か空白で終わっています");
    QTest::newRow("a trailing dot and space")
        << QStringLiteral("記録. ") << QStringLiteral("「.」か空白で終わっています");
    QTest::newRow("a reserved name with an extension")
        << QStringLiteral("nul.txt") << QStringLiteral("装置に使う名前");
    QTest::newRow("an alternate stream")
        << QStringLiteral("rec.txt:hidden") << QStringLiteral("ドライブ名のあとにしか");
    QTest::newRow("a question mark")
        << QStringLiteral("記録?.txt") << QStringLiteral("使えない文字です");
}

void WindowsNamesTest::saveRefusesBeforeAnyFile()
{
#ifndef Q_OS_WIN
    // Elsewhere the rest is not even compiled, and each data row is reported as skipped.
    QSKIP("the names are Windows' own; elsewhere they are names like any other");
#else
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = QDir(folder.path()).filePath(name);
    // Appending and replacing are separate ways into the save, so each has to refuse by itself.
    // Both use the same folder, which the first must leave empty for the check below to hold.
    for (const bool replace : {false, true}) {
        const RecordFile::WriteResult result = replace ? RecordFile::replace(path, "x\r\n", {})
                                                       : RecordFile::append(path, "x\r\n", {});
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    }
    // Hidden and system entries are listed too, so that no leftover goes unseen. Opening
    // "rec.txt:hidden" as a stream, for one, would leave an empty "rec.txt" here.
    const QStringList left =
        QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(left, QStringList());
#endif
}

QTEST_GUILESS_MAIN(WindowsNamesTest)
#include "tst_windowsnames.moc"
