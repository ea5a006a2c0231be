// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The folder a program starts in: portable beside its marker, or the
// folder a start with --documents enters. Runs unprivileged, so that a
// folder without write permission stands for a write-protected stick.
class ProgramFoldersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void portableOnlyBesideAMarkerFile_data();
    void portableOnlyBesideAMarkerFile();
    void entersAndMakesTheFolder_data();
    void entersAndMakesTheFolder();
    void refusesWhatCannotBeWritten_data();
    void refusesWhatCannotBeWritten();

private:
    // The process's current folder as it was before the running row.
    QString m_started;
};

// ProgramFolders::enter changes the current folder of the whole process, so each row notes where
// it began and cleanup goes back there, also after a failed check.
void ProgramFoldersTest::init()
{
    m_started = QDir::currentPath();
}

void ProgramFoldersTest::cleanup()
{
    QDir::setCurrent(m_started);
}

void ProgramFoldersTest::portableOnlyBesideAMarkerFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("portable");
    QTest::newRow("the marker file") << ProgramFolders::portableMarker() << QString() << true;
    QTest::newRow("nothing beside the programs") << QString() << QString() << false;
    // The name alone is not enough: the marker has to be a file, so a folder called the same
    // leaves the programs not portable.
    QTest::newRow("a folder of the marker's name")
        << QString() << ProgramFolders::portableMarker() << false;
    QTest::newRow("another text file") << QStringLiteral("readme.txt") << QString() << false;
}

void ProgramFoldersTest::portableOnlyBesideAMarkerFile()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QFETCH(bool, portable);
    const QTemporaryDir programs;
    QVERIFY(programs.isValid());
    if (!file.isEmpty()) {
        QFile marker(programs.filePath(file));
        // Opening for writing creates the file, which stays empty. Its presence is what counts,
        // and the QFile closes it at the end of the block.
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }
    if (!folder.isEmpty()) {
        QVERIFY(QDir(programs.path()).mkdir(folder));
    }
    // The folder paths below are asked for in every row, portable or not, since they are worked
    // out from the programs' folder alone.
    QCOMPARE(ProgramFolders::isPortable(programs.path()), portable);
    // Both portable folders are beside the programs, on the stick.
    QCOMPARE(QFileInfo(ProgramFolders::recordsFolder(programs.path())).path(), programs.path());
    QCOMPARE(QFileInfo(ProgramFolders::recoveryFolder(programs.path())).path(), programs.path());
}

void ProgramFoldersTest::entersAndMakesTheFolder_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("made on the first start") << false;
    QTest::newRow("kept from an earlier start") << true;
}

// Entering must work both when the records folder has to be made and when it is already there with
// a record in it.
void ProgramFoldersTest::entersAndMakesTheFolder()
{
    QFETCH(bool, exists);
    const QTemporaryDir programs;
    QVERIFY(programs.isValid());
    const QString records = ProgramFolders::recordsFolder(programs.path());
    if (exists) {
        QVERIFY(QDir().mkdir(records));
        QFile kept(QDir(records).filePath(QStringLiteral("記録一.txt")));
        QVERIFY(kept.open(QIODevice::WriteOnly));
    }
    // An empty text means success; otherwise enter returns the problem in words.
    QCOMPARE(ProgramFolders::enter(records), QString());
    // QFileInfo compares the places and not the spellings, so a temporary folder reached through a
    // link still matches.
    QCOMPARE(QFileInfo(QDir::currentPath()), QFileInfo(records));
    // The write check leaves nothing behind, and a kept record stays.
    const QStringList left = QDir(records).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    // Hidden and system entries are listed too, so a probe file with a leading dot would show up
    // here.
    QCOMPARE(left, exists ? QStringList{QStringLiteral("記録一.txt")} : QStringList{});
}

void ProgramFoldersTest::refusesWhatCannotBeWritten_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file in the folder's place")
        << QStringLiteral("file") << QStringLiteral("はフォルダではありません。");
    QTest::newRow("a folder that cannot be made (read-only stick, first start)")
        << QStringLiteral("read-only programs") << QStringLiteral("を作れません。");
    QTest::newRow("a folder that cannot be written (read-only stick, later start)")
        << QStringLiteral("read-only records") << QStringLiteral("に書き込めません。");
    QTest::newRow("no folder at all")
        << QStringLiteral("none") << QStringLiteral("保存するフォルダが見つかりません。");
}

void ProgramFoldersTest::refusesWhatCannotBeWritten()
{
    // The setup column names a state of the disk that the branches below build before the folder
    // is entered.
    QFETCH(QString, setup);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    if (setup.startsWith(QStringLiteral("read-only"))) {
        QSKIP("a Windows folder's read-only attribute does not stop writing into it; "
              "the portable test under wine mounts a read-only disk instead");
    }
#endif
    const QTemporaryDir programs;
    QVERIFY(programs.isValid());
    QString records = ProgramFolders::recordsFolder(programs.path());
    // No write bit for anyone. The execute bits stay, because without them a folder's entries
    // cannot be reached, and the row would fail for another reason than the one it expects.
    const QFile::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;
    // A plain file takes the name that the records folder should have, so the folder can be
    // neither made nor entered.
    if (setup == QStringLiteral("file")) {
        QFile file(records);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (setup == QStringLiteral("read-only programs")) {
        // The records folder does not exist yet, and its parent now refuses new entries, so making
        // it fails.
        QVERIFY(QFile::setPermissions(programs.path(), readOnly));
    } else if (setup == QStringLiteral("read-only records")) {
        QVERIFY(QDir().mkdir(records));
        // Here the folder exists and can be entered, so only the write check can notice the
        // problem.
        QVERIFY(QFile::setPermissions(records, readOnly));
    } else {
        // An empty path stands for a start that found no folder; the steps below that need a path
        // are passed over.
        records.clear();
    }
    const QString problem = ProgramFolders::enter(records);
    // The permissions go back before the checks, since a failing check returns at once and the
    // temporary folder could then not be removed. In rows where the records path does not exist,
    // setting its permissions fails without harm.
    QFile::setPermissions(programs.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!records.isEmpty()) {
        QFile::setPermissions(records, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QVERIFY2(problem.contains(reason), qPrintable(problem));
    // The reason says where, in the system's own separators.
    if (!records.isEmpty()) {
        QVERIFY2(problem.contains(QDir::toNativeSeparators(records)), qPrintable(problem));
    }
}

QTEST_GUILESS_MAIN(ProgramFoldersTest)
#include "tst_programfolders.moc"
