// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileOpening.h"
#include "RecordFile.h"
#include "TestFiles.h"
#include "TestSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// The record file where permission bits decide, each test in a fresh
// temporary folder. Needs a user that permission bits bind: run as root, the
// test entry starts it as nobody. Windows has the read-only attribute of a
// file only: a folder's does not stop a file being made in it, and making a
// file unreadable takes an access control list.
class RecordFilePermissionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void readOnlyFileIsRefusedAndKept_data();
    void readOnlyFileIsRefusedAndKept();
    void writableFileInReadOnlyFolderIsWrittenInPlace_data();
    void writableFileInReadOnlyFolderIsWrittenInPlace();
    void newFileInReadOnlyFolderIsRefused_data();
    void newFileInReadOnlyFolderIsRefused();
    void unreadableFileIsRefused();
    void fileOfAnotherGroupIsWrittenInPlace();

private:
    TestStateFolder m_state;
    // Works only between init() and cleanup(); outside them m_dir is null.
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<TestFolder> m_dir;
};

namespace {

// Raw bytes, so that a refused write can be checked byte for byte with readRaw().
const QByteArray oldContent = QByteArray::fromHex("228e8e8d739094814033220d0a");
// The missing write bit stops entries being made, renamed or removed in the folder. The execute
// bit stays, since without it the files inside could not be reached at all.
const QFile::Permissions readOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;

} // namespace

void RecordFilePermissionsTest::initTestCase()
{
    // A skip here, like a failed check, keeps the test functions below from running.
    if (TestSystem::underWine()) {
        QSKIP("under wine the read-only attribute is a Unix permission bit, which does not bind "
              "root");
    }
    // A folder of its own, because init() has not run yet and m_dir is still null.
    const TestFolder folder;
    QVERIFY(folder.isValid());
    const QString probe = folder.filePath(QStringLiteral("probe"));
    QVERIFY(TestFiles::writeRaw(probe, QByteArray("x")));
    QVERIFY(QFile::setPermissions(probe, QFile::ReadOwner));
    QFile file(probe);
    // WriteOnly alone would truncate; with Append the open only asks for write access. If it
    // succeeds on a file with just the read bit, the refusals expected below could not happen, so
    // the run stops here.
    QVERIFY2(!file.open(QIODevice::WriteOnly | QIODevice::Append),
             "permission bits do not bind this user; run the test through its ctest entry");
}

void RecordFilePermissionsTest::init()
{
    m_dir = std::make_unique<TestFolder>();
    QVERIFY(m_dir->isValid());
}

void RecordFilePermissionsTest::cleanup()
{
    m_dir.reset();
}

// Qt Test runs the test once for each row, with init() and cleanup() around each, so the append
// row starts from a new file and not from the one the replace row left read-only.
void RecordFilePermissionsTest::readOnlyFileIsRefusedAndKept_data()
{
    QTest::addColumn<bool>("append");

    QTest::newRow("replace") << false;
    QTest::newRow("append") << true;
}

void RecordFilePermissionsTest::readOnlyFileIsRefusedAndKept()
{
    QFETCH(bool, append);
    const QString path = pathOf(QStringLiteral("r.txt"));
    QVERIFY(TestFiles::writeRaw(path, oldContent));
    // Set only after writeRaw(), which needs the write bit itself.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));

    const QByteArray line("new\r\n");
    const RecordFile::WriteResult written =
        append ? RecordFile::append(path, line) : RecordFile::replace(path, line);
    QVERIFY(!written.ok());
    QVERIFY2(written.error.contains(QDir::toNativeSeparators(path)), qPrintable(written.error));
    QVERIFY2(written.error.contains(
                 QStringLiteral("ファイルが読み取り専用か、書き込む権限がありません")),
             qPrintable(written.error));
    // The refusal must come before the file is truncated or partly written.
    QCOMPARE(TestFiles::readRaw(path), oldContent);
}

void RecordFilePermissionsTest::writableFileInReadOnlyFolderIsWrittenInPlace_data()
{
    QTest::addColumn<bool>("throughLink");

    QTest::newRow("the file itself") << false;
    QTest::newRow("a symbolic link in a writable folder") << true;
}

// The plain "create or empty" write succeeds here; so must the save, though
// no temporary file can be put beside the record file.
void RecordFilePermissionsTest::writableFileInReadOnlyFolderIsWrittenInPlace()
{
#ifdef Q_OS_WIN
    QSKIP("a folder's read-only attribute does not stop a file being made in it");
#endif
    QFETCH(bool, throughLink);
    const QString folder = pathOf(QStringLiteral("read-only"));
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/r.txt");
    // 13 + 19 = 32 bytes, longer than the 7 of the first replacement. A write in place that did
    // not cut the file would leave 25 old bytes behind, and the comparison after it would fail.
    QVERIFY(TestFiles::writeRaw(file, oldContent + QByteArray("experimenter line\r\n")));
    // Mode 0640. The User bits repeat the Owner bits because Qt reports both for a file the
    // current user owns, and the comparison at the end is exact.
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                           QFile::WriteUser | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(file, permissions));
    // Only now, as r.txt could not have been made in the folder afterwards.
    QVERIFY(QFile::setPermissions(folder, readOnlyFolder));
    const QString path = throughLink ? pathOf(QStringLiteral("link.txt")) : file;
    if (throughLink) {
        // The link lies in the writable outer folder. A save that put a new file in place of the
        // path it was given would succeed there, but would turn the link into a plain file and
        // leave r.txt unchanged.
        QVERIFY(QFile::link(file, path));
    }

    RecordFile::WriteResult written = RecordFile::replace(path, QByteArray("first\r\n"));
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(TestFiles::readRaw(file), QByteArray("first\r\n"));
    // Grows the file from 7 to 13 bytes, so the next replace, with 8, has to shorten it again.
    written = RecordFile::append(path, QByteArray("line\r\n"));
    QVERIFY2(written.ok(), qPrintable(written.error));
    written = RecordFile::replace(path, QByteArray("second\r\n"));
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(TestFiles::readRaw(file), QByteArray("second\r\n"));

    QCOMPARE(QFileInfo(file).permissions(), permissions);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("r.txt")});
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
    // Deleting r.txt needs the write bit on its folder, so it is given back before cleanup() lets
    // the outer folder go.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void RecordFilePermissionsTest::newFileInReadOnlyFolderIsRefused_data()
{
    QTest::addColumn<bool>("append");

    QTest::newRow("replace") << false;
    QTest::newRow("append") << true;
}

void RecordFilePermissionsTest::newFileInReadOnlyFolderIsRefused()
{
#ifdef Q_OS_WIN
    QSKIP("a folder's read-only attribute does not stop a file being made in it");
#endif
    QFETCH(bool, append);
    // The test's own folder this time. It need not be made writable again: it stays empty, and
    // removing an empty folder takes write access to its parent only.
    QVERIFY(QFile::setPermissions(m_dir->path(), readOnlyFolder));
    const QString path = pathOf(QStringLiteral("new.txt"));

    const QByteArray line("new\r\n");
    const RecordFile::WriteResult written =
        append ? RecordFile::append(path, line) : RecordFile::replace(path, line);
    QVERIFY(!written.ok());
    // The message has to name the folder, not the file, since the folder's permission is what
    // stands in the way.
    QVERIFY2(written.error.contains(QStringLiteral("フォルダ「%1」に書き込む権限がありません")
                                        .arg(QDir::toNativeSeparators(m_dir->path()))),
             qPrintable(written.error));
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void RecordFilePermissionsTest::unreadableFileIsRefused()
{
#ifdef Q_OS_WIN
    QSKIP("making a file unreadable takes an access control list on Windows");
#endif
    const QString path = pathOf(QStringLiteral("r.txt"));
    QVERIFY(TestFiles::writeRaw(path, oldContent));
    // Write access stays, so that only the missing read bit can cause the refusal.
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));

    const RecordFile::ReadResult read = RecordFile::read(path);
    QVERIFY(!read.ok);
    QVERIFY(read.text.isEmpty());
    QVERIFY2(read.error.contains(QStringLiteral("ファイルを読む権限がありません")),
             qPrintable(read.error));
}

// A new file in the record's place would be in this user's group, and the
// group's teachers would lose their access; the record is written in place.
void RecordFilePermissionsTest::fileOfAnotherGroupIsWrittenInPlace()
{
    // The file must be writable for this user, belong to another group, and be called record.txt
    // with no other file beside it; the checks below rely on that.
    const QString path = qEnvironmentVariable("ESP_FOREIGN_GROUP_FILE");
    if (path.isEmpty()) {
        QSKIP("needs the file that the test's ctest entry makes as root");
    }
    // Shows which group a file newly made by this user gets. If it were the record's group too,
    // the group check after the write would prove nothing.
    const QString ours = pathOf(QStringLiteral("ours.txt"));
    QVERIFY(TestFiles::writeRaw(ours, oldContent));
    const uint group = QFileInfo(path).groupId();
    QVERIFY(group != QFileInfo(ours).groupId());
    // The file is closed again when the lambda returns, so no handle is open during the write.
    const auto identityOf = [](const QString& file) {
        FileOpening::Location location(file);
        QFile opened;
        return location.open(opened, FileOpening::Mode::Read).identity;
    };
    const FileOpening::Identity before = identityOf(path);

    const RecordFile::WriteResult written = RecordFile::replace(path, QByteArray("new\r\n"));
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(TestFiles::readRaw(path), QByteArray("new\r\n"));
    QCOMPARE(QFileInfo(path).groupId(), group);
    // Content and group could also match in a new file that was given the old group; the same
    // identity shows that it is still the same file.
    QVERIFY(identityOf(path) == before);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("record.txt")});
}

// Runs the tests under a QCoreApplication, without a display. The moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(RecordFilePermissionsTest)
#include "tst_recordfile_permissions.moc"
