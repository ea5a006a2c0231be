// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassFixtures.h"
#include "Cp932.h"
#include "FolderWatch.h"
#include "RecordFormat.h"
#include "RecordSaving.h"
#include "WrittenFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(FolderWatch::Notifications)

// The class folder's watch: each record's row once it is saved, appended to
// or replaced, whether the system tells of the change or only the look
// every few seconds finds it.
class FolderWatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheRecords_data();
    void followsTheRecords();
    void showsNoHalfWrittenRecord();
    void seesFortyProgramsAtOnce_data();
    void seesFortyProgramsAtOnce();

private:
    // The rows handed over so far, the last one of each file.
    static QHash<QString, FileRow> latest(const QSignalSpy& spy);
};

QHash<QString, FileRow> FolderWatchTest::latest(const QSignalSpy& spy)
{
    QHash<QString, FileRow> rows;
    for (const QList<QVariant>& call : spy) {
        for (const FileRow& row : call.at(0).value<QList<FileRow>>()) {
            rows.insert(QFileInfo(row.file).fileName(), row);
        }
    }
    return rows;
}

void FolderWatchTest::followsTheRecords_data()
{
    QTest::addColumn<FolderWatch::Notifications>("notifications");
    QTest::addColumn<bool>("polls");
    QTest::newRow("told by the system") << FolderWatch::Notifications::AsTheSystemPromises << false;
    QTest::newRow("looked at, as on a share") << FolderWatch::Notifications::Off << true;
}

void FolderWatchTest::followsTheRecords()
{
    QFETCH(FolderWatch::Notifications, notifications);
    QFETCH(bool, polls);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ClassFixtures::Pupil first;
    first.trials = 10;
    first.hits = 7;
    first.name = QStringLiteral("一郎");
    QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("1_一郎.txt")), first));

    FolderWatch watch(dir.path(), notifications);
    QSignalSpy spy(&watch, &FolderWatch::rowsChanged);
    watch.start();
    QCOMPARE(watch.polls(), polls);
    // Within the time a teacher waits for it: a second told, three looked.
    const int deadline = polls ? 3000 : 1000;
    QTRY_COMPARE_WITH_TIMEOUT(latest(spy).size(), 1, deadline);
    QCOMPARE(latest(spy).value(QStringLiteral("1_一郎.txt")).hits, 7);

    // A new record, then one saved again in place with more trials.
    ClassFixtures::Pupil second;
    second.trials = 20;
    second.hits = 12;
    second.name = QStringLiteral("二郎");
    QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("2_二郎.txt")), second));
    QTRY_COMPARE_WITH_TIMEOUT(latest(spy).size(), 2, deadline);
    QCOMPARE(latest(spy).value(QStringLiteral("2_二郎.txt")).trials, 20);

    first.trials = 30;
    first.hits = 20;
    QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("1_一郎.txt")), first));
    QTRY_COMPARE_WITH_TIMEOUT(latest(spy).value(QStringLiteral("1_一郎.txt")).trials, 30, deadline);
    QCOMPARE(latest(spy).value(QStringLiteral("1_一郎.txt")).hits, 20);

    // "次" appends a line: the size changes, the folder's listing does not.
    QFile file(dir.filePath(QStringLiteral("2_二郎.txt")));
    QVERIFY(file.open(QIODevice::Append));
    RecordFormat::Experimenter corrected;
    corrected.name = QStringLiteral("三郎");
    corrected.date = QStringLiteral("2026/12/29");
    corrected.time = QStringLiteral("10:00:00");
    const QByteArray line = Cp932::encode(RecordFormat::experimenterLine(corrected)).bytes;
    QVERIFY(file.write(line) == line.size());
    file.close();
    QTRY_VERIFY_WITH_TIMEOUT(
        latest(spy).value(QStringLiteral("2_二郎.txt")).name.contains(QStringLiteral("三郎")),
        deadline);
    QCOMPARE(latest(spy).size(), 2);

    // The experiment's own save goes through a temporary file, gone by
    // the time it would be watched; the watch goes on being told.
    RecordFormat::Summary summary;
    summary.trials = QStringLiteral("1");
    summary.hits = QStringLiteral("1");
    summary.record = QStringLiteral("oo○");
    WrittenFiles written;
    QVERIFY(RecordSaving::saveSummary(dir.filePath(QStringLiteral("3_c.txt")),
                                      RecordFormat::summaryLine(summary), written,
                                      [] { return false; })
                .saved());
    QTRY_COMPARE_WITH_TIMEOUT(latest(spy).size(), 3, deadline);
    QCOMPARE(watch.polls(), polls);
    for (const QString& name : latest(spy).keys()) {
        QVERIFY2(name.endsWith(QLatin1String(".txt")), qPrintable(name));
    }
}

void FolderWatchTest::showsNoHalfWrittenRecord()
{
    // A file caught while another PC writes it: the first reads are torn,
    // then the writer is done. Only the finished row is handed over.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("1_a.txt"));
    QVERIFY(ClassFixtures::writeRecord(path, {}));
    FolderWatch watch(dir.path(), FolderWatch::Notifications::Off);
    int reads = 0;
    watch.setRowReader([&reads](const QString& file) {
        FileRow row;
        row.file = file;
        ++reads;
        if (reads == 1) {
            row.error = QStringLiteral("記録ファイルの形ではありません");
        } else if (reads == 2) {
            row.trials = 4; // half of the running record written
            row.hits = 2;
        } else {
            row.trials = 10;
            row.hits = 5;
        }
        return row;
    });
    QSignalSpy spy(&watch, &FolderWatch::rowsChanged);
    watch.start();
    QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 3000);
    // Neither torn read agreed with the next one: neither is shown.
    const QHash<QString, FileRow> rows = latest(spy);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(rows.value(QStringLiteral("1_a.txt")).trials, 10);
    QVERIFY(rows.value(QStringLiteral("1_a.txt")).ok());
}

void FolderWatchTest::seesFortyProgramsAtOnce_data()
{
    QTest::addColumn<bool>("throughFuse");
    QTest::newRow("looked at with notifications off") << false;
#ifdef Q_OS_LINUX
    // Written beneath the mount, read through it: no change is told, as on
    // a school's file share.
    QTest::newRow("through a bindfs mount") << true;
#endif
}

void FolderWatchTest::seesFortyProgramsAtOnce()
{
    QFETCH(bool, throughFuse);
    constexpr int programs = 40;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString written = dir.filePath(QStringLiteral("share"));
    QString watched = written;
    QVERIFY(QDir().mkpath(written));
    std::shared_ptr<void> unmount;
    if (throughFuse) {
        const QString bindfs = QStandardPaths::findExecutable(QStringLiteral("bindfs"));
        QVERIFY2(!bindfs.isEmpty(), "bindfs is missing (scripts/setup.sh installs it)");
        watched = dir.filePath(QStringLiteral("mount"));
        QVERIFY(QDir().mkpath(watched));
        QCOMPARE(QProcess::execute(bindfs, {written, watched}), 0);
        unmount = std::shared_ptr<void>(nullptr, [watched](void*) {
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), watched});
        });
    }

    FolderWatch watch(watched, throughFuse ? FolderWatch::Notifications::AsTheSystemPromises
                                           : FolderWatch::Notifications::Off);
    QSignalSpy spy(&watch, &FolderWatch::rowsChanged);
    watch.start();
    // The system can promise nothing of a FUSE mount: it is looked at.
    QVERIFY(watch.polls());

    std::vector<std::unique_ptr<QProcess>> writers;
    for (int pupil = 1; pupil <= programs; ++pupil) {
        auto writer = std::make_unique<QProcess>();
        writer->setProcessChannelMode(QProcess::ForwardedChannels);
        writer->start(QStringLiteral(ESP_RECORD_WRITER),
                      {QDir(written).filePath(QStringLiteral("%1_pupil.txt").arg(pupil)),
                       QString::number(2 * pupil), QStringLiteral("生徒%1").arg(pupil)});
        writers.push_back(std::move(writer));
    }
    for (const std::unique_ptr<QProcess>& writer : writers) {
        QVERIFY(writer->waitForFinished(60000));
        QCOMPARE(writer->exitCode(), 0);
    }
    const auto allIn = [&spy] {
        const QHash<QString, FileRow> rows = latest(spy);
        if (rows.size() != programs) {
            return false;
        }
        for (int pupil = 1; pupil <= programs; ++pupil) {
            const FileRow row = rows.value(QStringLiteral("%1_pupil.txt").arg(pupil));
            if (row.trials != 2 * pupil || row.name != QStringLiteral("生徒%1").arg(pupil)) {
                return false;
            }
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allIn(), 10000);
    const QHash<QString, FileRow> rows = latest(spy);
    for (int pupil = 1; pupil <= programs; ++pupil) {
        const FileRow row = rows.value(QStringLiteral("%1_pupil.txt").arg(pupil));
        QVERIFY2(row.ok(), qPrintable(row.error));
        QCOMPARE(row.hits, qint64(pupil));
        QCOMPARE(row.circleMarks + row.crossMarks, qint64(2 * pupil));
    }
    // Never a torn row on the way: every row handed over had its counts.
    for (const QList<QVariant>& call : spy) {
        for (const FileRow& row : call.at(0).value<QList<FileRow>>()) {
            QVERIFY2(row.ok(), qPrintable(row.file + QLatin1Char(' ') + row.error));
        }
    }
}

QTEST_GUILESS_MAIN(FolderWatchTest)
#include "tst_folderwatch.moc"
