// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileOpening.h"
#include "FileSync.h"
#include "RecordFile.h"
#include "RollbackCopy.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <filesystem>

// The rollback copy of a rewrite in place, as a start finds one that a run
// killed halfway left behind, and as a rewrite leaves none.
class RollbackCopyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row, so no row sees the files of
    // another.
    void init();
    void cleanup();
    void unfinishedRewriteIsRolledBack_data();
    void unfinishedRewriteIsRolledBack();
    void copyIsNotUsed_data();
    void copyIsNotUsed();
    void rewriteInPlaceLeavesNoCopy();
    void rewriteInPlaceIsRefusedWithoutACopy();

private:
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }
    // The tests hand this folder to rollBackUnfinished() themselves. The two tests of a rewrite in
    // place work with RollbackCopy::defaultFolder() instead.
    QString statePath() const { return m_dir->filePath(QStringLiteral("state")); }
    [[nodiscard]] bool plant(const QString& name, const QByteArray& bytes,
                             QFile::Permissions permissions = QFile::ReadOwner |
                                                              QFile::WriteOwner) const;
    std::unique_ptr<TestStateFolder> m_state;
    std::unique_ptr<TestFolder> m_dir;
};

namespace {

// 32 bytes repeated 20 times, 640 in all, against 19 bytes for the new record. The new one is much
// the shorter, so a rewrite stopped before the file is cut leaves a long tail of old bytes.
const QByteArray oldRecord = QByteArray("\"old summary, the pupil's own\"\r\n").repeated(20);
const QByteArray newRecord("\"the new summary\"\r\n");

// Identifies the file that is at the path now. It has to be taken before the file is changed or
// replaced, as the copy would when the rewrite began.
FileOpening::Identity identityOf(const QString& path)
{
    FileOpening::Location location(path);
    QFile file(path);
    return location.open(file, FileOpening::Mode::Read).identity;
}

// A rewrite killed after it wrote `bytes` over the file.
[[nodiscard]] bool cutOffAt(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ReadWrite keeps what is already in the file, where WriteOnly alone would empty it. The bytes
    // go over the start and the rest stays, in the same file with the same identity.
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size();
}

} // namespace

void RollbackCopyTest::init()
{
    m_state = std::make_unique<TestStateFolder>();
    m_dir = std::make_unique<TestFolder>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkdir(statePath()));
}

// Taken down in the reverse order of init().
void RollbackCopyTest::cleanup()
{
    m_dir.reset();
    m_state.reset();
}

bool RollbackCopyTest::plant(const QString& name, const QByteArray& bytes,
                             QFile::Permissions permissions) const
{
    const QString path = statePath() + QLatin1Char('/') + name;
    // The mode is set after writing, so the umask has no say in it.
    return TestFiles::writeRaw(path, bytes) && QFile::setPermissions(path, permissions);
}

void RollbackCopyTest::unfinishedRewriteIsRolledBack_data()
{
    QTest::addColumn<QByteArray>("written"); // what the killed rewrite had written
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("told");

    // 19 new bytes over 640 old ones: the file still has its full length, and its last 621 bytes
    // are the old tail.
    QTest::newRow("killed before the cut: the new start, the old tail")
        << newRecord << false << QStringLiteral("書き換える前の内容に戻しました");
    // Empty stands for a rewrite that was complete; the test then leaves exactly the new record in
    // the file.
    QTest::newRow("killed after the cut, before the copy went")
        << QByteArray() << false << QStringLiteral("書き換える前の内容に戻しました");
    // 659 bytes, so writing the old 640 back is not enough: the file has to be cut to its old
    // length as well.
    QTest::newRow("grown past the old length")
        << (oldRecord + newRecord) << false << QStringLiteral("書き換える前の内容に戻しました");
    // With `created` set there was no file before the rewrite, so rolling back means removing it,
    // not emptying it.
    QTest::newRow("a new file, half written")
        << newRecord.left(5) << true << QStringLiteral("書きかけのファイルを消しました");
}

void RollbackCopyTest::unfinishedRewriteIsRolledBack()
{
    QFETCH(QByteArray, written);
    QFETCH(bool, created);
    QFETCH(QString, told);
    const QString record = pathOf(QStringLiteral("記録.txt"));
    const QByteArray old = created ? QByteArray() : oldRecord;
    QVERIFY(TestFiles::writeRaw(record, old));
    // The copy is made while the file still has its old content, as in a real rewrite, and the
    // damage is done after it.
    QVERIFY(plant(QStringLiteral("rewrite-1-1.rollback"),
                  RollbackCopy::encode(record, identityOf(record), old, created)));
    // Cut to 19 bytes and then overwritten with the same number, which leaves the new record and
    // no old tail. Resizing keeps the file's identity.
    if (written.isEmpty()) {
        QVERIFY(QFile::resize(record, newRecord.size()));
        QVERIFY(cutOffAt(record, newRecord));
    } else {
        QVERIFY(cutOffAt(record, written));
    }

    const QStringList messages = RollbackCopy::rollBackUnfinished(statePath());
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(told), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(QStringLiteral("記録.txt")), qPrintable(messages.first()));
    if (created) {
        QVERIFY(!QFile::exists(record));
    } else {
        QVERIFY(TestFiles::readRaw(record) == oldRecord);
    }
    // The list covers all files, so neither the copy nor anything made while rolling back may
    // remain.
    QCOMPARE(QDir(statePath()).entryList(QDir::Files), QStringList());
    // Done once: a later start finds nothing.
    QCOMPARE(RollbackCopy::rollBackUnfinished(statePath()), QStringList());
}

void RollbackCopyTest::copyIsNotUsed_data()
{
    // The names in this column select the branches of copyIsNotUsed(); the record and the way the
    // copy is made are common to all rows.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("told"); // empty: nothing to tell
    QTest::addColumn<bool>("copyStays");

    // Its rewrite had not begun, so the file is whole.
    QTest::newRow("copy cut off while it was written")
        << QStringLiteral("cut off") << QString() << false;
    // Emptied once its rewrite was on the disk, and killed before its removal.
    QTest::newRow("emptied copy") << QStringLiteral("emptied") << QString() << false;
    // The copy's identity is that of the old file, and another file now has the name. Writing the
    // old content back would destroy that file, so it is left alone and the message says so.
    QTest::newRow("the file was replaced since")
        << QStringLiteral("replaced") << QStringLiteral("別のファイルに置き換わって") << true;
    QTest::newRow("a copy others may write, planted")
        << QStringLiteral("shared") << QStringLiteral("信用できない") << true;
    // A copy in use is no sign of a killed run, so there is no message and the copy stays for the
    // run that holds it.
    QTest::newRow("the rewrite of a run still going")
        << QStringLiteral("locked") << QString() << true;
}

void RollbackCopyTest::copyIsNotUsed()
{
    QFETCH(QString, setup);
    QFETCH(QString, told);
    QFETCH(bool, copyStays);
    const QString record = pathOf(QStringLiteral("r.txt"));
    QVERIFY(TestFiles::writeRaw(record, oldRecord));
    QByteArray copy = RollbackCopy::encode(record, identityOf(record), oldRecord, false);
    if (setup == QLatin1String("cut off")) {
        // Three bytes short at the end, as when the run was killed while writing the copy.
        copy.chop(3);
    } else if (setup == QLatin1String("emptied")) {
        copy.clear();
    }
    const QString name = QStringLiteral("rewrite-1-1.rollback");
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
#ifdef Q_OS_WIN
    if (setup == QLatin1String("shared")) {
        QSKIP("on Windows the folder under the user's profile keeps others out");
    }
#endif
    if (setup == QLatin1String("shared")) {
        // Others gain read and write, while owner and content stay as in a good copy, so the mode
        // is the only reason to refuse it.
        permissions |= QFile::ReadOther | QFile::WriteOther;
    }
    QVERIFY(plant(name, copy, permissions));
    // Declared out here so that the handle, and the lock with it, lasts past the call to
    // rollBackUnfinished(). It is opened only in the "locked" row.
    QFile running(statePath() + QLatin1Char('/') + name);
    if (setup == QLatin1String("locked")) {
        QVERIFY(running.open(QIODevice::ReadWrite));
        QVERIFY(FileSync::tryLock(running));
    }
    // Differs from the old record, so a copy that was used by mistake would show in the content.
    const QByteArray now = newRecord + "and what came after";
    if (setup == QLatin1String("replaced")) {
        // Made while the old one still holds its inode, which is then not reused.
        QVERIFY(TestFiles::writeRaw(pathOf(QStringLiteral("other.txt")), now));
        std::error_code error;
        // The rename puts the other file in the record's place: same path, different identity.
        std::filesystem::rename(
            QFile::encodeName(pathOf(QStringLiteral("other.txt"))).toStdString(),
            QFile::encodeName(record).toStdString(), error);
        QVERIFY2(!error, error.message().c_str());
    } else {
        QVERIFY(cutOffAt(record, now));
    }
    // What is in the file just before the call, whatever the row did to it; afterwards it must be
    // the same byte for byte.
    const QByteArray found = TestFiles::readRaw(record);

    const QStringList messages = RollbackCopy::rollBackUnfinished(statePath());
    if (told.isEmpty()) {
        QCOMPARE(messages, QStringList());
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(told), qPrintable(messages.first()));
    }
    QVERIFY(TestFiles::readRaw(record) == found);
    QCOMPARE(QFile::exists(statePath() + QLatin1Char('/') + name), copyStays);
}

// A file with a second name is rewritten in place: the copy is made and
// removed, the state folder left as it was found.
void RollbackCopyTest::rewriteInPlaceLeavesNoCopy()
{
    const QString record = pathOf(QStringLiteral("r.txt"));
    QVERIFY(TestFiles::writeRaw(record, oldRecord));
    // With an error code the call does not throw, so a file system without hard links leads to a
    // skip and not to a failure.
    std::error_code error;
    std::filesystem::create_hard_link(
        QFile::encodeName(record).toStdString(),
        QFile::encodeName(pathOf(QStringLiteral("link.txt"))).toStdString(), error);
    if (error) {
        QSKIP("this file system takes no hard links");
    }
    const RecordFile::WriteResult written = RecordFile::replace(record, newRecord);
    QVERIFY2(written.ok(), qPrintable(written.error));
    // Read through the second name: had the record been replaced by a new file, the link would
    // still show the old content.
    QVERIFY(TestFiles::readRaw(pathOf(QStringLiteral("link.txt"))) == newRecord);
    // This run's copies only: on Windows the tests share the folder, and
    // another test's rewrite may hold a copy there meanwhile.
    QCOMPARE(
        QDir(RollbackCopy::defaultFolder())
            .entryList(
                {QStringLiteral("rewrite-%1-*.rollback*").arg(QCoreApplication::applicationPid())}),
        QStringList());
#ifndef Q_OS_WIN
    // Made for the copy, and gone with it; on Windows the tests share it.
    QVERIFY(!QFileInfo::exists(RollbackCopy::defaultFolder()));
#endif
}

// Where no copy can be kept (the state folder's place is taken by a file),
// nothing is written, and the message names the folder.
void RollbackCopyTest::rewriteInPlaceIsRefusedWithoutACopy()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows the state folder is the profile's, which the tests running at once share");
#endif
    const QString folder = RollbackCopy::defaultFolder();
    // Only the parent is made. The folder's own place is then taken by a plain file, so no folder
    // can be created there.
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QVERIFY(TestFiles::writeRaw(folder, "not a folder"));
    const QString record = pathOf(QStringLiteral("r.txt"));
    QVERIFY(TestFiles::writeRaw(record, oldRecord));
    std::error_code error;
    std::filesystem::create_hard_link(
        QFile::encodeName(record).toStdString(),
        QFile::encodeName(pathOf(QStringLiteral("link.txt"))).toStdString(), error);
    if (error) {
        QSKIP("this file system takes no hard links");
    }
    const RecordFile::WriteResult written = RecordFile::replace(record, newRecord);
    QVERIFY(!written.ok());
    // The message shows the path with the platform's own separators, so the expected one is
    // converted in the same way.
    QVERIFY2(written.error.contains(QDir::toNativeSeparators(folder)), qPrintable(written.error));
    QVERIFY2(written.error.contains(QStringLiteral("何も書き込んでいません")),
             qPrintable(written.error));
    QVERIFY(TestFiles::readRaw(record) == oldRecord);
    // Clears the place for the tests that follow, and succeeds only if the refused rewrite left
    // the file where it was.
    QVERIFY(QFile::remove(folder));
}

QTEST_GUILESS_MAIN(RollbackCopyTest)
#include "tst_rollbackcopy.moc"
