// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassFixtures.h"
#include "ClassReader.h"

#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

class ClassReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsComeInTheOrderGiven();
    void filesGivenWhileReadingComeAfter();
    void foldersAreLookedInto();
    void slowReadingSaysSoAndTheLoopRuns();
    void cancelDropsWhatIsLeft();
    void destroyedWhileReading();
    void destroyedWhileAReadIsStuck();
};

namespace {

QStringList filesOf(const QList<QVariantList>& rowsSignals)
{
    QStringList files;
    for (const QVariantList& arguments : rowsSignals) {
        for (const FileRow& row : arguments.front().value<QList<FileRow>>()) {
            // Shown in the system's separators; compared as given.
            files.append(QDir::fromNativeSeparators(row.file));
        }
    }
    return files;
}

QStringList numbered(int count, const QString& prefix = QStringLiteral("f"))
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names.append(prefix + QString::number(i));
    }
    return names;
}

// Rows whose reading waits until the test lets it go on.
struct Gate
{
    // Starts with no permits, so every reading thread blocks until the test releases one.
    QSemaphore open;
    ClassReader::RowReader reader()
    {
        return [this](const QString& file) {
            // Taking the permit and giving it back at once passes it on to the next thread, so a
            // single release in the test opens the gate for good.
            open.acquire();
            open.release();
            FileRow row;
            row.file = file;
            return row;
        };
    }
};

} // namespace

// Chunks finish on several threads in any order; the rows do not.
void ClassReaderTest::rowsComeInTheOrderGiven()
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 200; ++i) {
        const QString path = dir.filePath(QStringLiteral("r%1.txt").arg(i));
        // Trials are 20 + i and hits i % 20, so hits stay below trials and each file can be told
        // by its trials.
        QVERIFY(ClassFixtures::writeRecord(path, ClassFixtures::Pupil{20 + i, i % 20}));
        files.append(path);
    }
    ClassReader reader;
    QSignalSpy rows(&reader, &ClassReader::rowsRead);
    QSignalSpy progress(&reader, &ClassReader::progressChanged);
    QSignalSpy finished(&reader, &ClassReader::finished);
    reader.read(files);
    QVERIFY(reader.isReading());
    // The rows cross from the reader's threads through the event loop, which this macro runs while
    // it waits.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(filesOf(rows), files);
    QCOMPARE(progress.last(), (QVariantList{200, 200}));
    QVERIFY(!reader.isReading());
    // The rows are the files' own.
    QCOMPARE(rows.front().front().value<QList<FileRow>>().front().trials, 20);
}

void ClassReaderTest::filesGivenWhileReadingComeAfter()
{
    Gate gate;
    ClassReader reader;
    // Set before read, so that no file is read the ordinary way. The names need no files on disk,
    // since the gate makes up the rows.
    reader.setRowReader(gate.reader());
    QSignalSpy rows(&reader, &ClassReader::rowsRead);
    QSignalSpy finished(&reader, &ClassReader::finished);
    reader.read(numbered(40, QStringLiteral("a")));
    reader.read(numbered(40, QStringLiteral("b")));
    // The total is waited for, not checked at once. With the gate shut no row can be done yet, so
    // the second list surely joins a reading still under way.
    QTRY_COMPARE_WITH_TIMEOUT(reader.total(), 80, 10000);
    gate.open.release();
    // Two calls of read end in one finished, because the second came before the first was done.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(reader.done(), 80);
    QCOMPARE(filesOf(rows), numbered(40, QStringLiteral("a")) + numbered(40, QStringLiteral("b")));
}

void ClassReaderTest::foldersAreLookedInto()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("class")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("empty")));
    for (const QString& name : {QStringLiteral("r10.txt"), QStringLiteral("r2.txt")}) {
        QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("class/") + name),
                                           ClassFixtures::Pupil{}));
    }
    ClassReader reader;
    QSignalSpy rows(&reader, &ClassReader::rowsRead);
    QSignalSpy nothing(&reader, &ClassReader::nothingFound);
    QSignalSpy finished(&reader, &ClassReader::finished);
    reader.read({dir.filePath(QStringLiteral("empty"))});
    // single.txt doesn't exist, yet it's passed on as a file; only the folder without files is
    // reported by nothingFound.
    reader.read({dir.filePath(QStringLiteral("class")), QStringLiteral("single.txt")});
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(filesOf(rows), (QStringList{dir.filePath(QStringLiteral("class/r2.txt")),
                                         dir.filePath(QStringLiteral("class/r10.txt")),
                                         QStringLiteral("single.txt")}));
    QCOMPARE(nothing.count(), 1);
    QCOMPARE(nothing.front().front().toStringList(),
             QStringList{dir.filePath(QStringLiteral("empty"))});

    // Nothing but an empty folder: the reading ends at once.
    reader.read({dir.filePath(QStringLiteral("empty"))});
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
    QCOMPARE(nothing.count(), 2);
    QVERIFY(!reader.isReading());
}

void ClassReaderTest::slowReadingSaysSoAndTheLoopRuns()
{
    Gate gate;
    ClassReader reader;
    reader.setRowReader(gate.reader());
    QSignalSpy slow(&reader, &ClassReader::slow);
    QSignalSpy finished(&reader, &ClassReader::finished);
    reader.read(numbered(5));
    // The wait below only ends because the event loop goes on meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(slow.count(), 1, 10000);
    QVERIFY(reader.isReading());
    QCOMPARE(reader.done(), 0);
    gate.open.release();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    // Still one after the end: a reading says that it's slow only once.
    QCOMPARE(slow.count(), 1);
}

void ClassReaderTest::cancelDropsWhatIsLeft()
{
    Gate gate;
    ClassReader reader;
    reader.setRowReader(gate.reader());
    QSignalSpy rows(&reader, &ClassReader::rowsRead);
    QSignalSpy finished(&reader, &ClassReader::finished);
    reader.read(numbered(100));
    reader.cancel();
    // Checked without running the event loop, so cancel itself must emit finished before it
    // returns.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!reader.isReading());
    // Read while threads may still hold files of the cancelled list; rows of those must not mix
    // with the new ones.
    reader.read(numbered(3, QStringLiteral("after")));
    gate.open.release();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
    QCOMPARE(filesOf(rows), numbered(3, QStringLiteral("after")));
}

// Closing the window while it reads: the reader goes while its threads
// still work on files, and no row reaches anything afterwards.
void ClassReaderTest::destroyedWhileReading()
{
    Gate gate;
    auto reader = std::make_unique<ClassReader>();
    reader->setRowReader(gate.reader());
    int rows = 0;
    QObject receiver;
    connect(reader.get(), &ClassReader::rowsRead, &receiver, [&rows] { ++rows; });
    reader->read(numbered(1000));
    // The threads now read, and post their rows to the reader as it goes.
    gate.open.release();
    // No event loop runs between read and here, so rows already posted still wait for delivery. Qt
    // drops events posted to an object when that object is destroyed.
    reader.reset();
    // Delivers whatever is still queued, so that a late row would be counted.
    QCoreApplication::processEvents();
    QCOMPARE(rows, 0);
}

// A read that never returns (a disk gone away) must not keep the program
// from ending when its window closes; the read that ends after all reaches
// no one.
void ClassReaderTest::destroyedWhileAReadIsStuck()
{
    QSemaphore entered;
    QSemaphore goOn;
    QSemaphore left;
    auto reader = std::make_unique<ClassReader>();
    reader->setRowReader([&](const QString& file) {
        entered.release();
        goOn.acquire();
        FileRow row;
        row.file = file;
        left.release();
        return row;
    });
    int rows = 0;
    QObject receiver;
    connect(reader.get(), &ClassReader::rowsRead, &receiver, [&rows] { ++rows; });
    reader->read({QStringLiteral("stuck")});
    QTRY_COMPARE_WITH_TIMEOUT(entered.available(), 1, 20000);

    // Lets the read go on if the destructor waits for it after all, so that
    // the test fails instead of hanging.
    std::atomic<bool> rescued{false};
    std::atomic<bool> destroyed{false};
    std::thread rescue([&] {
        for (int waited = 0; waited < 200 && !destroyed; ++waited) {
            QThread::msleep(100);
        }
        if (!destroyed) {
            rescued = true;
            goOn.release();
        }
    });
    reader.reset();
    destroyed = true;
    rescue.join();
    QVERIFY2(!rescued, "the reader waited for the stuck read");

    goOn.release();
    QVERIFY(left.tryAcquire(1, 20000));
    QCoreApplication::processEvents();
    QCOMPARE(rows, 0);
}

QTEST_GUILESS_MAIN(ClassReaderTest)
#include "tst_classreader.moc"
