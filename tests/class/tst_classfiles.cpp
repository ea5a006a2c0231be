// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassFiles.h"
#include "Cp932.h"
#include "FileNames.h"
#include "FileRows.h"
#include "PipesAndSockets.h"
#include "RecordColumns.h"
#include "RecordFormat.h"
#include "TemporaryNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

// Checks how ClassFiles::expand turns the paths given to the program into a list of files, and
// that a listed name can be used to read the file. The first test builds a folder with files that
// belong to the list and others that do not; the second follows one name that is not valid UTF-8
// through listing, reading and showing.
class ClassFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void folderStandsForItsFiles();
    void nameThatIsNoUtf8IsReadAndShown();
};

namespace {

// Opening for writing creates the file, and it is closed again on return. False means it could not
// be made, for instance because its folder is missing.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

void ClassFilesTest::folderStandsForItsFiles()
{
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkdir(QStringLiteral("class")));
    const QString folder = dir.filePath(QStringLiteral("class"));
    // Made out of order on purpose. The list must sort numbers by value, 1, 2, 10, where plain
    // text order would put 記録10 before 記録2.
    for (const QString& name : {QStringLiteral("記録10.txt"), QStringLiteral("記録2.txt"),
                                QStringLiteral("記録1.txt"), QStringLiteral("b.txt")}) {
        QVERIFY(touch(folder + u'/' + name));
    }
    // Not the class's files: a subfolder's, a named pipe, a hidden file.
    QVERIFY(QDir(folder).mkdir(QStringLiteral("old")));
    QVERIFY(touch(folder + QStringLiteral("/old/記録3.txt")));
    // Not every system or file system can make a named pipe. The result is kept so that the rest
    // is still tested, and the skip comes only at the end.
    const bool fifo = PipesAndSockets::makeFifo(folder + QStringLiteral("/pipe"));
    QVERIFY(touch(folder + QStringLiteral("/.hidden")));
    // Nor a save's temporary file, even where nothing hides it.
    QVERIFY(touch(folder + u'/' + TemporaryNames::forName(QStringLiteral("b.txt"))));
    QVERIFY(touch(dir.filePath(QStringLiteral("single.txt"))));

    // Paths keep the order given, with the folder's files in the folder's place. A path that does
    // not exist stays in the list, so that its row can tell of it.
    const QStringList given = {dir.filePath(QStringLiteral("single.txt")), folder,
                               dir.filePath(QStringLiteral("missing.txt"))};
    const QStringList expected = {
        dir.filePath(QStringLiteral("single.txt")), folder + QStringLiteral("/b.txt"),
        folder + QStringLiteral("/記録1.txt"),      folder + QStringLiteral("/記録2.txt"),
        folder + QStringLiteral("/記録10.txt"),     dir.filePath(QStringLiteral("missing.txt"))};
    // Of these six entries, the second to the fifth are the folder's own, which is the part mid(1,
    // 4) takes for the next comparison.
    QCOMPARE(ClassFiles::expand(given), expected);
    // A folder given with a trailing separator names its files alike.
    QCOMPARE(ClassFiles::expand({folder + u'/'}), expected.mid(1, 4));
    if (!fifo) {
        QSKIP("no named pipe could be made here");
    }
}

// A name in code page 932 from a Windows zip, which is no UTF-8: listed,
// read, and shown with its bytes.
void ClassFilesTest::nameThatIsNoUtf8IsReadAndShown()
{
#ifdef Q_OS_WIN
    QSKIP("Windows names are UTF-16");
#else
    QTemporaryDir dir;
    // Put together as bytes, because the name is not valid UTF-8: 0x82 cannot start a character
    // there.
    const std::string rawName = QFile::encodeName(dir.path()).toStdString() + "/\x82\xa0.txt";
    {
        // The stream lives in its own block, so the record is flushed and the file closed before
        // it is read below.
        std::ofstream file(rawName, std::ios::binary);
        const QByteArray record =
            Cp932::encode(RecordFormat::summaryLine({QStringLiteral("1"), QStringLiteral("1"),
                                                     QStringLiteral("50.000%"), QStringLiteral("1"),
                                                     QStringLiteral("oo○"), QString()}))
                .bytes;
        file.write(record.constData(), record.size());
        QVERIFY(file.good());
    }
    const QStringList files = ClassFiles::expand({dir.path()});
    QCOMPARE(files.size(), 1);
    // The listed name must turn back into exactly the bytes on the disk, or the file could not be
    // opened by it.
    QCOMPARE(FileNames::encode(files.front()).toStdString(), rawName);
    const FileRow row = rowOfFile(files.front());
    QVERIFY2(row.ok(), qPrintable(row.error));
    QCOMPARE(row.trials, qint64(1));
    QVERIFY(row.fileIdentity.known);
    // The two bytes are shown as the visible text \x82\xA0; the doubled backslashes below are only
    // C++ spelling.
    const QString shown = RecordColumns::shownText(row.file, RecordColumns::LineBreaks::AsOneLine);
    QVERIFY2(shown.endsWith(QStringLiteral("/\\x82\\xA0.txt")), qPrintable(shown));
#endif
}

// Files and names need no GUI, so a plain QCoreApplication will do.
QTEST_GUILESS_MAIN(ClassFilesTest)
#include "tst_classfiles.moc"
