// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Cp932.h"
#include "FileOpening.h"
#include "PipesAndSockets.h"
#include "RecordFile.h"
#include "TemporaryNames.h"
#include "TestDisks.h"
#include "TestFiles.h"
#include "TestSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Saves, extends and reads record files through RecordFile on a real disk and compares both the
// bytes in the file and the result returned. A function ending in _data fills a table, and the
// test it is named for runs once per row, with a new folder made by init and dropped by cleanup.
// Failures have to come back as a message that names the file and the reason. Tests that need
// links, devices, mounts or another user skip where the system does not provide them. The later
// tests pass a callback that runs between the look at the file and the write, to change the folder
// at that moment or to decline.
Q_DECLARE_METATYPE(FileOpening::Failure)

// The record file on a real disk, each test in a fresh temporary folder.
class RecordFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void readsBackWhatWasWritten_data();
    void readsBackWhatWasWritten();
    void readsInvalidBytesWithoutFailing();
    void readFailuresNameFileAndReason_data();
    void readFailuresNameFileAndReason();
    void refusesFilesOverTheLimit();
    void writesNothingTheReaderWouldRefuse_data();
    void writesNothingTheReaderWouldRefuse();
    void filesThatWouldWaitAreRefusedAtOnce_data();
    void filesThatWouldWaitAreRefusedAtOnce();

    void replaceDiscardsTheOldContent();
    void legalNamesSaveEveryTime_data();
    void legalNamesSaveEveryTime();
    void replaceKeepsLinksOwnerAndPermissions_data();
    void replaceKeepsLinksOwnerAndPermissions();
    void writeFailuresNameFileAndReason_data();
    void writeFailuresNameFileAndReason();
    void replaceWritesDevicesDirectly();
    void replaceKeepsGroupAttributesAndAccessLists();
    void temporaryFilesOfEndedSavesAreRemoved_data();
    void temporaryFilesOfEndedSavesAreRemoved();
    void aRunningSavesTemporaryFileStays();

    void appendCreatesAMissingFile();
    void appendAddsAtTheEnd();

    void pipesAndSocketsAreRefusedWithoutWaiting_data();
    void pipesAndSocketsAreRefusedWithoutWaiting();
    void namesWithControlCharactersAreRefused_data();
    void namesWithControlCharactersAreRefused();
    void hugeNamesGetAShortMessage_data();
    void hugeNamesGetAShortMessage();
    void fullDiskLeavesTheFileAsItWas_data();
    void fullDiskLeavesTheFileAsItWas();
    void blockDevicesAreRefused_data();
    void blockDevicesAreRefused();
    void characterDevicesAreRefused_data();
    void characterDevicesAreRefused();

    void writesGoToTheFileThatWasChecked_data();
    void writesGoToTheFileThatWasChecked();
    void linksLeadToTheirTarget_data();
    void linksLeadToTheirTarget();
    void nothingChangesWhenTheWriteIsDeclined_data();
    void nothingChangesWhenTheWriteIsDeclined();
    void identityFollowsTheFile_data();
    void identityFollowsTheFile();

private:
    TestStateFolder m_state;
    // Valid only between init and cleanup, as m_dir is null outside them. The functions that fill
    // the tables run before init and cannot use it.
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<TestFolder> m_dir;
};

// Runs before every row. If the folder cannot be made, the check fails here and the row's body is
// not run.
void RecordFileTest::init()
{
    m_dir = std::make_unique<TestFolder>();
    QVERIFY(m_dir->isValid());
}

void RecordFileTest::cleanup()
{
    m_dir.reset();
}

void RecordFileTest::readsBackWhatWasWritten_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty file") << QString();
    QTest::newRow("summary and experimenter lines") << QStringLiteral(
        "\"試行数　3 的中数　2 偶然で出る率　50.000% 超能力度　2.00 記録　oo○xo×xx○ "
        "コメント　\"\r\n氏名　鈴木一  生年月日　    2026/12/20日  9時05分07秒時\r\n");
    // Line breaks have to come back as they were written. A file opened in text mode could turn
    // \r\n into \n and change a record by merely reading it.
    QTest::newRow("line breaks of every kind") << QStringLiteral("a\r\nb\nc\rd\r\n");
    QTest::newRow("half-width katakana and symbols") << QStringLiteral("ｱｲｳ ～－＼∥ ①髙 \\~");
}

void RecordFileTest::readsBackWhatWasWritten()
{
    QFETCH(QString, text);
    const QString path = pathOf(QStringLiteral("record.txt"));
    const Cp932::Encoded encoded = Cp932::encode(text);
    // A character outside the code page would be stored as a question mark, and the comparison of
    // the texts would then fail for a reason that has nothing to do with the file.
    QVERIFY(encoded.unmappable.isEmpty());

    const RecordFile::WriteResult written = RecordFile::replace(path, encoded.bytes);
    QVERIFY2(written.ok(), qPrintable(written.error));
    // The raw bytes are compared before the file is read back, so a mistake in writing cannot be
    // cancelled by the matching one in reading.
    QCOMPARE(TestFiles::readRaw(path), encoded.bytes);

    const RecordFile::ReadResult read = RecordFile::read(path);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.text, text);
    QVERIFY(read.error.isEmpty());
}

// Traced through the bytes: 22 is the quotation mark, ff starts nothing and becomes U+FFFD, 81
// cannot be followed by 20 and is replaced alone, 20 stays a space, 8e8e is 試, and 82 at the end
// lacks its second byte.
void RecordFileTest::readsInvalidBytesWithoutFailing()
{
    const QString path = pathOf(QStringLiteral("broken.txt"));
    QVERIFY(TestFiles::writeRaw(path, QByteArray::fromHex("22ff81208e8e82")));

    const RecordFile::ReadResult read = RecordFile::read(path);
    QVERIFY(read.ok);
    QCOMPARE(read.text, QStringLiteral("\"\uFFFD\uFFFD 試\uFFFD"));
}

void RecordFileTest::readFailuresNameFileAndReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // A column of this type works because Failure is declared as a metatype at the top.
    QTest::addColumn<FileOpening::Failure>("failure");

    QTest::newRow("missing file") << QStringLiteral("missing.txt")
                                  << QStringLiteral("ファイルがありません")
                                  << FileOpening::Failure::Missing;
    // The reason is shorter here because the message names the missing folder and not the file. As
    // data, both are the same Missing.
    QTest::newRow("missing folder")
        << QStringLiteral("nowhere/record.txt") << QStringLiteral("がありません")
        << FileOpening::Failure::Missing;
    QTest::newRow("folder") << QStringLiteral("folder")
                            << QStringLiteral("同じ名前のフォルダがあります")
                            << FileOpening::Failure::Folder;
    QTest::newRow("link loop") << QStringLiteral("loop-a") << QStringLiteral("輪になって")
                               << FileOpening::Failure::Loop;
    // The loop lies in the folder part of the path, so it is met before the file name is looked up
    // at all.
    QTest::newRow("folder through a link loop")
        << QStringLiteral("loop-a/record.txt") << QStringLiteral("輪になって")
        << FileOpening::Failure::Loop;
}

namespace {

// Two links that lead to each other; false where the system makes none.
bool makeLinkLoop(const QString& folder)
{
    // The targets are relative, so each is looked up in the folder of its own link. The first link
    // leads nowhere until the second is made. The last check rules out systems where QFile::link
    // succeeds but makes an ordinary shortcut file.
    return QFile::link(QStringLiteral("loop-b"), folder + QStringLiteral("/loop-a")) &&
           QFile::link(QStringLiteral("loop-a"), folder + QStringLiteral("/loop-b")) &&
           QFileInfo(folder + QStringLiteral("/loop-a")).isSymLink();
}

} // namespace

void RecordFileTest::readFailuresNameFileAndReason()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    if (name.startsWith(QLatin1String("loop")) && !makeLinkLoop(m_dir->path())) {
        QSKIP("this system makes no symbolic links here");
    }
    const QString path = pathOf(name);

    const RecordFile::ReadResult read = RecordFile::read(path);
    QVERIFY(!read.ok);
    QVERIFY(read.text.isEmpty());
    QVERIFY2(read.error.contains(QDir::toNativeSeparators(path)), qPrintable(read.error));
    QVERIFY2(read.error.contains(reason), qPrintable(read.error));
    // The same reason as data, for a caller that names the file itself.
    QFETCH(FileOpening::Failure, failure);
    QCOMPARE(read.reason.failure, failure);
    QVERIFY2(read.reason.text.contains(reason), qPrintable(read.reason.text));
    // The reason alone must not carry the path, or a caller that names the file itself would name
    // it twice. The full message is checked to hold the path and to end with this same reason.
    QVERIFY(!read.reason.text.contains(QDir::toNativeSeparators(path)));
    QVERIFY(read.error.endsWith(read.reason.text));
}

void RecordFileTest::refusesFilesOverTheLimit()
{
    const QString path = pathOf(QStringLiteral("huge.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sparse: no disk space is used for the hole.
        QVERIFY(file.resize(RecordFile::maxReadBytes + 1));
    }
    // The file is exactly one byte over the limit and was closed at the end of the block above, so
    // its full size is visible to the reader.
    const RecordFile::ReadResult read = RecordFile::read(path);
    QVERIFY(!read.ok);
    QVERIFY(read.text.isEmpty());
    QVERIFY2(read.error.contains(QStringLiteral("大きすぎます")), qPrintable(read.error));
}

void RecordFileTest::writesNothingTheReaderWouldRefuse_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<qint64>("oldSize");
    QTest::addColumn<qint64>("newSize");

    // A negative old size counts back from the limit. The first row replaces 20 bytes with the
    // limit plus 1; the second starts 3 bytes below the limit and appends 6, ending 3 bytes above
    // it.
    QTest::newRow("replace with one byte too many") << false << qint64(20) << qint64(1);
    QTest::newRow("append one line past the limit") << true << qint64(-3) << qint64(6);
}

// A comment of 100 MB made a record that the reader then refused.
void RecordFileTest::writesNothingTheReaderWouldRefuse()
{
    QFETCH(bool, append);
    QFETCH(qint64, oldSize);
    QFETCH(qint64, newSize);
    const QString path = pathOf(QStringLiteral("record.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sparse where it is near the limit: no disk space is used for the hole.
        QVERIFY(file.resize(oldSize < 0 ? RecordFile::maxReadBytes + oldSize : oldSize));
    }
    const qint64 sizeBefore = QFileInfo(path).size();
    // An append gets only the few new bytes, so neither the old file nor the addition is too large
    // alone; it is their sum that has to be checked.
    const QByteArray bytes(append ? newSize : RecordFile::maxReadBytes + newSize, 'o');

    const RecordFile::WriteResult written =
        append ? RecordFile::append(path, bytes) : RecordFile::replace(path, bytes);
    QVERIFY(!written.ok());
    QVERIFY2(written.error.contains(QStringLiteral("64 MB を超え")), qPrintable(written.error));
    QVERIFY2(written.error.contains(QStringLiteral("コメント")), qPrintable(written.error));
    // The old size must be unchanged, which shows that the refusal came before any byte was added
    // or cut off.
    QCOMPARE(QFileInfo(path).size(), sizeBefore);
    // Hidden files are listed as well, because a temporary file's name begins with a dot.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("record.txt")});
}

void RecordFileTest::filesThatWouldWaitAreRefusedAtOnce_data()
{
    QTest::addColumn<QString>("path");

    // A regular file whose reads wait for the kernel's next message; root
    // may read it.
    QTest::newRow("kernel log") << QStringLiteral("/proc/kmsg");
    // A device: each open makes a new terminal that nobody writes to.
    QTest::newRow("pseudo terminal") << QStringLiteral("/dev/ptmx");
}

// A read that waits would stop the window that asked: the file is refused
// with a message instead.
void RecordFileTest::filesThatWouldWaitAreRefusedAtOnce()
{
    QFETCH(QString, path);
#ifdef Q_OS_WIN
    // Wine would read its host's own file, which a Windows program never meets.
    QSKIP("a POSIX system's file");
#endif
    // Whether this process may open the file is tried first. Without the permission, the read
    // would fail with a different message than the one expected.
    if (!QFile(path).open(QIODevice::ReadOnly)) {
        QSKIP("this system does not let this process read it");
    }
    // On a thread of its own, so that a read that waits fails the test
    // instead of hanging it.
    struct Outcome
    {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<RecordFile::ReadResult> read;
    };
    // Shared between the test and the thread. If the test gives up after its time limit, the
    // detached thread may still be reading and must find the mutex and the result alive, so the
    // lambda holds its own copies of the pointer and the path.
    const auto outcome = std::make_shared<Outcome>();
    std::thread([outcome, path] {
        // The read happens before the mutex is taken. If it ran under the lock, the test could not
        // wake from its timed wait until the read had ended, and a read that waits would hang the
        // test after all.
        RecordFile::ReadResult read = RecordFile::read(path);
        const std::lock_guard<std::mutex> lock(outcome->mutex);
        outcome->read = std::move(read);
        outcome->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(outcome->mutex);
    // The condition is tested before waiting as well as after each wake-up, so a result that
    // arrived earlier is not missed and a wake-up without one does not end the wait. Afterwards
    // the lock is held again, and the result can be read below.
    QVERIFY2(outcome->done.wait_for(lock, std::chrono::seconds(20),
                                    [&outcome] { return outcome->read.has_value(); }),
             "the read waited");
    QVERIFY(!outcome->read->ok);
    QVERIFY2(outcome->read->error.contains(QStringLiteral("「%1」").arg(path)),
             qPrintable(outcome->read->error));
    QVERIFY2(outcome->read->error.contains(QStringLiteral("今は読めません")),
             qPrintable(outcome->read->error));
}

// "記録する" pressed twice: the second summary line replaces the first and
// the experimenter lines written in between.
void RecordFileTest::replaceDiscardsTheOldContent()
{
    const QString path = pathOf(QStringLiteral("record.txt"));
    QVERIFY(RecordFile::replace(path, QByteArray("first line\r\n")).ok());
    // The append between the two saves makes the old file longer than the new content, so old
    // bytes left over at the end would show.
    QVERIFY(RecordFile::append(path, QByteArray("experimenter\r\n")).ok());
    QVERIFY(RecordFile::replace(path, QByteArray("second\r\n")).ok());
    QCOMPARE(TestFiles::readRaw(path), QByteArray("second\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("record.txt")});
}

void RecordFileTest::legalNamesSaveEveryTime_data()
{
    QTest::addColumn<QString>("name");

    // The temporary file's name is the record file's plus sixteen bytes.
    QTest::newRow("239 bytes, room for the temporary name") << QString(239, QLatin1Char('r'));
    // The limit for one name is 255 bytes. 239 + 16 just fits, while 240 + 16 = 256 does not, so
    // from this row on the save has to succeed without a temporary name built from the whole file
    // name.
    QTest::newRow("240 bytes, no room for it") << QString(240, QLatin1Char('r'));
    QTest::newRow("250 bytes") << QString(250, QLatin1Char('r'));
    QTest::newRow("255 bytes, the longest name") << QString(255, QLatin1Char('r'));
    // The character takes 3 bytes in UTF-8, so 83 of them are 249 bytes, and 265 with the
    // temporary part. Counted in characters the name would look short enough.
    QTest::newRow("83 kanji, 249 bytes") << QString(83, QChar(0x8A18));
}

// "記録する" twice with "次" after each, as an experiment that is saved again.
void RecordFileTest::legalNamesSaveEveryTime()
{
    QFETCH(QString, name);
    // Windows counts a name's length in UTF-16 code units, the Linux file
    // system beneath wine in bytes.
    if (TestSystem::underWine() && name.size() + TemporaryNames::extraLength <= 255 &&
        name.toUtf8().size() + TemporaryNames::extraLength > 255) {
        // With the kanji row the two measures part: 83 + 16 = 99 code units are fine for Windows,
        // but the 265 bytes are too many for the file system that really holds the file.
        QSKIP("under wine the temporary file's name is too long for the Linux file system "
              "beneath, though not for Windows'");
    }
    const QString path = pathOf(name);
    const QByteArray experimenter("experimenter\r\n");
    // The first round creates the file and the second finds one with a summary and an experimenter
    // line. Both ways have to work for a long name, and the append after each has to reach the
    // file just saved.
    for (const QByteArray& summary : {QByteArray("first summary\r\n"), QByteArray("second\r\n")}) {
        const RecordFile::WriteResult written = RecordFile::replace(path, summary);
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(TestFiles::readRaw(path), summary);
        const RecordFile::WriteResult appended = RecordFile::append(path, experimenter);
        QVERIFY2(appended.ok(), qPrintable(appended.error));
        QCOMPARE(TestFiles::readRaw(path), summary + experimenter);
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{name});
}

void RecordFileTest::replaceKeepsLinksOwnerAndPermissions_data()
{
    QTest::addColumn<QString>("setup");

    QTest::newRow("plain file") << QStringLiteral("plain");
    QTest::newRow("hard-linked file") << QStringLiteral("hard link");
    QTest::newRow("another user's file") << QStringLiteral("another user");
}

void RecordFileTest::replaceKeepsLinksOwnerAndPermissions()
{
    QFETCH(QString, setup);
    const QString path = pathOf(QStringLiteral("record.txt"));
    const QString link = pathOf(QStringLiteral("link.txt"));
    // The old content is longer than the new. A save that writes into the existing file has to cut
    // it off, or the rest of the old summary would follow the new line.
    QVERIFY(TestFiles::writeRaw(path, QByteArray("a longer old summary\r\nexperimenter\r\n")));
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    // The "user" bits are this process's access, not the file's mode.
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    // The user bits are masked out because they depend on who is asking: once the file belongs to
    // another user they can differ although the mode on disk is the same.
    const QFile::Permissions kept = QFileInfo(path).permissions() & ~userBits;
#ifndef Q_OS_WIN
    // Windows has only the read-only attribute, which every bit shows.
    QCOMPARE(kept, permissions);
#endif
    if (setup == QLatin1String("hard link")) {
        std::error_code error;
        // A hard link is a second name for the same file. Renaming a new file over one of the
        // names would leave the other with the old content, so this setup demands a write in
        // place.
        std::filesystem::create_hard_link(QFile::encodeName(path).toStdString(),
                                          QFile::encodeName(link).toStdString(), error);
        QVERIFY2(!error, error.message().c_str());
    } else if (setup == QLatin1String("another user")) {
        // This process has just made the file, so an owner other than 0 means that it does not run
        // as root.
        if (QFileInfo(path).ownerId() != 0) {
            QSKIP("only root can give a file to another user");
        }
        QProcess chown;
        chown.start(QStringLiteral("chown"), {QStringLiteral("nobody:nogroup"), path});
        QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
    }
    // Owner and group are noted after the setup, so in the row with another user they are that
    // user's and not this process's.
    const QFileInfo before(path);
    const uint owner = before.ownerId();
    const uint group = before.groupId();

    const RecordFile::WriteResult written = RecordFile::replace(path, QByteArray("new\r\n"));
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(TestFiles::readRaw(path), QByteArray("new\r\n"));
    const QFileInfo after(path);
    QCOMPARE(after.permissions() & ~userBits, kept);
    QCOMPARE(after.ownerId(), owner);
    QCOMPARE(after.groupId(), group);
    if (setup == QLatin1String("hard link")) {
        // The other name must show the new content too, which proves that the two names still
        // belong to one file.
        QCOMPARE(TestFiles::readRaw(link), QByteArray("new\r\n"));
    }
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(),
             setup == QLatin1String("hard link") ? 2 : 1);
}

void RecordFileTest::writeFailuresNameFileAndReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("reason");

    // The table is filled before init makes the folder of a row, so <tmp> holds its place in path
    // and reason, and the test puts the real folder in.
    const QString missingFolder = QStringLiteral("<tmp>/nowhere/record.txt");
    QTest::newRow("replace in a missing folder")
        << missingFolder << false << QStringLiteral("フォルダ「<tmp>/nowhere」がありません");
    QTest::newRow("append in a missing folder")
        << missingFolder << true << QStringLiteral("フォルダ「<tmp>/nowhere」がありません");
    QTest::newRow("replace a folder") << QStringLiteral("<tmp>/folder") << false
                                      << QStringLiteral("同じ名前のフォルダがあります");
    QTest::newRow("append to a folder")
        << QStringLiteral("<tmp>/folder") << true << QStringLiteral("同じ名前のフォルダがあります");
    QTest::newRow("replace below a file") << QStringLiteral("<tmp>/plain/record.txt") << false
                                          << QStringLiteral("はフォルダではありません");
    // /dev/full fails every write as a full disk does.
    QTest::newRow("replace on a full disk")
        << QStringLiteral("/dev/full") << false << QStringLiteral("ディスクがいっぱい");
    QTest::newRow("append on a full disk")
        << QStringLiteral("/dev/full") << true << QStringLiteral("ディスクがいっぱい");
    QTest::newRow("replace through a link loop")
        << QStringLiteral("<tmp>/loop-a") << false << QStringLiteral("輪になって");
    QTest::newRow("append through a link loop")
        << QStringLiteral("<tmp>/loop-a") << true << QStringLiteral("輪になって");
    // With no name the message still has its brackets, with nothing between them, as the check for
    // the quoted path shows.
    QTest::newRow("replace with no name")
        << QString() << false << QStringLiteral("ファイル名が入っていません");
    QTest::newRow("append with no name")
        << QString() << true << QStringLiteral("ファイル名が入っていません");
}

void RecordFileTest::writeFailuresNameFileAndReason()
{
    QFETCH(QString, path);
    QFETCH(bool, append);
    QFETCH(QString, reason);
    if (path.startsWith(QLatin1String("/dev/")) && !QFile::exists(path)) {
        QSKIP("this system has no such device");
    }
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(TestFiles::writeRaw(pathOf(QStringLiteral("plain")), QByteArray("x")));
    // The links are made only for the rows that use them, so a system without symbolic links still
    // runs the others.
    if (path.contains(QLatin1String("loop")) && !makeLinkLoop(m_dir->path())) {
        QSKIP("this system makes no symbolic links here");
    }
    path.replace(QLatin1String("<tmp>"), m_dir->path());
    // The folder is put into the reason first and the separators are changed afterwards, because
    // the message shows its paths in the system's own form.
    reason = QDir::toNativeSeparators(reason.replace(QLatin1String("<tmp>"), m_dir->path()));

    const QByteArray line("line\r\n");
    const RecordFile::WriteResult written =
        append ? RecordFile::append(path, line) : RecordFile::replace(path, line);
    QVERIFY(!written.ok());
    QVERIFY2(written.error.contains(QStringLiteral("「%1」").arg(QDir::toNativeSeparators(path))),
             qPrintable(written.error));
    QVERIFY2(written.error.contains(reason), qPrintable(written.error));
    // Failed is told apart from Declined, which a save reports when its callback says no; ok() is
    // false for both.
    QCOMPARE(written.status, RecordFile::WriteStatus::Failed);
    QVERIFY2(written.reason.text.contains(reason), qPrintable(written.reason.text));
    QVERIFY(written.error.endsWith(written.reason.text));
}

// A device cannot be renamed over, so it is written in place.
void RecordFileTest::replaceWritesDevicesDirectly()
{
    if (!QFile::exists(QStringLiteral("/dev/null"))) {
        QSKIP("this system has no /dev/null");
    }
    const RecordFile::WriteResult written =
        RecordFile::replace(QStringLiteral("/dev/null"), QByteArray("line\r\n"));
    QVERIFY2(written.ok(), qPrintable(written.error));
    // Appending takes its own way through the code, so it is tried on the device as well.
    QVERIFY(RecordFile::append(QStringLiteral("/dev/null"), QByteArray("line\r\n")).ok());
}

namespace {

// What a program prints for the file, or "<failed>".
QString outputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that is not installed does not start, so waiting for it fails at once and it ends
    // up here too. After 30 seconds a program still running counts as failed.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return QStringLiteral("<failed>");
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A program that succeeds without printing anything gives an empty text, which differs from the
// failure marker and therefore counts as success.
bool succeeds(const QString& program, const QStringList& arguments)
{
    return outputOf(program, arguments) != QLatin1String("<failed>");
}

} // namespace

// A class folder shared through a group: the other teachers' access lies in
// the record's group, its access list and its attributes, which a new file
// in its place would not have.
void RecordFileTest::replaceKeepsGroupAttributesAndAccessLists()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX groups, access lists and extended attributes");
#else
    const QString mountPoint = pathOf(QStringLiteral("disk"));
    const SmallDisk disk(mountPoint, SmallDisk::Kind::Ext4, 16384);
    // The file system is made for this test because access lists and extended attributes depend on
    // how the disk beneath the temporary folder is set up.
    if (!disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    const QString path = mountPoint + QStringLiteral("/record.txt");
    QVERIFY(TestFiles::writeRaw(path, QByteArray("\"old\"\r\n")));
    QVERIFY(succeeds(QStringLiteral("chgrp"), {QStringLiteral("users"), path}));
    QVERIFY(succeeds(QStringLiteral("setfacl"),
                     {QStringLiteral("-m"), QStringLiteral("u:nobody:rw,g:users:rw"), path}));
    QVERIFY(
        succeeds(QStringLiteral("setfattr"), {QStringLiteral("-n"), QStringLiteral("user.class"),
                                              QStringLiteral("-v"), QStringLiteral("3A"), path}));
    // The pattern - matches attributes of every namespace. By default getfattr shows only those
    // starting with user., and the access list, kept under system., would be left out of the
    // comparison.
    const QStringList dump = {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("-"),
                              QStringLiteral("--absolute-names"), path};
    const QString attributes = outputOf(QStringLiteral("getfattr"), dump);
    // These two checks come before the save. Without them, a getfattr that failed both times would
    // give the same text before and after, and the comparison would pass with nothing compared.
    QVERIFY2(attributes.contains(QStringLiteral("user.class")), qPrintable(attributes));
    QVERIFY2(attributes.contains(QStringLiteral("system.posix_acl_access")),
             qPrintable(attributes));
    const QString acl = outputOf(QStringLiteral("getfacl"), {QStringLiteral("-p"), path});
    const uint group = QFileInfo(path).groupId();
    const QFile::Permissions permissions = QFileInfo(path).permissions();

    // The group, the permissions, the attributes and the access list were all noted above, after
    // the setup and before this save, and each has to be the same afterwards.
    const RecordFile::WriteResult written = RecordFile::replace(path, QByteArray("\"new\"\r\n"));
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(TestFiles::readRaw(path), QByteArray("\"new\"\r\n"));
    QCOMPARE(QFileInfo(path).groupId(), group);
    QCOMPARE(QFileInfo(path).permissions(), permissions);
    QCOMPARE(outputOf(QStringLiteral("getfattr"), dump), attributes);
    QCOMPARE(outputOf(QStringLiteral("getfacl"), {QStringLiteral("-p"), path}), acl);
#endif
}

void RecordFileTest::temporaryFilesOfEndedSavesAreRemoved_data()
{
    QTest::addColumn<bool>("append");

    QTest::newRow("記録する") << false;
    QTest::newRow("次") << true;
}

// A save killed in the middle leaves its temporary file; the next save into
// the folder removes it, but none that a running save holds, and nothing
// else.
void RecordFileTest::temporaryFilesOfEndedSavesAreRemoved()
{
    QFETCH(bool, append);
    const QString path = pathOf(QStringLiteral("record.txt"));
    QVERIFY(TestFiles::writeRaw(path, QByteArray("\"ours\"\r\n")));
    // The left-behind file belongs to another record than the one saved below, so clearing up has
    // to look at the whole folder and not just at this record's own names.
    const QString abandoned = pathOf(TemporaryNames::forName(QStringLiteral("sato.txt")));
    // A save may also be killed before it has written a byte, so an empty temporary file has to go
    // as well.
    const QString empty = pathOf(TemporaryNames::forName(QStringLiteral("record.txt")));
    const QString held = pathOf(TemporaryNames::forName(QStringLiteral("ito.txt")));
    // One real temporary file that is in use, and three names that only resemble one: an editor's
    // swap file, one without the leading dot, and one whose ending has five characters instead of
    // six.
    const QStringList kept = {
        held,
        pathOf(QStringLiteral(".record.txt.swp")),
        pathOf(QStringLiteral("record.txt.esp-tmp-abc123")),
        pathOf(QStringLiteral(".record.txt.esp-tmp-abc12")),
    };
    QVERIFY(TestFiles::writeRaw(abandoned, QByteArray("\"sato\"\r\n")));
    QVERIFY(TestFiles::writeRaw(empty, QByteArray()));
    for (const QString& file : kept) {
        QVERIFY(TestFiles::writeRaw(file, QByteArray("x")));
    }
    // Windows keeps one a little while, as one of a save about to rename it.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // The held file is made just as old as the abandoned ones. Its age therefore cannot be what
    // saves it, only the mark that it is in use.
    for (const QString& file : {abandoned, empty, held}) {
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite) &&
                touched.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // The mark has to last through the save below, so the file stays open until the checks are
    // done.
    QFile holder(held);
    QVERIFY(holder.open(QIODevice::ReadWrite));
    QVERIFY(FileOpening::markInUse(holder));

    const QByteArray line("line\r\n");
    const RecordFile::WriteResult written =
        append ? RecordFile::append(path, line) : RecordFile::replace(path, line);
    QVERIFY2(written.ok(), qPrintable(written.error));
    QVERIFY(!QFileInfo::exists(abandoned));
    QVERIFY(!QFileInfo::exists(empty));
    // The look-alikes are somebody's files, so a pattern matched too loosely would lose data here.
    for (const QString& file : kept) {
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    }
    holder.close();
}

// The name a save's temporary file has while it is written, and another
// save's clearing up meanwhile.
void RecordFileTest::aRunningSavesTemporaryFileStays()
{
    const QString path = pathOf(QStringLiteral("record.txt"));
    QVERIFY(TestFiles::writeRaw(path, QByteArray("\"old\"\r\n")));
    // This test goes one level below RecordFile. The location is opened once so that it knows the
    // existing file, and the handle is closed before the file is replaced.
    FileOpening::Location location(path);
    QFile opened;
    QVERIFY(location.open(opened, FileOpening::Mode::WriteExisting).ok);
    opened.close();
    QStringList seen;
    QStringList after;
    const FileOpening::Replacement replaced =
        location.replaceThroughTemporary([&](QFileDevice& file) {
            const QDir folder(m_dir->path());
            const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
            seen = folder.entryList(filters);
            FileOpening::removeAbandonedTemporaries(m_dir->path());
            after = folder.entryList(filters);
            // The line is 5 characters and a two-byte line break, 7 bytes in all. A short write
            // returns false and so reports the content as incomplete.
            return file.write("\"new\"\r\n") == 7;
        });
    QVERIFY(replaced.ok);
    QCOMPARE(seen.size(), 2);
    // Two names were seen, the record and the temporary file. With the record's taken out, the
    // temporary one is left in first place whatever the order of the list.
    seen.removeOne(QStringLiteral("record.txt"));
    QVERIFY2(TemporaryNames::isTemporary(seen.value(0)), qPrintable(seen.value(0)));
    QVERIFY2(seen.value(0).startsWith(QStringLiteral(".record.txt.esp-tmp-")),
             qPrintable(seen.value(0)));
    // Still two after the clearing up: the temporary file of a save in progress was not taken for
    // an abandoned one.
    QCOMPARE(after.size(), 2);
    QCOMPARE(TestFiles::readRaw(path), QByteArray("\"new\"\r\n"));
    // After the rename the temporary name is gone, checked with hidden files included.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("record.txt")});
}

void RecordFileTest::appendCreatesAMissingFile()
{
    const QString path = pathOf(QStringLiteral("new.txt"));
    // No replace comes first: an append to a name that is not there makes the file and is not an
    // error.
    const RecordFile::WriteResult written = RecordFile::append(path, QByteArray("line\r\n"));
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(TestFiles::readRaw(path), QByteArray("line\r\n"));
}

void RecordFileTest::appendAddsAtTheEnd()
{
    const QString path = pathOf(QStringLiteral("record.txt"));
    QVERIFY(TestFiles::writeRaw(path, QByteArray("summary\r\n")));
    QVERIFY(RecordFile::append(path, QByteArray("one\r\n")).ok());
    QVERIFY(RecordFile::append(path, QByteArray("two\r\n")).ok());
    QCOMPARE(TestFiles::readRaw(path), QByteArray("summary\r\none\r\ntwo\r\n"));
}

void RecordFileTest::pipesAndSocketsAreRefusedWithoutWaiting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operation");

    for (const char* kind : {"pipe", "socket"}) {
        for (const char* operation : {"read", "replace", "append"}) {
            QTest::addRow("%s, %s", operation, kind)
                << QString::fromLatin1(kind) << QString::fromLatin1(operation);
        }
    }
}

// A named pipe without a partner: a plain open would wait for one for good.
void RecordFileTest::pipesAndSocketsAreRefusedWithoutWaiting()
{
    QFETCH(QString, kind);
    QFETCH(QString, operation);
    const QString path = pathOf(QStringLiteral("special"));
    // A socket cannot be opened like a file at all, while a pipe opens but may wait, so the two
    // reach the refusal in different ways and both are tried.
    if (!(kind == QLatin1String("pipe") ? PipesAndSockets::makeFifo(path)
                                        : PipesAndSockets::makeSocket(path))) {
        QSKIP("this system cannot make one");
    }
    QString error;
    {
        // It has to exist before the operation starts and is asked right after it. A refusal that
        // came only because the pipe got a partner would carry the right message and still be
        // wrong, and this tells the two apart.
        const PipeRescue rescue(path);
        if (operation == QLatin1String("read")) {
            const RecordFile::ReadResult read = RecordFile::read(path);
            QVERIFY(!read.ok);
            error = read.error;
        } else {
            const QByteArray line("line\r\n");
            const RecordFile::WriteResult written = operation == QLatin1String("append")
                                                        ? RecordFile::append(path, line)
                                                        : RecordFile::replace(path, line);
            QVERIFY(!written.ok());
            error = written.error;
        }
        QVERIFY2(!rescue.rescued(), "the open waited for the pipe's partner");
    }
    QVERIFY2(error.contains(QStringLiteral("「%1」").arg(path)), qPrintable(error));
    QVERIFY2(
        error.contains(QStringLiteral("名前付きパイプかソケットで、記録ファイルには使えません")),
        qPrintable(error));
    // Still what it was, not replaced by a regular file.
    QVERIFY(QFileInfo::exists(path));
    // isFile is true only for regular files, so a replace that renamed a new file over the pipe or
    // socket would be caught although the name still exists.
    QVERIFY(!QFileInfo(path).isFile());
}

void RecordFileTest::namesWithControlCharactersAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("line feed") << QStringLiteral("record\n.txt")
                               << QStringLiteral("recordU+000A.txt");
    // Each character is shown by itself, so a two-character line break becomes two code points in
    // a row.
    QTest::newRow("carriage return and line feed")
        << QStringLiteral("record.txt\r\n") << QStringLiteral("record.txtU+000DU+000A");
    QTest::newRow("tab") << QStringLiteral("record\t.txt") << QStringLiteral("recordU+0009.txt");
    QTest::newRow("delete") << QStringLiteral("record\x7f.txt")
                            << QStringLiteral("recordU+007F.txt");
    // U+0085, like U+2028 below, lies outside the ASCII control range but can break a line when
    // shown, so a check for codes under 0x20 would not be enough.
    QTest::newRow("next line") << QStringLiteral("record\u0085.txt")
                               << QStringLiteral("recordU+0085.txt");
    QTest::newRow("line separator")
        << QStringLiteral("record\u2028.txt") << QStringLiteral("recordU+2028.txt");
}

// Pasted with the name, such characters would make a file that could hardly
// be told apart from the intended one.
void RecordFileTest::namesWithControlCharactersAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const QString path = pathOf(name);
    // Both operations are tried on the same path, and neither may make the file, or the second
    // would meet an existing one and the folder would not be empty at the end.
    for (const bool append : {false, true}) {
        const RecordFile::WriteResult written =
            append ? RecordFile::append(path, QByteArray("line\r\n"))
                   : RecordFile::replace(path, QByteArray("line\r\n"));
        QVERIFY(!written.ok());
        QVERIFY2(written.error.contains(QStringLiteral("制御文字")), qPrintable(written.error));
        // The name's characters show as code points: the message keeps its
        // own two lines.
        QVERIFY2(written.error.contains(QDir::toNativeSeparators(pathOf(shown))),
                 qPrintable(written.error));
        // The message has one line break of its own. A line feed from the name, shown as it is,
        // would raise the count to two.
        QCOMPARE(written.error.count(QLatin1Char('\n')), 1);
    }
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void RecordFileTest::hugeNamesGetAShortMessage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("length");

    for (const char* operation : {"read", "replace", "append"}) {
        // Both lengths are far above 255 bytes for a name; the larger one also shows that the
        // message does not grow with the name.
        for (const int length : {100'000, 1'000'000}) {
            QTest::addRow("%s, %d characters", operation, length)
                << QString::fromLatin1(operation) << length;
        }
    }
}

// A name pasted by mistake, far past what the file system takes.
void RecordFileTest::hugeNamesGetAShortMessage()
{
    QFETCH(QString, operation);
    QFETCH(int, length);
    // Different text at both ends, so that the checks can tell which parts of the name the message
    // kept.
    const QString name =
        QStringLiteral("start") + QString(length, QChar(0x8A18)) + QStringLiteral("end.txt");
    const QString path = pathOf(name);
    QString error;
    if (operation == QLatin1String("read")) {
        error = RecordFile::read(path).error;
    } else {
        const RecordFile::WriteResult written = operation == QLatin1String("append")
                                                    ? RecordFile::append(path, QByteArray("x"))
                                                    : RecordFile::replace(path, QByteArray("x"));
        QVERIFY(!written.ok());
        error = written.error;
    }
    QVERIFY2(error.contains(QStringLiteral("ファイル名が長すぎます")), qPrintable(error));
    // Both ends of the name, its middle elided.
    QVERIFY2(error.contains(QDir::toNativeSeparators(m_dir->path())), qPrintable(error));
    // Two of the repeated characters on either side of the ellipsis show that the cut lies inside
    // the long middle and not at its border.
    QVERIFY2(error.contains(QStringLiteral("記記…記記")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("end.txt」")), qPrintable(error));
    // The limit covers the whole message with the folder's path, for a name of up to a million
    // characters.
    QVERIFY2(error.size() < 300, qPrintable(error));
}

namespace {

// A record of about `kilobytes` KB as the program writes one: a summary line
// with a long running record, then experimenter lines.
QByteArray recordOf(int kilobytes)
{
    const QString head =
        QStringLiteral("\"試行数　9999 的中数　5000 偶然で出る率　50.000% 超能力度　2.00 記録　");
    const QString experimenter =
        QStringLiteral("氏名　鈴木一  生年月日　    2026/12/20日  9時05分07秒時\r\n");
    // Each triplet is two ASCII letters and one double-byte mark, 4 bytes in code page 932, and
    // 200 bytes are left for the head and the closing lines. For 4 KB that is (4096 - 200) / 4 =
    // 974 triplets, or 3896 bytes, and the rest brings the record just under 4096.
    const qsizetype triplets = (qsizetype(kilobytes) * 1024 - 200) / 4;
    QString text = head;
    // Reserved in UTF-16 code units, not bytes: a triplet is 3 units in the string though it
    // becomes 4 bytes in the file.
    text.reserve(head.size() + triplets * 3 + 200);
    for (qsizetype i = 0; i < triplets; ++i) {
        text += (i % 3 == 0) ? QStringLiteral("xo×") : QStringLiteral("oo○");
    }
    text += QStringLiteral(" コメント　\"\r\n") + experimenter + experimenter;
    return Cp932::encode(text).bytes;
}

} // namespace

void RecordFileTest::fullDiskLeavesTheFileAsItWas_data()
{
    QTest::addColumn<bool>("ext2");
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<int>("oldKilobytes");
    QTest::addColumn<int>("newKilobytes");
    QTest::addColumn<QString>("reason");

    // The new size is 0 because an append does not use it: it writes a single experimenter line
    // instead of a whole record.
    QTest::newRow("append") << false << true << false << 4 << 0
                            << QStringLiteral("ファイルは元のままです");
    QTest::newRow("replace through a temporary file")
        << false << false << false << 4 << 6 << QStringLiteral("元のファイルは変わっていません");
    // A read-only folder takes no temporary file: the record is rewritten in
    // place, its blocks reused, and the new content needs more than are free.
    // Told before a byte is written, where the space is set aside first.
    QTest::newRow("replace in place, space set aside first")
        << false << false << true << 130 << 140 << QStringLiteral("ディスクがいっぱいです（");
    // Ext2 cannot set space aside for a file in advance, so here the shortage shows only while the
    // old blocks are being overwritten. The old record must nevertheless be complete afterwards.
    QTest::newRow("replace in place where no space can be set aside")
        << true << false << true << 130 << 140 << QStringLiteral("元のファイルは変わっていません");
}

// The disk fills up in the middle of the write: the old file's last block
// takes the first bytes, the next block cannot be had.
void RecordFileTest::fullDiskLeavesTheFileAsItWas()
{
    QFETCH(bool, ext2);
    QFETCH(bool, append);
    QFETCH(bool, readOnlyFolder);
    QFETCH(int, oldKilobytes);
    QFETCH(int, newKilobytes);
    QFETCH(QString, reason);
    const QString mountPoint = pathOf(QStringLiteral("small disk"));
    SmallDisk disk(mountPoint, ext2 ? SmallDisk::Kind::Ext2 : SmallDisk::Kind::Tmpfs, 512);
    if (!disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    const QString folder = mountPoint + QStringLiteral("/class");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/record.txt");
    const QByteArray old = recordOf(oldKilobytes);
    // The record is written before the folder is closed to new files and before the disk is
    // filled, since neither would leave room for it later.
    QVERIFY(TestFiles::writeRaw(path, old));
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (readOnlyFolder) {
        // Held until the end of the test, so that the second save, with space free again, also has
        // to write in place.
        readOnly = std::make_unique<ReadOnlyFolder>(folder);
        // Root may make files in a read-only folder, and the save would then use a temporary file
        // instead of the way this row is about.
        if (!readOnly->ok()) {
            QSKIP("this system lets this user make files in any folder");
        }
    }
    // The filler lies beside the class folder and not in it, so it can be made although that
    // folder is read-only, and it does not appear in the folder's list at the end.
    const QString filler = mountPoint + QStringLiteral("/filler");
    QVERIFY(SmallDisk::fill(filler));
    const QByteArray bytes =
        append ? QByteArray("氏名　Yamada 生年月日　 2026/12/20日\r\n") : recordOf(newKilobytes);

    // One lambda for both attempts, so the second differs from the first only in the space that is
    // free.
    const auto write = [&] {
        return append ? RecordFile::append(path, bytes) : RecordFile::replace(path, bytes);
    };
    const RecordFile::WriteResult failed = write();
    QVERIFY(!failed.ok());
    QVERIFY2(failed.error.contains(QStringLiteral("ディスクがいっぱい")), qPrintable(failed.error));
    QVERIFY2(failed.error.contains(reason), qPrintable(failed.error));
    if (!append) {
        QVERIFY2(failed.error.contains(QStringLiteral("元のファイルは変わっていません")),
                 qPrintable(failed.error));
    }
    // Compared byte for byte: part of the line at the end, or a record half overwritten, would be
    // a difference even if the size were right.
    QVERIFY(TestFiles::readRaw(path) == old);

    // Space freed, the same press saves the line once.
    QVERIFY(QFile::remove(filler));
    const RecordFile::WriteResult written = write();
    QVERIFY2(written.ok(), qPrintable(written.error));
    // After an append the old record is followed by the line exactly once, so nothing of the
    // failed attempt was left for the retry to double.
    QVERIFY(TestFiles::readRaw(path) == (append ? old + bytes : bytes));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("record.txt")});
}

void RecordFileTest::blockDevicesAreRefused_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("ownNode");

    for (const char* operation : {"read", "replace", "append"}) {
        QTest::addRow("%s, the loop device", operation) << QString::fromLatin1(operation) << false;
        // The second form has an ordinary path in the record's folder, so a refusal that went by
        // names under /dev would miss it.
        QTest::addRow("%s, a node made in the folder", operation)
            << QString::fromLatin1(operation) << true;
    }
}

// Root may open a disk; its first bytes are not a record's to overwrite.
void RecordFileTest::blockDevicesAreRefused()
{
    QFETCH(QString, operation);
    QFETCH(bool, ownNode);
    const LoopDevice loop(64);
    if (!loop.ok()) {
        QSKIP("this system gives this user no loop device");
    }
    QString path = loop.device();
    if (ownNode) {
        path = pathOf(QStringLiteral("disk"));
        QVERIFY(loop.makeNode(path));
    }
    // The image is the file behind the loop device, so a byte written to the device would change
    // it. It is read before the operation and compared afterwards.
    const QByteArray before = TestFiles::readRaw(loop.image());

    QString error;
    if (operation == QLatin1String("read")) {
        const RecordFile::ReadResult read = RecordFile::read(path);
        QVERIFY(!read.ok);
        QVERIFY(read.text.isEmpty());
        error = read.error;
    } else {
        const QByteArray line("line\r\n");
        const RecordFile::WriteResult written = operation == QLatin1String("append")
                                                    ? RecordFile::append(path, line)
                                                    : RecordFile::replace(path, line);
        QVERIFY(!written.ok());
        error = written.error;
    }
    QVERIFY2(error.contains(QStringLiteral("「%1」").arg(path)), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("ブロックデバイス")), qPrintable(error));
    QVERIFY(TestFiles::readRaw(loop.image()) == before);
    // A replace must not have renamed a regular file over the device's node either.
    QVERIFY(!QFileInfo(path).isFile());
}

void RecordFileTest::characterDevicesAreRefused_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("ownNode");
    QTest::addColumn<bool>("refused");

    for (const char* operation : {"replace", "append"}) {
        QTest::addRow("%s, /dev/zero", operation) << QStringLiteral("/dev/zero") << false << true;
        QTest::addRow("%s, /dev/urandom", operation)
            << QStringLiteral("/dev/urandom") << false << true;
        QTest::addRow("%s, a node of /dev/zero in the folder", operation)
            << QStringLiteral("/dev/zero") << true << true;
        // The same device under another path is accepted, so the decision goes by what the node is
        // and not by where it lies.
        QTest::addRow("%s, a node of /dev/null in the folder", operation)
            << QStringLiteral("/dev/null") << true << false;
    }
}

// Root writes to any device; a terminal, a printer port or a watchdog that
// an open sets off is no record file. /dev/null and /dev/full, wherever
// their nodes are, only take the bytes.
void RecordFileTest::characterDevicesAreRefused()
{
    QFETCH(QString, device);
    QFETCH(bool, ownNode);
    QFETCH(bool, refused);
    // The table has no column for the operation; it is taken from the row's name, so every name
    // has to start with replace or append.
    const bool append = QByteArray(QTest::currentDataTag()).startsWith("append");
    if (!QFile::exists(device)) {
        QSKIP("this system has no such device");
    }
    QString path = device;
    if (ownNode) {
        path = pathOf(QStringLiteral("device"));
        // stat prints a device's major and minor number in hexadecimal, while mknod is given
        // decimal ones here, so they are converted: a major number printed as a would be passed on
        // as 10.
        const QString numbers =
            outputOf(QStringLiteral("stat"), {QStringLiteral("--format=%t %T"), device});
        const QStringList parts = numbers.trimmed().split(QLatin1Char(' '));
        // If stat failed, its output is the single word <failed>, which does not split into two
        // parts, so the row is skipped and no node is made from it.
        if (parts.size() != 2 ||
            !succeeds(QStringLiteral("mknod"),
                      {path, QStringLiteral("c"), QString::number(parts[0].toUInt(nullptr, 16)),
                       QString::number(parts[1].toUInt(nullptr, 16))})) {
            QSKIP("only root makes device nodes");
        }
    }

    const QByteArray line("line\r\n");
    const RecordFile::WriteResult written =
        append ? RecordFile::append(path, line) : RecordFile::replace(path, line);
    if (!refused) {
        QVERIFY2(written.ok(), qPrintable(written.error));
        return;
    }
    QVERIFY(!written.ok());
    QVERIFY2(written.error.contains(QStringLiteral("「%1」").arg(path)), qPrintable(written.error));
    QVERIFY2(
        written.error.contains(QStringLiteral("デバイスファイルで、記録ファイルには使えません")),
        qPrintable(written.error));
    // The node must still be there and still be a device, neither removed nor replaced by a file
    // with the line in it.
    QVERIFY(QFileInfo::exists(path) && !QFileInfo(path).isFile());
}

void RecordFileTest::writesGoToTheFileThatWasChecked_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("saved");
    // Where the line must be found afterwards, or empty text.
    QTest::addColumn<QString>("holder");

    // The finished temporary file is renamed over the name. That replaces the link that was put
    // there and does not follow it, so the record ends up as a regular file under its own name.
    QTest::newRow("replace a file, through a temporary file")
        << false << QStringLiteral("plain") << true << QStringLiteral("record.txt");
    // Here the file already opened is written. The record's name has become a link to the other
    // file by then, so the line is looked for under the second name, which still leads to the file
    // that was checked.
    QTest::newRow("replace a hard-linked file, in place")
        << false << QStringLiteral("hard link") << true << QStringLiteral("other name.txt");
    QTest::newRow("replace where there was no file")
        << false << QStringLiteral("none") << true << QStringLiteral("record.txt");
    // The save succeeds, but the rename took away the only name of the file it wrote to, so there
    // is no place left to look for the line.
    QTest::newRow("append to a file") << true << QStringLiteral("plain") << true << QString();
    QTest::newRow("append to a hard-linked file")
        << true << QStringLiteral("hard link") << true << QStringLiteral("other name.txt");
    // There was no file to hold on to, and at the moment of making one the name is already a link.
    // Following it would append to someone else's file, so this is the one row that has to fail.
    QTest::newRow("append where there was no file")
        << true << QStringLiteral("none") << false << QString();
}

// Someone who may write to the folder renames a link to another file over
// the record's name after the save has looked at it and before it writes.
void RecordFileTest::writesGoToTheFileThatWasChecked()
{
#ifdef Q_OS_WIN
    QSKIP("on Windows a user cannot put a link over a name: a symbolic link takes a privilege, "
          "and QFile::link makes a shortcut file");
#endif
    QFETCH(bool, append);
    QFETCH(QString, setup);
    QFETCH(bool, saved);
    QFETCH(QString, holder);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("home")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("shared")));
    // Stands for a file that the person saving may write but the person with access to the shared
    // folder may not. Its bytes must be the same at the end of every row.
    const QString victim = pathOf(QStringLiteral("home/.bashrc"));
    const QByteArray victimBytes("alias ls='ls --color'\n");
    QVERIFY(TestFiles::writeRaw(victim, victimBytes));
    const QString path = pathOf(QStringLiteral("shared/record.txt"));
    const QByteArray old("\"old summary\"\r\n");
    if (setup != QLatin1String("none")) {
        QVERIFY(TestFiles::writeRaw(path, old));
    }
    if (setup == QLatin1String("hard link")) {
        std::error_code error;
        std::filesystem::create_hard_link(
            QFile::encodeName(path).toStdString(),
            QFile::encodeName(pathOf(QStringLiteral("shared/other name.txt"))).toStdString(),
            error);
        QVERIFY2(!error, error.message().c_str());
    }
    const QString link = pathOf(QStringLiteral("shared/swap"));
    QVERIFY(QFile::link(victim, link));

    bool swapped = false;
    // Called after the save has looked at the path and before it writes, so the exchange falls
    // exactly between the two. It returns true to let the save go on.
    const RecordFile::BeforeWriting swap = [&](const RecordFile::Found&) {
        std::error_code error;
        // This rename replaces an existing file in one step, which QFile::rename refuses to do. In
        // the rows without a file it simply gives the link the record's name.
        std::filesystem::rename(QFile::encodeName(link).toStdString(),
                                QFile::encodeName(path).toStdString(), error);
        swapped = !error;
        return true;
    };
    const QByteArray line("\"new line\"\r\n");
    const RecordFile::WriteResult written =
        append ? RecordFile::append(path, line, swap) : RecordFile::replace(path, line, swap);
    // Without this check, a rename that failed would leave an ordinary save, and the row would
    // pass without testing anything.
    QVERIFY(swapped);

    QVERIFY(TestFiles::readRaw(victim) == victimBytes);
    QCOMPARE(written.ok(), saved);
    if (!saved) {
        QVERIFY2(written.error.contains(QStringLiteral("リンク")), qPrintable(written.error));
    }
    if (!holder.isEmpty()) {
        const QString holderPath = pathOf(QStringLiteral("shared/") + holder);
        // The name has to be the file itself. If it were the link, reading it would show the
        // content of the file it leads to.
        QVERIFY(!QFileInfo(holderPath).isSymLink());
        QVERIFY(TestFiles::readRaw(holderPath) == (append ? old + line : line));
    }
}

void RecordFileTest::linksLeadToTheirTarget_data()
{
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<bool>("chain");
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("absolute link") << QStringLiteral("<tmp>/records/target.txt") << false << true;
    // A relative target counts from the link's folder, here links, and not from the current
    // folder. Taken from the wrong one, the path would lead elsewhere or nowhere.
    QTest::newRow("relative link") << QStringLiteral("../records/target.txt") << false << true;
    QTest::newRow("link to a link") << QStringLiteral("<tmp>/records/target.txt") << true << true;
    // The link leads nowhere at first. The replace has to make the file at the target's place
    // instead of putting a regular file over the link.
    QTest::newRow("link to a file not made yet")
        << QStringLiteral("../records/target.txt") << false << false;
}

// A link the user names is followed once, to the file it leads to: that file
// is written and the link stays.
void RecordFileTest::linksLeadToTheirTarget()
{
#ifdef Q_OS_WIN
    QSKIP("MinGW's std::filesystem makes no symbolic links, and making one takes a privilege "
          "on Windows");
#endif
    QFETCH(QString, linkTo);
    QFETCH(bool, chain);
    QFETCH(bool, targetExists);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("records")));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("links")));
    const QString target = pathOf(QStringLiteral("records/target.txt"));
    if (targetExists) {
        QVERIFY(TestFiles::writeRaw(target, QByteArray("old\r\n")));
    }
    linkTo.replace(QLatin1String("<tmp>"), m_dir->path());
    const QString path = pathOf(QStringLiteral("links/record.txt"));
    // In a chain the named link leads to first.txt, and that leads to the target. Otherwise both
    // variables are the same path, and there is just one link.
    const QString first = chain ? pathOf(QStringLiteral("links/first.txt")) : path;
    const std::string firstName = QFile::encodeName(first).toStdString();
    std::error_code error;
    std::filesystem::create_symlink(QFile::encodeName(linkTo).toStdString(), firstName, error);
    QVERIFY2(!error, error.message().c_str());
    if (chain) {
        std::filesystem::create_symlink("first.txt", QFile::encodeName(path).toStdString(), error);
        QVERIFY2(!error, error.message().c_str());
    }

    const RecordFile::WriteResult replaced = RecordFile::replace(path, QByteArray("summary\r\n"));
    QVERIFY2(replaced.ok(), qPrintable(replaced.error));
    const RecordFile::WriteResult appended = RecordFile::append(path, QByteArray("next\r\n"));
    QVERIFY2(appended.ok(), qPrintable(appended.error));

    // Both operations reached the same file: the replace took away the old content, and the append
    // added to what the replace had written.
    QVERIFY(TestFiles::readRaw(target) == QByteArray("summary\r\nnext\r\n"));
    QVERIFY(QFileInfo(path).isSymLink());
    QVERIFY(QFileInfo(first).isSymLink());
    QCOMPARE(QDir(pathOf(QStringLiteral("records"))).entryList(QDir::Files),
             QStringList{QStringLiteral("target.txt")});
    // The replace has to report the file as it is after the save. If it gave the identity of the
    // old file that a temporary one took the place of, the append right after it would seem to
    // meet a stranger's file.
    QCOMPARE(replaced.identity, appended.identity);
}

void RecordFileTest::nothingChangesWhenTheWriteIsDeclined_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("existingFile");

    for (const bool append : {false, true}) {
        const char* operation = append ? "append" : "replace";
        QTest::addRow("%s, a file", operation) << append << QStringLiteral("file") << true;
        QTest::addRow("%s, no file", operation) << append << QStringLiteral("none") << false;
        // A device has no content that a save could destroy, so it is not reported as an existing
        // file, though there is something at the path.
        QTest::addRow("%s, a character device", operation)
            << append << QStringLiteral("/dev/null") << false;
    }
}

// The save asks first where a file's content would be lost; going back must
// leave everything as it was, nothing made.
void RecordFileTest::nothingChangesWhenTheWriteIsDeclined()
{
    QFETCH(bool, append);
    QFETCH(QString, setup);
    QFETCH(bool, existingFile);
    QString path = pathOf(QStringLiteral("record.txt"));
    const QByteArray old("\"another pupil's summary\"\r\n");
    if (setup == QLatin1String("file")) {
        QVERIFY(TestFiles::writeRaw(path, old));
    } else if (setup.startsWith(QLatin1Char('/'))) {
        if (!QFile::exists(setup)) {
            QSKIP("this system has no such device");
        }
        path = setup;
    }

    std::optional<RecordFile::Found> found;
    // Keeps what the save reports about the path and then says no. An optional is used so that a
    // callback that was not called at all can be told from one that found no file.
    const RecordFile::BeforeWriting goBack = [&](const RecordFile::Found& what) {
        found = what;
        return false;
    };
    const QByteArray line("line\r\n");
    const RecordFile::WriteResult written =
        append ? RecordFile::append(path, line, goBack) : RecordFile::replace(path, line, goBack);

    QVERIFY(found.has_value());
    QCOMPARE(found->existingFile, existingFile);
    QVERIFY(!written.ok());
    QCOMPARE(written.status, RecordFile::WriteStatus::Declined);
    // Going back is not a failure: ok() is false because nothing was saved, but there is no
    // message to show.
    QVERIFY(written.error.isEmpty());
    // In the row without a file the list has to be empty, so the record may not be created before
    // the question is answered.
    const QStringList expected =
        setup == QLatin1String("file") ? QStringList{QStringLiteral("record.txt")} : QStringList();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), expected);
    if (setup == QLatin1String("file")) {
        QVERIFY(TestFiles::readRaw(path) == old);
    }
}

void RecordFileTest::identityFollowsTheFile_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::addColumn<bool>("same");

    QTest::newRow("the same name") << QStringLiteral("record.txt") << true;
    QTest::newRow("with ./") << QStringLiteral("./record.txt") << true;
    // The folder sub has to exist for this, as the system looks it up before it goes back through
    // the two dots.
    QTest::newRow("through a folder and ..") << QStringLiteral("sub/../record.txt") << true;
    QTest::newRow("a doubled slash") << QStringLiteral("sub//../record.txt") << true;
    QTest::newRow("a symbolic link") << QStringLiteral("link.txt") << true;
    QTest::newRow("a hard link") << QStringLiteral("hard.txt") << true;
    // The content is the same byte for byte, so an identity taken from the bytes or the size would
    // wrongly match.
    QTest::newRow("another file with the same bytes") << QStringLiteral("copy.txt") << false;
}

// "This run wrote that file" must hold whatever spelling reaches it.
void RecordFileTest::identityFollowsTheFile()
{
    QFETCH(QString, spelling);
    QFETCH(bool, same);
#ifdef Q_OS_WIN
    if (spelling == QLatin1String("link.txt")) {
        QSKIP("a symbolic link takes a privilege on Windows; QFile::link makes a shortcut file");
    }
#endif
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    const QString path = pathOf(QStringLiteral("record.txt"));
    const QByteArray line("summary\r\n");
    // The record is saved before the links to it are made, so its identity is that of the file
    // they lead to and no later save can change it.
    const RecordFile::WriteResult written = RecordFile::replace(path, line);
    QVERIFY2(written.ok(), qPrintable(written.error));
    QVERIFY(written.identity.known);
    QVERIFY(QFile::link(path, pathOf(QStringLiteral("link.txt"))));
    std::error_code error;
    std::filesystem::create_hard_link(
        QFile::encodeName(path).toStdString(),
        QFile::encodeName(pathOf(QStringLiteral("hard.txt"))).toStdString(), error);
    QVERIFY2(!error, error.message().c_str());
    QVERIFY(TestFiles::writeRaw(pathOf(QStringLiteral("copy.txt")), line));

    FileOpening::Identity seen;
    // A declined append is used just to look: the callback receives the identity of whatever the
    // spelling leads to, and returning false keeps the file from being changed.
    const RecordFile::WriteResult declined =
        RecordFile::append(pathOf(spelling), QByteArray("x"), [&](const RecordFile::Found& found) {
            seen = found.identity;
            return false;
        });
    QCOMPARE(declined.status, RecordFile::WriteStatus::Declined);
    // An identity that could not be determined must not pass as a different file, or the row with
    // the copy would succeed without a real comparison.
    QVERIFY(seen.known);
    QCOMPARE(seen == written.identity, same);
}

QTEST_GUILESS_MAIN(RecordFileTest)
#include "tst_recordfile.moc"
