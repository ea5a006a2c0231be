// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The recovery folder is used only where it is the user's own and nobody
// else may write to it: in any other, a file another user planted would be
// offered, and saved, as this user's trials. Run as root and, through a
// second ctest entry, as the user nobody, for whom another user's folder is
// root's. Windows leaves the folder's access to its access control lists.
class RecoveryFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownFolderIsUsed_data();
    void ownFolderIsUsed();
    void otherFoldersAreRefused_data();
    void otherFoldersAreRefused();
};

namespace {

// The clock stands still at a fixed UTC time, so neither the day of the test nor the machine's
// time zone changes what the store is given.
RecoveryStore::Clock noon()
{
    return [] { return QDateTime(QDate(2026, 12, 20), QTime(12, 0), Qt::UTC); };
}

// One unsaved trial, last changed at 09:00, three hours before noon(). The tests use it both for
// keep() and, through RecoveryFile::header(), as the content of a planted file.
RecoveredTrials someTrials()
{
    RecoveredTrials trials;
    trials.summary = {QStringLiteral("1"), QStringLiteral("1"),   QString(),
                      QString(),           QStringLiteral("oo○"), QString()};
    // Both counts must agree with the record above: one trial is three characters, "oo○".
    trials.trials = trials.unsaved = 1;
    trials.lastChange = QDateTime(QDate(2026, 12, 20), QTime(9, 0), Qt::UTC);
    return trials;
}

#ifdef Q_OS_UNIX
// Reads the user from the owner of a folder this process has just made, which on Unix is the user
// it runs as; 0 is root.
bool runningAsRoot(const QTemporaryDir& base)
{
    return QFileInfo(base.path()).ownerId() == 0;
}

// True only for a program that started, ended by itself within 30 seconds and returned 0. A
// program that cannot be started makes waitForFinished() return false, so a missing chmod or chown
// fails the calling test.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The name has to match the "unsaved-*" filter that the last check of otherFoldersAreRefused()
// lists by.
const QString planted = QStringLiteral("unsaved-20260101T000000000-1-1.json");
#endif

} // namespace

void RecoveryFolderTest::ownFolderIsUsed_data()
{
    QTest::addColumn<QString>("mode"); // of an existing folder; empty: made by the store
    QTest::newRow("made by the store, 0700") << QString();
    QTest::newRow("the user's own, 0755") << QStringLiteral("0755");
    QTest::newRow("the user's own, 0700") << QStringLiteral("0700");
}

void RecoveryFolderTest::ownFolderIsUsed()
{
    QFETCH(QString, mode);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString folder = base.filePath(QStringLiteral("esp-experiment"));
    // An empty mode leaves the folder unmade, so that keep() has to make it.
    if (!mode.isEmpty()) {
        QVERIFY(QDir().mkdir(folder));
#ifdef Q_OS_UNIX
        // The umask takes bits away from what mkdir asks for; chmod sets the mode of the row
        // exactly.
        QVERIFY(run(QStringLiteral("chmod"), {mode, folder}));
#endif
    }
    RecoveryStore store(folder, noon());
    QVERIFY(store.keep(someTrials()));
    QCOMPARE(store.lastFailure(), RecoveryStore::Failure::None);
#ifdef Q_OS_UNIX
    // Checked only for a folder the store made. Qt's flags use one hex digit each for owner,
    // current user, group and others, so the mask 0x0777 drops the owner's digit, and 0x0700 means
    // that group and others have no access at all.
    if (mode.isEmpty()) {
        QCOMPARE(QFileInfo(folder).permissions() & 0x0777, QFile::Permissions(0x0700));
    }
#endif
    store.drop();
}

void RecoveryFolderTest::otherFoldersAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("failure");
    // Qt Test can store and print an int as it is; the enum would first need a metatype. The test
    // casts lastFailure() the same way.
    const auto notOwn = int(RecoveryStore::Failure::FolderNotOwn);
    const auto open = int(RecoveryStore::Failure::FolderOpenToOthers);
    const auto notAFolder = int(RecoveryStore::Failure::FolderNotAFolder);
    QTest::newRow("the group may write to it") << QStringLiteral("0770") << open;
    QTest::newRow("everyone may write to it") << QStringLiteral("0777") << open;
    // The sticky bit keeps others from removing or renaming files that are not theirs, but not
    // from adding new ones, so this folder is as open to planting as 0777.
    QTest::newRow("everyone may write to it, sticky") << QStringLiteral("1777") << open;
    QTest::newRow("another user's") << QStringLiteral("other") << notOwn;
    QTest::newRow("a link to a folder of the user's") << QStringLiteral("link") << notAFolder;
    QTest::newRow("a file in its place") << QStringLiteral("file") << notAFolder;
}

void RecoveryFolderTest::otherFoldersAreRefused()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows leaves the folder's access to its access control lists");
#else
    QFETCH(QString, kind);
    QFETCH(int, failure);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    // Not const: without root's rights the "other" row points it at the root folder instead.
    QString folder = base.filePath(QStringLiteral("esp-experiment"));
    // A valid journal of one trial, so that an empty offer can come only from the refusal of the
    // folder and not from a file that could not be read.
    const QByteArray journal = RecoveryFile::header(someTrials());
    // True only if every byte was taken. The file is closed as the lambda returns, before any
    // store looks at the folder.
    const auto plant = [&journal](const QString& in) {
        QFile file(in + QLatin1Char('/') + planted);
        return file.open(QIODevice::WriteOnly) && file.write(journal) == journal.size();
    };
    bool planting = true;
    // The target is the user's own folder with a valid file in it, which leaves the link itself as
    // the only reason to refuse.
    if (kind == QLatin1String("link")) {
        const QString target = base.filePath(QStringLiteral("own"));
        QVERIFY(QDir().mkdir(target));
        QVERIFY(plant(target));
        QVERIFY(QFile::link(target, folder));
    } else if (kind == QLatin1String("file")) {
        // Opening for writing is enough to create the empty file that takes the folder's place.
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        planting = false;
    } else if (kind == QLatin1String("other")) {
        // Only root can give a folder away, so any other user needs one that already belongs to
        // somebody else.
        if (runningAsRoot(base)) {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(plant(folder));
            // Closed to group and others before it changes hands, so that ownership is the only
            // reason left and the failure is FolderNotOwn, not FolderOpenToOthers.
            QVERIFY(QFile::setPermissions(folder,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(run(QStringLiteral("chown"), {QStringLiteral("nobody"), folder}));
        } else {
            // Root's, to this user; nothing is planted there.
            folder = QDir::rootPath();
            planting = false;
        }
    } else {
        // In the remaining rows the kind is itself the mode handed to chmod, for example "1777".
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(plant(folder));
        QVERIFY(run(QStringLiteral("chmod"), {kind, folder}));
    }
    const QByteArray before = planting ? journal : QByteArray();

    RecoveryStore store(folder, noon());
    // Nothing planted is offered, and the folder is left as it was.
    QVERIFY(store.leftBehind().empty());
    // Read right after leftBehind(), so it is the failure of looking for files; the one after
    // keep() is checked separately below.
    QCOMPARE(int(store.lastFailure()), failure);
    if (planting) {
        QFile file(folder + QLatin1Char('/') + planted);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    // Nor is anything kept there.
    QVERIFY(!store.keep(someTrials()));
    QCOMPARE(int(store.lastFailure()), failure);
    QVERIFY(!store.holdsFile());
    // The listing follows a link into its target, and gives nothing for a plain file. The name
    // filter is needed because the root folder has entries of its own.
    const QStringList names = QDir(folder).entryList({QStringLiteral("unsaved-*")}, QDir::Files);
    QCOMPARE(names, planting ? QStringList{planted} : QStringList());
#endif
}

QTEST_GUILESS_MAIN(RecoveryFolderTest)
#include "tst_recoveryfolder.moc"
