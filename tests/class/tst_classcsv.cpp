// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassCsv.h"
#include "ClassFixtures.h"
#include "ClassReader.h"
#include "ClassTableModel.h"
#include "Cp932.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using ClassFixtures::Pupil;

// Checks the CSV that ClassCsv::save writes, and the cases where it must not write. The first test
// takes the records program's output as the standard: the same list of files goes through that
// program and through ClassReader and ClassTableModel, and both must give the same bytes. The
// others save to a folder that does not exist and over files already there. save reports through
// its return value, an empty string for success and otherwise the message for the user.
class ClassCsvTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameBytesAsEspRecords();
    void failedSaveSaysWhy();
    void neverOverARecord_data();
    void neverOverARecord();
};

namespace {

// An unreadable file gives no bytes. That cannot pass for a good CSV, since the expected content
// is checked to start with a byte order mark.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The rows as the window gets them: read on the reader's threads in chunks
// and added to the table batch by batch.
void ClassCsvTest::sameBytesAsEspRecords()
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        Pupil pupil;
        pupil.trials = 30 + i;
        // Hits run from 10 to 34 and stay below the trials: the 25th file, with i = 24, has 34
        // hits in 54 trials.
        pupil.hits = 10 + i % 25;
        pupil.name = QStringLiteral("生徒 %1").arg(i);
        // One comment holds a line break, quotes and a comma, which a CSV field can carry only
        // when it is quoted and its quotes are doubled.
        pupil.comment = i == 3 ? QStringLiteral("二行の\r\n\"コメント\", =1+1") : QString();
        // U+202E turns the direction of the text after it, so this name looks different from what
        // it is. Both programs must write it alike.
        const QString name =
            i == 5 ? QStringLiteral("x\u202Etxt.exe") : QStringLiteral("r%1.txt").arg(i);
        QVERIFY(ClassFixtures::writeRecord(dir.filePath(name), pupil));
        files.append(name);
    }
    // A record cut short, which keeps its row; a memo, which is listed apart.
    QVERIFY(ClassFixtures::writeBytes(dir.filePath(QStringLiteral("broken.txt")),
                                      Cp932::encode(QStringLiteral("\"試行数　1")).bytes));
    files.insert(7, QStringLiteral("broken.txt"));
    // This file is never created, and the last entry names r1.txt a second time by another path.
    // Both keep a row, so the 40 records grow to 43 rows.
    files.insert(20, QStringLiteral("missing.txt"));
    files.append(QStringLiteral("./r1.txt"));

    QProcess records;
    records.setWorkingDirectory(dir.path());
    records.start(QStringLiteral(ESP_RECORDS_PROGRAM),
                  QStringList{QStringLiteral("--csv")} + files);
    QVERIFY(records.waitForFinished(60000));
    const QByteArray expected = records.readAllStandardOutput();
    // Shows that the program did print a CSV, so that the comparison at the end is not one of two
    // empty outputs.
    QVERIFY(expected.startsWith("\xEF\xBB\xBF"));

    // The names in the list are relative. The reader works in this process, so it needs the same
    // current directory as the child process had.
    QVERIFY(QDir::setCurrent(dir.path()));
    ClassReader reader;
    ClassTableModel model;
    // Connected before the reading starts, as is the spy below, so that no batch is missed.
    connect(&reader, &ClassReader::rowsRead, &model, &ClassTableModel::appendRows);
    QSignalSpy finished(&reader, &ClassReader::finished);
    reader.read(files);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(model.rowCount(), files.size());

    const QString csv = dir.filePath(QStringLiteral("集計.csv"));
    QCOMPARE(ClassCsv::save(csv, model.rows(), model.pooled()), QString());
    QCOMPARE(contentOf(csv), expected);
}

void ClassCsvTest::failedSaveSaysWhy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no-such-folder/集計.csv"));
    // Saves an empty table; only the missing folder can make it fail. The error has two lines,
    // what failed and then the reason, which names the folder.
    const QString error = ClassCsv::save(path, {}, pool({}));
    const QStringList lines = error.split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("CSV ファイル「%1」に書き込めませんでした。")
                           .arg(QDir::toNativeSeparators(path)));
    QVERIFY2(lines[1].contains(QStringLiteral("no-such-folder")), qPrintable(lines[1]));
    QVERIFY(!QFile::exists(path));
}

void ClassCsvTest::neverOverARecord_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("refused");

    QTest::newRow("a record in the table") << QStringLiteral("r1.txt") << true;
    // The path differs as text from the one in the table but means the same file, so comparing
    // strings would not be enough.
    QTest::newRow("a record in the table, named through ./") << QStringLiteral("./r1.txt") << true;
    // Not among the rows passed to save, so it can only be recognised by what the file holds.
    QTest::newRow("a record not in the table") << QStringLiteral("sato.txt") << true;
    // Holds no record at all and is refused because the table has a row for it.
    QTest::newRow("a file in the table that is no record") << QStringLiteral("memo.txt") << true;
    QTest::newRow("an old CSV") << QStringLiteral("old.csv") << false;
    QTest::newRow("a record's first bytes only") << QStringLiteral("cut.txt") << false;
}

// The file dialog's own question is easily answered "yes"; a pupil's
// record replaced by the table would be gone.
void ClassCsvTest::neverOverARecord()
{
    QFETCH(QString, target);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    Pupil pupil;
    pupil.trials = 30;
    pupil.hits = 12;
    QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("r1.txt")), pupil));
    QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("sato.txt")), pupil));
    QVERIFY(ClassFixtures::writeBytes(dir.filePath(QStringLiteral("memo.txt")), "milk\r\n"));
    QVERIFY(ClassFixtures::writeBytes(dir.filePath(QStringLiteral("old.csv")), "\xEF\xBB\xBF"
                                                                               "a,b\r\n"));
    QVERIFY(ClassFixtures::writeBytes(dir.filePath(QStringLiteral("cut.txt")), "\"\x8E"));
    // Only these two are in the table; sato.txt is left out on purpose for the row that needs it
    // so.
    const QList<FileRow> rows = {rowOfFile(dir.filePath(QStringLiteral("r1.txt"))),
                                 rowOfFile(dir.filePath(QStringLiteral("memo.txt")))};
    const QString path = dir.filePath(target);
    // Read before the save, to prove at the end that a refusal left every byte in place.
    const QByteArray before = contentOf(path);

    const QString error = ClassCsv::save(path, rows, pool(rows));
    if (!refused) {
        QCOMPARE(error, QString());
        QVERIFY(contentOf(path).startsWith("\xEF\xBB\xBF"));
        return;
    }
    QVERIFY2(error.startsWith(QStringLiteral("ファイル「%1」は記録ファイルです。")
                                  .arg(QDir::toNativeSeparators(path))),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("CSV で上書きすると")), qPrintable(error));
    QCOMPARE(contentOf(path), before);
}

QTEST_GUILESS_MAIN(ClassCsvTest)
#include "tst_classcsv.moc"
