// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryStore.h"
#include "TestDisks.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

// The recovery files of several runs on one account: each run's own, written
// atomically, offered at a later start only once its run has gone, and
// nothing left behind by a run that removes its file.
//
// Other runs are this test's executable started again with "--keep
// <folder> <content>": it keeps a file, prints its path and waits to be
// killed, as a run of the program killed mid-session would be.
class RecoveryStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsItsOwnFileAtomically();
    void keepsAJournalAppendedTo();
    void aFullDiskNeverEmptiesTheFile_data();
    void aFullDiskNeverEmptiesTheFile();
    void leavesNoFolderItMade_data();
    void leavesNoFolderItMade();
    void offersOnlyFilesOfRunsThatHaveGone();
    void offersEachFileToOneRunAtATime();
    void offersOldestFirstAndRemovesOrKeepsThem();
    void clearsLocksOfGoneRunsWithoutFiles();
    void defaultFolderFollowsXdgStateHome_data();
    void defaultFolderFollowsXdgStateHome();
};

namespace {

// A missing file and an empty one both give an empty array, so tests that depend on the difference
// ask QFileInfo::exists() as well.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden entries are counted too, so a leftover with a leading dot would show up in the number.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Another run of the program, holding a file of its own until killed.
class OtherRun
{
public:
    // Returns once the child has printed its path. The child prints only after rewrite()
    // succeeded, so from here on its file is on the disk and its lock is held. With the program's
    // own name the child sees five arguments, which is what main() asks for.
    OtherRun(const QString& folder, const QByteArray& content, int minute = 0)
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QStringLiteral("--keep"), folder, QString::fromUtf8(content),
                                QString::number(minute)});
        // The child's errors go straight to the test's stderr, while its stdout stays readable
        // here for the path.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // The output may arrive in pieces, so this waits until a whole line is there. It also ends
        // when the child exits or stays silent for 30 seconds, and the path is then empty.
        while (m_process.waitForReadyRead(30000) && !m_process.canReadLine()) {
        }
        m_path = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Covers a test that a failed check leaves early: the child would otherwise still be waiting
    // on its input.
    ~OtherRun() { kill(); }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    const QString& path() const { return m_path; }
    // On Unix this is SIGKILL, so the child runs no destructors and its file and lock stay behind.
    // The wait matters: until the process has really ended, its lock may still count as that of a
    // living run. A second call does nothing, so a test may call it before the destructor does.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

private:
    QProcess m_process;
    QString m_path;
};

// The time the file names carry: a later start is a later time.
QDateTime at(int minute)
{
    // The minute has to lie in 0 to 59; QTime(9, 60) would not be a valid time.
    return QDateTime(QDate(2026, 12, 20), QTime(9, minute), Qt::UTC);
}

RecoveryStore::Clock clockAt(int minute)
{
    // The minute is captured by value because the store calls the clock after this function has
    // returned.
    return [minute] { return at(minute); };
}

// A session after its first `count` answers. Each trial adds three characters, so trialsOf(3) has
// the record "oo○ox×oo○". The record of a smaller count is the start of that of a larger one, as
// in a session that goes on, and lastChange moves one second per trial. The Japanese texts take
// the journal beyond ASCII.
RecoveredTrials trialsOf(int count)
{
    RecoveredTrials trials;
    trials.summary.trials = QString::number(count);
    trials.summary.hits = QString::number(count / 2);
    for (int i = 0; i < count; ++i) {
        trials.summary.record += i % 2 ? QStringLiteral("ox×") : QStringLiteral("oo○");
    }
    trials.summary.comment = QStringLiteral("コメント");
    trials.typedName = QStringLiteral("記録.txt");
    trials.recordPath = QStringLiteral("/home/subject/記録.txt");
    trials.trials = trials.unsaved = count;
    trials.lastChange = at(0).addSecs(count);
    return trials;
}

// The number of trials the file gives back; -1 where it gives back nothing.
int trialsIn(const QString& path)
{
    const std::optional<RecoveredTrials> trials = RecoveryFile::replay(contentOf(path));
    if (!trials) {
        return -1;
    }
    // The count must fit the record, at three characters a trial: 5 trials need 15. A journal that
    // replays but disagrees with itself gives -2, which no expected count equals.
    return trials->summary.record.size() == 3 * trials->trials ? trials->trials : -2;
}

// Only looks at the files; the caller's vector keeps hold of them.
QStringList pathsOf(const std::vector<std::unique_ptr<RecoveryStore::LeftBehind>>& files)
{
    QStringList paths;
    for (const auto& file : files) {
        paths << file->path();
    }
    return paths;
}

} // namespace

void RecoveryStoreTest::keepsItsOwnFileAtomically()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = base.filePath(QStringLiteral("state/esp-experiment"));
    RecoveryStore store(folder, clockAt(0));
    // Constructing the store touches nothing on the disk: the folder is made with the first write.
    QVERIFY(!store.holdsFile());
    QVERIFY(!QFileInfo::exists(folder));

    QVERIFY(store.rewrite("first"));
    const QString path = store.ownPath();
    QCOMPARE(QFileInfo(path).path(), folder);
    QCOMPARE(contentOf(path), QByteArray("first"));
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".lock")));
    QVERIFY(store.rewrite("second, longer than the first"));
    // The file keeps its name for as long as the store holds it, so a rewrite replaces the content
    // and adds no second file.
    QCOMPARE(store.ownPath(), path);
    QCOMPARE(contentOf(path), QByteArray("second, longer than the first"));
    // QSaveFile's temporary file went with the rename.
    QCOMPARE(entries(folder).size(), 2);
#ifdef Q_OS_UNIX
    // Access for the current user alone: read, write and enter for the folder, read and write for
    // the file.
    QCOMPARE(QFileInfo(folder).permissions() & 0x0777, QFile::Permissions(0x0700));
    QCOMPARE(QFileInfo(path).permissions() & 0x0777, QFile::Permissions(0x0600));
#endif
    // A run never offers its own file to itself.
    QVERIFY(store.leftBehind().empty());
}

void RecoveryStoreTest::keepsAJournalAppendedTo()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    RecoveryStore store(base.filePath(QStringLiteral("esp-experiment")), clockAt(0));
    QVERIFY(store.keep(trialsOf(1)));
    const QString path = store.ownPath();
    // The first keep() writes a header and nothing after it; the header already carries the first
    // trial.
    QCOMPARE(contentOf(path), RecoveryFile::header(trialsOf(1)));
    for (int count = 2; count <= 5; ++count) {
        QVERIFY(store.keep(trialsOf(count)));
    }
    QCOMPARE(trialsIn(path), 5);
    // The journal is rebuilt by hand: header(1), then the changes 1 to 2, 2 to 3, 3 to 4 and 4 to
    // 5. Comparing the bytes shows that each later keep() appended only its difference, which the
    // replay alone would not tell from a full rewrite.
    QByteArray expected = RecoveryFile::header(trialsOf(1));
    for (int count = 2; count <= 5; ++count) {
        expected += RecoveryFile::change(trialsOf(count - 1), trialsOf(count));
    }
    QCOMPARE(contentOf(path), expected);
    QCOMPARE(store.bytes(), expected.size());
    // After a save the next trials start a file of their own.
    store.drop();
    // Trial 6 follows trial 5, yet the new file must start with a full header, since the file a
    // change would build on is gone.
    QVERIFY(store.keep(trialsOf(6)));
    QCOMPARE(contentOf(store.ownPath()), RecoveryFile::header(trialsOf(6)));
}

void RecoveryStoreTest::aFullDiskNeverEmptiesTheFile_data()
{
    QTest::addColumn<bool>("fullFromTheStart");
    QTest::newRow("filled while the run keeps its trials") << false;
    QTest::newRow("full before the first answer") << true;
}

void RecoveryStoreTest::aFullDiskNeverEmptiesTheFile()
{
    QFETCH(bool, fullFromTheStart);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString mountPoint = base.filePath(QStringLiteral("disk"));
    // The disk is a separate small file system, so filling it leaves the machine's own disk alone.
    SmallDisk disk(mountPoint, SmallDisk::Kind::Tmpfs, 256);
    if (!disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    const QString filler = mountPoint + QStringLiteral("/filler");
    RecoveryStore store(mountPoint + QStringLiteral("/state/esp-experiment"), clockAt(0));
    int kept = 0;
    if (!fullFromTheStart) {
        // The loop leaves `kept` at 4, one past the last trial kept, and the decrement after it
        // brings it back to 3. In the other row it stays 0.
        for (kept = 1; kept <= 3; ++kept) {
            QVERIFY(store.keep(trialsOf(kept)));
        }
        --kept;
    }
    QVERIFY(SmallDisk::fill(filler));
    // Appends go on into the file's last block until it is full, then fail;
    // the file gives back the last trials kept, cut record or not.
    int count = kept + 1;
    // Each round is one more answer. The first refused one ends the loop, so if keep() fails at
    // 10, count is 10 and lastKept is 9. The limit of 2000 stops a disk that does not fill from
    // looping for ever.
    for (; count < kept + 2000 && store.keep(trialsOf(count)); ++count) {
    }
    QVERIFY2(count < kept + 2000, "the disk never filled");
    const int lastKept = count - 1;
    QCOMPARE(store.lastFailure(), RecoveryStore::Failure::Write);
    // With the disk full from the start the very first keep() may fail, and then there is no file
    // to read.
    if (lastKept > 0) {
        QCOMPARE(trialsIn(store.ownPath()), lastKept);
    }
    // While the disk stays full, later answers fail and harm nothing.
    for (int more = 1; more <= 3; ++more) {
        // The counts go on rising, count + 1 to count + 3, as a session does whose answers cannot
        // be kept. The next one after them is count + 4.
        QVERIFY(!store.keep(trialsOf(count + more)));
    }
    if (lastKept > 0) {
        QCOMPARE(trialsIn(store.ownPath()), lastKept);
    }
    // Room again: the next answer makes the file anew, with every trial.
    QVERIFY(QFile::remove(filler));
    // The trials refused while the disk was full are part of this one, so the file has to give
    // back count + 4 trials and not just the newest.
    QVERIFY(store.keep(trialsOf(count + 4)));
    QCOMPARE(trialsIn(store.ownPath()), count + 4);
    // One more answer shows that appending works again after the file was made anew.
    QVERIFY(store.keep(trialsOf(count + 5)));
    QCOMPARE(trialsIn(store.ownPath()), count + 5);
    store.drop();
}

void RecoveryStoreTest::leavesNoFolderItMade_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("nothing of the path existed")
        << QStringList() << QStringLiteral("home/.local/state/esp-experiment") << QStringList();
    // mkpath() makes the parents as well, so all three levels existed before the store and all
    // three must stay. The list is in sorted order, as the test sorts what it finds.
    QTest::newRow("the state folder existed")
        << QStringList{QStringLiteral("home/.local/state")}
        << QStringLiteral("home/.local/state/esp-experiment")
        << QStringList{QStringLiteral("home"), QStringLiteral("home/.local"),
                       QStringLiteral("home/.local/state")};
    QTest::newRow("the program's folder existed, empty: it goes too")
        << QStringList{QStringLiteral("state/esp-experiment")}
        << QStringLiteral("state/esp-experiment") << QStringList{QStringLiteral("state")};
}

void RecoveryStoreTest::leavesNoFolderItMade()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, folder);
    QFETCH(QStringList, left);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    for (const QString& made : existing) {
        QVERIFY(QDir(base.path()).mkpath(made));
    }
    {
        // The store lives in a block of its own, so its destructor has run too before the folders
        // are listed.
        RecoveryStore store(base.filePath(folder), clockAt(0));
        QVERIFY(store.rewrite("trials"));
        store.drop();
        QVERIFY(!store.holdsFile());
    }
    QStringList found;
    // Hidden entries are needed here: .local starts with a dot, and without the flag neither it
    // nor the folders below it would be seen.
    QDirIterator it(base.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Paths relative to the temporary folder, whose name differs from run to run, can be
        // compared with fixed lists.
        found << QDir(base.path()).relativeFilePath(it.next());
    }
    // The iterator promises no order.
    found.sort();
    QCOMPARE(found, left);
}

void RecoveryStoreTest::offersOnlyFilesOfRunsThatHaveGone()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = base.filePath(QStringLiteral("esp-experiment"));
    // Alive for the first leftBehind() and killed before the second; nothing else changes between
    // the two calls.
    OtherRun other(folder, "its trials");
    QVERIFY(QFileInfo::exists(other.path()));
    RecoveryStore store(folder, clockAt(0));
    QVERIFY(store.leftBehind().empty());

    other.kill();
    auto files = store.leftBehind();
    QCOMPARE(pathsOf(files), QStringList{other.path()});
    // Read through the handle that leftBehind() returned, which is still held in `files`.
    QCOMPARE(RecoveryStore::read(*files.front()), QByteArray("its trials"));
}

void RecoveryStoreTest::offersEachFileToOneRunAtATime()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = base.filePath(QStringLiteral("esp-experiment"));
    OtherRun other(folder, "its trials");
    other.kill();
    RecoveryStore first(folder, clockAt(0));
    // Two stores in one process stand for two runs, so a claim has to keep out another store even
    // where the process is the same.
    RecoveryStore second(folder, clockAt(0));
    auto offered = first.leftBehind();
    QCOMPARE(offered.size(), size_t(1));
    // `offered` still holds the file, and that alone keeps it from the second store.
    QVERIFY(second.leftBehind().empty());
    // Gives up the claim and leaves the file on the disk, so the next store to look can have it.
    RecoveryStore::release(std::move(offered.front()));
    QCOMPARE(pathsOf(second.leftBehind()), QStringList{other.path()});
}

void RecoveryStoreTest::offersOldestFirstAndRemovesOrKeepsThem()
{
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = base.filePath(QStringLiteral("esp-experiment"));
    // Started in the other order: the names, not the order of their making, say
    // which is older.
    OtherRun newer(folder, "newer", 2);
    // The minute goes into the file name: this run is started second but carries 09:01, the other
    // 09:02.
    OtherRun older(folder, "older", 1);
    older.kill();
    newer.kill();

    RecoveryStore store(folder, clockAt(0));
    auto files = store.leftBehind();
    // The extra parentheses keep the preprocessor from taking the comma inside the braces for one
    // between macro arguments.
    QCOMPARE(pathsOf(files), (QStringList{older.path(), newer.path()}));
    // Both calls take the handle over, so the entries in `files` are empty afterwards and the
    // vector is filled anew below before it is used again.
    store.remove(std::move(files[0]));
    RecoveryStore::release(std::move(files[1]));
    QVERIFY(!QFileInfo::exists(older.path()));
    QVERIFY(!QFileInfo::exists(older.path() + QStringLiteral(".lock")));
    QCOMPARE(contentOf(newer.path()), QByteArray("newer"));

    files = store.leftBehind();
    QCOMPARE(pathsOf(files), QStringList{newer.path()});
    store.remove(std::move(files[0]));
    // With the last file removed the folder is empty and goes as well.
    QVERIFY(!QFileInfo::exists(folder));
}

void RecoveryStoreTest::clearsLocksOfGoneRunsWithoutFiles()
{
#ifdef Q_OS_WIN
    QSKIP("Windows does not remove a file its run holds open, as a run holds its journal");
#endif
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = base.filePath(QStringLiteral("esp-experiment"));
    OtherRun other(folder, "trials");
    // A run between its lock and its first write, or its file and its lock.
    QVERIFY(QFile::remove(other.path()));
    RecoveryStore store(folder, clockAt(0));
    // There is nothing to offer, but the lock belongs to a living run and must stay, or that run
    // would go on without it.
    QVERIFY(store.leftBehind().empty());
    QVERIFY(QFileInfo::exists(other.path() + QStringLiteral(".lock")));
    other.kill();
    // The same call after the kill clears the lock, although it still has no file to offer, and
    // the folder left empty goes with it.
    QVERIFY(store.leftBehind().empty());
    QVERIFY(!QFileInfo::exists(folder));
}

void RecoveryStoreTest::defaultFolderFollowsXdgStateHome_data()
{
    // Kept apart from the value, since a variable that is set but empty is a different case from
    // one that is not set.
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // "~" for HOME

    QTest::newRow("unset") << false << QString() << QStringLiteral("~/.local/state/esp-experiment");
    QTest::newRow("empty") << true << QString() << QStringLiteral("~/.local/state/esp-experiment");
    QTest::newRow("relative, ignored")
        << true << QStringLiteral("state") << QStringLiteral("~/.local/state/esp-experiment");
    // The slash at the end must not be doubled in the result.
    QTest::newRow("absolute") << true << QStringLiteral("/srv/state/")
                              << QStringLiteral("/srv/state/esp-experiment");
}

void RecoveryStoreTest::defaultFolderFollowsXdgStateHome()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps it in %LOCALAPPDATA%");
#else
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    // Remembered separately from the value, so that a variable that was not set is unset again and
    // not put back as an empty one.
    const bool hadState = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    // A failed QCOMPARE returns from the function at once; the guard restores the environment on
    // that way out too, before the tests that follow.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        if (hadState) {
            qputenv("XDG_STATE_HOME", savedState);
        } else {
            qunsetenv("XDG_STATE_HOME");
        }
    });
    qputenv("HOME", "/home/subject");
    if (set) {
        qputenv("XDG_STATE_HOME", value.toLocal8Bit());
    } else {
        qunsetenv("XDG_STATE_HOME");
    }
    QCOMPARE(RecoveryStore::defaultFolder(),
             QString(expected).replace(QLatin1Char('~'), QStringLiteral("/home/subject")));
#endif
}

// Written by hand instead of with a QTEST macro because the executable has two roles: the test
// itself, and the other run that OtherRun starts. The role is decided before qExec(), which would
// not know the argument --keep.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--keep") == 0) {
        // The content as it is, not as a journal: what the store does with
        // files is the same.
        RecoveryStore store(QString::fromLocal8Bit(argv[2]), clockAt(std::atoi(argv[4])));
        // Nothing is printed on failure, so the parent finds an empty path.
        if (!store.rewrite(QByteArray(argv[3]))) {
            return 1;
        }
        std::printf("%s\n", store.ownPath().toLocal8Bit().constData());
        // Output to a pipe is buffered, and without the flush the parent would wait for the path
        // while this process waits to be killed.
        std::fflush(stdout);
        // Until killed, like a run of the program.
        std::getchar();
        // Reached when stdin closes, as it does if the parent has gone, so the child does not wait
        // for ever.
        return 0;
    }
    RecoveryStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recoverystore.moc"
