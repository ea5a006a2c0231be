// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordSaving.h"

#include "FileOpening.h"
#include "TestDisks.h"
#include "TestFiles.h"
#include "WrittenFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <filesystem>
#include <vector>

// What the user is told about a save, and when a save asks first.
class RecordSavingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so a row starts in a folder of its own and finds nothing that an earlier row saved.
    void init();
    void cleanup();

    void unstorableCharactersAreListedReadably();
    void longListOfUnstorableCharactersSaysHowManyMore_data();
    void longListOfUnstorableCharactersSaysHowManyMore();
    void refusedNameSaysHowToTryAgain_data();
    void refusedNameSaysHowToTryAgain();

    void asksOnlyAboutFilesThisRunDidNotWrite_data();
    void asksOnlyAboutFilesThisRunDidNotWrite();
    void reusedInodeIsAnotherFile_data();
    void reusedInodeIsAnotherFile();
    void failedSaveLeavesTheRunsFileItsOwn_data();
    void failedSaveLeavesTheRunsFileItsOwn();
    void goingBackWritesNothing_data();
    void goingBackWritesNothing();
    void questionNamesTheFileAndWhatWouldHappen_data();
    void questionNamesTheFileAndWhatWouldHappen();

private:
    // A plain member, so it lives as long as the test object and spans all rows, unlike m_dir,
    // which init() makes anew.
    TestStateFolder m_state;
    // Dereferences m_dir, so it may be called only between init() and cleanup(). The name is
    // joined as it stands: "./record.txt" and "sub/../record.txt" keep their dots, which some rows
    // rely on.
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<TestFolder> m_dir;
};

namespace {

// Lets one test body cover both ways of saving. The flag comes from the row's "experimenter"
// column: false goes to saveSummary, true to appendExperimenter. The rest is passed through alike,
// so `written` gathers what either of them wrote.
RecordSaving::Outcome save(bool experimenter, const QString& path, const QString& line,
                           WrittenFiles& written, const RecordSaving::GoOnQuestion& goOn)
{
    return experimenter ? RecordSaving::appendExperimenter(path, line, written, goOn)
                        : RecordSaving::saveSummary(path, line, written, goOn);
}

// For saves that must not ask: counts the questions and goes back.
struct Questions
{
    int asked = 0;
    // With false, a question that nobody expected makes the save go back, so a later check of
    // saved() fails as well as the count.
    bool answer = false;
    // The lambda holds `this`, so the Questions object must outlive the callback and stay where it
    // is. In return, `answer` is read when the question is asked: a test may change it between two
    // saves, as asksOnlyAboutFilesThisRunDidNotWrite() does.
    RecordSaving::GoOnQuestion question()
    {
        return [this] {
            ++asked;
            return answer;
        };
    }
};

// Asks FileOpening for the file's number instead of calling stat here. An inode number means
// something only within one file system, so compare results only for files on the same disk, as
// reusedInodeIsAnotherFile() does.
quint64 inodeOf(const QString& path)
{
    QFile file;
    FileOpening::Location location(path);
    return location.open(file, FileOpening::Mode::Read).identity.file;
}

// A hard link is a second name for the same inode, while a symbolic link is a file of its own that
// holds a path; the rows need both. Taking an error_code makes a refusal come back as false
// instead of as an exception, so that the caller can choose between skipping and failing.
bool link(const QString& target, const QString& name, bool hard)
{
    std::error_code error;
    const std::string from = QFile::encodeName(target).toStdString();
    const std::string to = QFile::encodeName(name).toStdString();
    if (hard) {
        std::filesystem::create_hard_link(from, to, error);
    } else {
        std::filesystem::create_symlink(from, to, error);
    }
    return !error;
}

} // namespace

void RecordSavingTest::init()
{
    // If the folder cannot be made, the check below fails and Qt Test does not run the row's body,
    // so the tests themselves can use m_dir unchecked.
    m_dir = std::make_unique<TestFolder>();
    QVERIFY(m_dir->isValid());
}

void RecordSavingTest::cleanup()
{
    // Runs after a failed row too, since a failed QVERIFY merely returns from the test function.
    m_dir.reset();
}

// Shown raw, a direction-changing character would turn the rest of the
// message around, and an invisible one would be an empty pair of brackets.
void RecordSavingTest::unstorableCharactersAreListedReadably()
{
    const QString path = pathOf(QStringLiteral("record.txt"));
    WrittenFiles written;
    Questions questions;

    const RecordSaving::Outcome outcome =
        RecordSaving::saveSummary(path, QStringLiteral("a\u202Eb\U0001F600c\u200Bd\u202E\r\n"),
                                  written, questions.question());
    // Characters that cannot be stored do not make the save fail: it succeeds with a notice, and
    // message() then returns that notice. A refused name is the opposite case, with a failure and
    // an empty notice.
    QVERIFY(outcome.saved());
    QVERIFY(outcome.failure.isEmpty());
    const QString message = outcome.notice;
    QCOMPARE(outcome.message(), message);
    // The list is the message's last line, in order of first appearance. U+202E stands twice in
    // the text but is listed once; it and U+200B are given as code points, while the emoji, which
    // can be seen, is shown as itself.
    QVERIFY2(message.endsWith(QStringLiteral("\n「U+202E」「\U0001F600」「U+200B」")),
             qPrintable(message));
    QVERIFY(!message.contains(QChar(0x202E)));
    // One question mark for each character, not for each UTF-16 unit: the emoji is a surrogate
    // pair, yet leaves a single "?" between b and c.
    QCOMPARE(TestFiles::readRaw(path), QByteArray("a?b?c?d?\r\n"));
    QCOMPARE(questions.asked, 0);
}

void RecordSavingTest::longListOfUnstorableCharactersSaysHowManyMore_data()
{
    QTest::addColumn<int>("distinct");
    QTest::addColumn<QString>("more");

    // The rows are built from the program's own limit, so they stay on both sides of it when it
    // changes. The remainder is the number of distinct characters less the limit: nothing at the
    // limit itself, 1 just past it.
    const int listed = static_cast<int>(RecordSaving::listedUnstorable);
    QTest::newRow("one") << 1 << QString();
    QTest::newRow("as many as are listed") << listed << QString();
    QTest::newRow("one more than are listed") << listed + 1 << QStringLiteral("ほか 1 文字");
    QTest::newRow("every Hangul syllable")
        << 11172 << QStringLiteral("ほか %1 文字").arg(11172 - listed);
    QTest::newRow("54,000") << 54000 << QStringLiteral("ほか %1 文字").arg(54000 - listed);
}

void RecordSavingTest::longListOfUnstorableCharactersSaysHowManyMore()
{
    QFETCH(int, distinct);
    QFETCH(QString, more);
    const QString path = pathOf(QStringLiteral("record.txt"));
    WrittenFiles written;
    Questions questions;

    // Hangul syllables, then ideographs beyond the BMP; code page 932 holds
    // none of them. Each comes twice, but counts once.
    std::vector<char32_t> codePoints;
    for (int i = 0; i < distinct; ++i) {
        // The Hangul syllables run from U+AC00 (i = 0) to U+D7A3 (i = 11171), and i = 11172 gives
        // U+20000. The largest row ends at i = 53999, which is U+2A74B. All are distinct, so
        // `distinct` is exactly the number that the notice has to account for.
        codePoints.push_back(i < 11172 ? 0xAC00 + i : 0x20000 + (i - 11172));
    }
    const QString unstorable =
        QString::fromUcs4(codePoints.data(), static_cast<qsizetype>(codePoints.size()));
    const RecordSaving::Outcome outcome = RecordSaving::saveSummary(
        path, unstorable + unstorable + QStringLiteral("\r\n"), written, questions.question());
    QVERIFY(outcome.saved());
    // Takes what follows the last line break. Without a line break lastIndexOf() gives -1, and the
    // whole notice is taken.
    const QString list = outcome.notice.mid(outcome.notice.lastIndexOf(u'\n') + 1);
    // Each listed character has one opening bracket, so counting brackets counts entries, capped
    // at the limit.
    QCOMPARE(list.count(QStringLiteral("「")),
             std::min(distinct, int(RecordSaving::listedUnstorable)));
    QVERIFY2(list.startsWith(QStringLiteral("「가」")), qPrintable(list));
    if (more.isEmpty()) {
        QVERIFY2(list.endsWith(QStringLiteral("」")), qPrintable(list));
    } else {
        QVERIFY2(list.endsWith(QStringLiteral("」") + more), qPrintable(list));
    }
    // The text holds the characters twice, each stored as one "?", plus CR LF: 1 distinct
    // character gives 4 bytes and 54000 give 108002. Characters outside the BMP would break this
    // sum if they left two marks each.
    QCOMPARE(TestFiles::readRaw(path).size(), 2 * distinct + 2);
}

void RecordSavingTest::refusedNameSaysHowToTryAgain_data()
{
    // The advice names the button that the user pressed, which differs between the two ways of
    // saving; the wrong button's name would send the user to the other one.
    QTest::addColumn<bool>("experimenter");
    QTest::addColumn<QString>("button");

    QTest::newRow("記録する") << false << QStringLiteral("もう一度「記録する」を押して下さい");
    QTest::newRow("次") << true << QStringLiteral("もう一度「次」を押して下さい");
}

void RecordSavingTest::refusedNameSaysHowToTryAgain()
{
    QFETCH(bool, experimenter);
    QFETCH(QString, button);
    // The line break is part of the file name, as a careless paste would leave it. The name is
    // expected to be refused for it, and the message to show it as U+000A instead of breaking the
    // line there.
    const QString path = pathOf(QStringLiteral("pasted\nrecord.txt"));
    WrittenFiles written;
    Questions questions;

    const RecordSaving::Outcome outcome =
        save(experimenter, path, QStringLiteral("line\r\n"), written, questions.question());
    QVERIFY(!outcome.saved());
    QCOMPARE(outcome.result, RecordSaving::Result::Failed);
    QVERIFY(outcome.notice.isEmpty());
    const QString message = outcome.failure;
    QCOMPARE(outcome.message(), message);
    QVERIFY2(message.contains(QStringLiteral("pastedU+000Arecord.txt」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("制御文字")), qPrintable(message));
    QVERIFY2(message.contains(button), qPrintable(message));
    // The reason as data: without the file's name or the way to try again.
    QVERIFY2(outcome.reason.text.contains(QStringLiteral("制御文字")),
             qPrintable(outcome.reason.text));
    QVERIFY(!outcome.reason.text.contains(QStringLiteral("pasted")));
    QVERIFY(!outcome.reason.text.contains(button));
    // The refusal has to come before anything is created, so the folder is still empty.
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void RecordSavingTest::asksOnlyAboutFilesThisRunDidNotWrite_data()
{
    QTest::addColumn<bool>("experimenter");
    QTest::addColumn<QString>("setup");
    // The name the save is made under; "<tmp>" is the test's folder.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asked");

    // Kept as plain strings in a table because every row runs for both ways of saving: 13 rows
    // become 26. `setup` selects what happens to record.txt beforehand, and `name` is the path
    // then saved to, which may reach the same file by another route.
    const struct
    {
        const char* tag;
        const char* setup;
        const char* name;
        bool asked;
    } rows[] = {
        {"no file yet", "none", "record.txt", false},
        {"another run's record", "foreign", "record.txt", true},
        {"another run's empty file", "foreign empty", "record.txt", true},
        {"saved by this run", "saved", "record.txt", false},
        {"saved by this run, named with ./", "saved", "./record.txt", false},
        {"saved by this run, named through ..", "saved", "sub/../record.txt", false},
        {"saved by this run, through a link", "saved", "link.txt", false},
        {"saved by this run, under a hard link", "saved", "hard.txt", false},
        {"saved by this run, then replaced by another program", "saved then replaced", "record.txt",
         true},
        {"saved by this run, then written by another program", "saved then overwritten",
         "record.txt", true},
        {"saved by this run, then rewritten with its old size and time", "saved then retimed",
         "record.txt", true},
        {"a link to another run's record", "foreign", "link.txt", true},
        {"a character device", "none", "/dev/null", false},
    };
    for (const bool experimenter : {false, true}) {
        for (const auto& row : rows) {
            QTest::addRow("%s, %s", experimenter ? "次" : "記録する", row.tag)
                << experimenter << QString::fromLatin1(row.setup) << QString::fromLatin1(row.name)
                << row.asked;
        }
    }
}

void RecordSavingTest::asksOnlyAboutFilesThisRunDidNotWrite()
{
    QFETCH(bool, experimenter);
    QFETCH(QString, setup);
    QFETCH(QString, name);
    QFETCH(bool, asked);
    // Needed for the "sub/../record.txt" row: on Unix such a path resolves only if "sub" exists.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    const QString record = pathOf(QStringLiteral("record.txt"));
    WrittenFiles written;
    Questions questions;
    // Written past RecordSaving, so `written` knows nothing of the file and it counts as another
    // run's. The prefix test covers "foreign empty" too, which gets no bytes: even an empty file
    // that the run did not write calls for a question.
    if (setup.startsWith(QLatin1String("foreign"))) {
        QVERIFY(TestFiles::writeRaw(record, setup == QLatin1String("foreign")
                                                ? QByteArray("\"another pupil\"\r\n")
                                                : QByteArray()));
    } else if (setup.startsWith(QLatin1String("saved"))) {
        // This is what enters the file in `written`. The name is still free here, so nothing is
        // asked although `answer` is false.
        QVERIFY(RecordSaving::saveSummary(record, QStringLiteral("\"ours\"\r\n"), written,
                                          questions.question())
                    .saved());
        const std::string recordName = QFile::encodeName(record).toStdString();
        if (setup == QLatin1String("saved then replaced")) {
            const QString other = pathOf(QStringLiteral("other.txt"));
            QVERIFY(TestFiles::writeRaw(other, QByteArray("\"theirs\"\r\n")));
            // The name stays but now leads to a different file, so a check by path alone would
            // take it for the run's own.
            std::filesystem::rename(QFile::encodeName(other).toStdString(), recordName);
        } else if (setup == QLatin1String("saved then overwritten")) {
            QVERIFY(TestFiles::writeRaw(record, QByteArray("\"theirs, longer\"\r\n")));
        } else if (setup == QLatin1String("saved then retimed")) {
            // Only the change time, which no program can set, tells.
            const auto modified = std::filesystem::last_write_time(recordName);
            // These bytes are as many as the run wrote, 8 in both cases, and the modification time
            // is put back afterwards. The order matters, since writing would set that time anew.
            QVERIFY(TestFiles::writeRaw(record, QByteArray("\"them\"\r\n")));
            std::filesystem::last_write_time(recordName, modified);
        }
    }
    // The links are made only after the record has been replaced or rewritten; a hard link made
    // earlier would stay with the old file when another one is renamed over its name.
    if (setup != QLatin1String("none")) {
        const bool linked = link(record, pathOf(QStringLiteral("link.txt")), false);
#ifdef Q_OS_WIN
        // MinGW's std::filesystem makes no symbolic links, and making one
        // takes a privilege on Windows that a pupil's account lacks.
        if (!linked && name == QLatin1String("link.txt")) {
            QSKIP("this system makes no symbolic links here");
        }
#else
        QVERIFY(linked);
#endif
        QVERIFY(link(record, pathOf(QStringLiteral("hard.txt")), true));
    }
    if (setup == QLatin1String("saved")) {
        // A new link changes the file's change time too, so the run asks
        // once more; the state it leaves then is the one it knows.
        questions.answer = true;
        // Done for the plain "saved" setup only. In the "saved then ..." setups another program's
        // change has to stay unknown to the run, and going on here would make that state the one
        // it knows.
        QVERIFY(RecordSaving::saveSummary(record, QStringLiteral("\"ours\"\r\n"), written,
                                          questions.question())
                    .saved());
    }
    if (name.startsWith(QLatin1Char('/')) && !QFile::exists(name)) {
        QSKIP("this system has no such device");
    }
    // An absolute name, as in the device row, is used as it stands; the others are placed in the
    // test's folder.
    const QString path = name.startsWith(QLatin1Char('/')) ? name : pathOf(name);
    // The setup may have asked already, so counting starts afresh. The answer is yes, so that the
    // save goes through whether or not a question is expected, and the count alone tells the rows
    // apart.
    questions.asked = 0;
    questions.answer = true;

    const RecordSaving::Outcome outcome =
        save(experimenter, path, QStringLiteral("line\r\n"), written, questions.question());
    QVERIFY2(outcome.saved(), qPrintable(outcome.failure));
    QCOMPARE(questions.asked, asked ? 1 : 0);

    // Once written, the same file is written again without asking.
    questions.asked = 0;
    // Holds for the rows that asked as well: going on once makes the file the run's own, and the
    // user is not asked again at the next press.
    QVERIFY(save(experimenter, path, QStringLiteral("line\r\n"), written, questions.question())
                .saved());
    QCOMPARE(questions.asked, 0);
}

void RecordSavingTest::reusedInodeIsAnotherFile_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("experimenter");

    // The run's record removed, another pupil's saved under the same name.
    QTest::newRow("記録する, same name") << QStringLiteral("same name") << false;
    // The run saved twice, freeing its first file's inode, which a second
    // copy of the program in the same folder saved another record into.
    QTest::newRow("記録する, second program") << QStringLiteral("second program") << false;
    // The run's record removed, another pupil's saved under another name.
    QTest::newRow("次, other name") << QStringLiteral("other name") << true;
}

// ext4 hands a removed file's inode to the next new file at once: an
// identity the run remembers may already be another pupil's record.
void RecordSavingTest::reusedInodeIsAnotherFile()
{
    QFETCH(QString, scenario);
    QFETCH(bool, experimenter);
    const QString mountPoint = pathOf(QStringLiteral("disk"));
    // A disk of its own makes the test independent of the file system that the temporary folder
    // happens to be on, since not every one reuses inodes at once.
    SmallDisk disk(mountPoint, SmallDisk::Kind::Ext4, 16384);
    if (!disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    const QString ours = mountPoint + QStringLiteral("/ito.txt");
    const QString theirs = mountPoint + QStringLiteral("/sato.txt");
    const QByteArray theirRecord = "\"sato\",1,2,3\r\n";
    WrittenFiles run;
    // Stands for the second program. With one shared WrittenFiles, the record saved to sato.txt
    // would count as this run's own, and no question would be due.
    WrittenFiles otherRun;
    Questions questions;
    QVERIFY(
        RecordSaving::saveSummary(ours, QStringLiteral("\"ito\"\r\n"), run, questions.question())
            .saved());
    // Has to be read while the first file still exists; after the second save or the removal this
    // number is free for someone else's file.
    const quint64 freed = inodeOf(ours);
    QString target;
    if (scenario == QLatin1String("second program")) {
        // Trace: ito.txt starts on inode A. This save puts a new file under the name and frees A,
        // and the next new file, sato.txt, receives A. The run thus remembers a number that now
        // belongs to another record.
        QVERIFY(RecordSaving::saveSummary(ours, QStringLiteral("\"ito\",again\r\n"), run,
                                          questions.question())
                    .saved());
        QVERIFY(RecordSaving::saveSummary(theirs, QString::fromLatin1(theirRecord), otherRun,
                                          questions.question())
                    .saved());
        target = theirs;
    } else {
        QVERIFY(QFile::remove(ours));
        target = scenario == QLatin1String("same name") ? ours : theirs;
        QVERIFY(TestFiles::writeRaw(target, theirRecord));
    }
    QCOMPARE(questions.asked, 0);
    // Confirms that the inode really was reused. Without this the question below could be due
    // simply because the file has a number the run never saw, and the case would prove nothing.
    QCOMPARE(inodeOf(target), freed);

    const RecordSaving::Outcome outcome =
        save(experimenter, target, QStringLiteral("line\r\n"), run, questions.question());
    // `answer` is still false, so the question is answered by going back, and the other pupil's
    // record must be left byte for byte.
    QCOMPARE(questions.asked, 1);
    QCOMPARE(outcome.result, RecordSaving::Result::WentBack);
    QCOMPARE(TestFiles::readRaw(target), theirRecord);
}

void RecordSavingTest::failedSaveLeavesTheRunsFileItsOwn_data()
{
    QTest::addColumn<bool>("experimenter");
    QTest::addColumn<bool>("inPlace");

    // The line crosses into a block the full disk cannot give; the file is
    // cut back to its old length.
    QTest::newRow("次, cut back") << true << false;
    // No temporary file in a read-only folder, and ext2 sets no space aside:
    // the old bytes are put back.
    QTest::newRow("記録する in place, put back") << false << true;
}

// Cutting a file back or putting its bytes back changes its times: the next
// press, once there is room, must not ask as if another program had
// written the file.
void RecordSavingTest::failedSaveLeavesTheRunsFileItsOwn()
{
    QFETCH(bool, experimenter);
    QFETCH(bool, inPlace);
    const QString mountPoint = pathOf(QStringLiteral("disk"));
    SmallDisk disk(mountPoint, inPlace ? SmallDisk::Kind::Ext2 : SmallDisk::Kind::Tmpfs, 512);
    if (!disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    const QString folder = mountPoint + QStringLiteral("/class");
    // The record lives in a folder below the mount point, so that this folder can be made
    // read-only while the filler is still written beside it.
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/record.txt");
    WrittenFiles written;
    Questions questions;
    // A page but for a few bytes; in place, more than the first blocks hold.
    const QString first =
        QString(inPlace ? 130 * 1024 : 4090, QLatin1Char('o')) + QStringLiteral("\r\n");
    QVERIFY(RecordSaving::saveSummary(path, first, written, questions.question()).saved());
    // Declared after `disk`, so it is destroyed first: the folder's read-only state ends before
    // the disk goes away, also when a check returns early.
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (inPlace) {
        readOnly = std::make_unique<ReadOnlyFolder>(folder);
        if (!readOnly->ok()) {
            QSKIP("this system lets this user make files in any folder");
        }
    }
    const QString filler = mountPoint + QStringLiteral("/filler");
    // Comes after the first save, which needs the room, and leaves none for the next one.
    QVERIFY(SmallDisk::fill(filler));
    // The in-place text has to be longer than the old one: 143362 bytes against 133122. A shorter
    // text would fit in the blocks the file already has, and the save would not run out of room.
    const QString line = experimenter
                             ? QStringLiteral("氏名　Yamada 生年月日　 2026/12/20日\r\n")
                             : QString(140 * 1024, QLatin1Char('x')) + QStringLiteral("\r\n");
    const QByteArray before = TestFiles::readRaw(path);

    const RecordSaving::Outcome failed =
        save(experimenter, path, line, written, questions.question());
    QVERIFY(!failed.saved());
    QVERIFY2(failed.failure.contains(QStringLiteral("ディスクがいっぱい")),
             qPrintable(failed.failure));
    QVERIFY(TestFiles::readRaw(path) == before);

    // Gives the room back, after which the same call has to succeed with the same `written`.
    QVERIFY(QFile::remove(filler));
    const RecordSaving::Outcome retried =
        save(experimenter, path, line, written, questions.question());
    QVERIFY2(retried.saved(), qPrintable(retried.failure));
    // The count is not reset in this test, so it covers the first save, the failed one and the
    // retry together.
    QCOMPARE(questions.asked, 0);
}

void RecordSavingTest::goingBackWritesNothing_data()
{
    QTest::addColumn<bool>("experimenter");

    QTest::newRow("記録する") << false;
    QTest::newRow("次") << true;
}

void RecordSavingTest::goingBackWritesNothing()
{
    QFETCH(bool, experimenter);
    const QString path = pathOf(QStringLiteral("photo.jpg"));
    // Bytes that are not text, a NUL among them, so any conversion on the way would show in the
    // comparison.
    const QByteArray photo = QByteArray::fromHex("ffd8ffe000104a46494600") + QByteArray(100, 'p');
    QVERIFY(TestFiles::writeRaw(path, photo));
    WrittenFiles written;
    Questions questions;

    // The count runs on over both attempts, so it must equal the attempt's number: 1, then 2. A
    // refusal remembered as an answer would leave it at 1.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const RecordSaving::Outcome outcome =
            save(experimenter, path, QStringLiteral("line\r\n"), written, questions.question());
        QCOMPARE(outcome.result, RecordSaving::Result::WentBack);
        QVERIFY(!outcome.saved());
        QVERIFY(outcome.failure.isEmpty());
        QVERIFY(outcome.notice.isEmpty());
        QVERIFY(TestFiles::readRaw(path) == photo);
        // Going back is no permission for later: the next save asks again.
        QCOMPARE(questions.asked, attempt);
    }
    // Looks at the folder as well as the file: no temporary file may stay behind after going back.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("photo.jpg")});
}

void RecordSavingTest::questionNamesTheFileAndWhatWouldHappen_data()
{
    QTest::addColumn<bool>("experimenter");
    QTest::addColumn<QString>("consequence");
    QTest::addColumn<QString>("goOn");

    // The two actions harm a file differently, and the question must say which is meant: saving
    // the summary replaces the whole content, the experimenter's line is added at the end.
    QTest::newRow("記録する") << false << QStringLiteral("今の内容はすべて消えて")
                              << QStringLiteral("置き換える");
    QTest::newRow("次") << true << QStringLiteral("終わりに実験者の記録が1行加わります")
                        << QStringLiteral("書き足す");
}

void RecordSavingTest::questionNamesTheFileAndWhatWouldHappen()
{
    QFETCH(bool, experimenter);
    QFETCH(QString, consequence);
    QFETCH(QString, goOn);
    const QString shortPath = pathOf(QStringLiteral("report.docx"));
    // Neither path is created. The question is built from the path alone, so the second may be far
    // longer than file systems commonly allow for a name.
    const QString longPath = pathOf(QString(5000, QChar(0x8A18)) + QStringLiteral(".txt"));
    for (const QString& path : {shortPath, longPath}) {
        const RecordSaving::Question question = experimenter
                                                    ? RecordSaving::experimenterQuestion(path)
                                                    : RecordSaving::summaryQuestion(path);
        QCOMPARE(question.title, QStringLiteral("記録ファイルの確認"));
        QCOMPARE(question.goOn, goOn);
        QCOMPARE(question.back, QStringLiteral("戻る"));
        QVERIFY2(question.text.contains(consequence), qPrintable(question.text));
        QVERIFY2(question.text.contains(QStringLiteral("戻ると、何も書き込みません")),
                 qPrintable(question.text));
        if (path == shortPath) {
            // Compared with native separators, which differ from Qt's forward slashes on Windows.
            QVERIFY2(question.text.contains(
                         QStringLiteral("「%1」").arg(QDir::toNativeSeparators(path))),
                     qPrintable(question.text));
        } else {
            // Elided as in every other message: both ends, the middle gone.
            QVERIFY2(question.text.contains(QStringLiteral("記記…記記")),
                     qPrintable(question.text));
            QVERIFY2(question.text.contains(QStringLiteral(".txt」")), qPrintable(question.text));
            // Bounds the whole text, the fixed wording included, although the name alone has 5004
            // characters.
            QVERIFY(question.text.size() < 400);
        }
    }
}

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(RecordSavingTest)
#include "tst_recordsaving.moc"
