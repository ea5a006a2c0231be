/*
 * Exercises reading, replacing and appending of record files on a real file system, with Cp932
 * between text and bytes. The raw helpers use QFile directly, so that what RecordFile writes is
 * checked without RecordFile, and what it reads was not written by it unless a round trip is the
 * point. Failures are provoked with absent folders, permission bits, an over-long name and device
 * files; those tests look at the message text and, for a failed replacement, at the old content.
 * Each test function and data row starts in a folder of its own that init() makes and cleanup()
 * removes.
 */
#include "platform/Cp932.h"
#include "recording/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

    void replaceDiscardsTheOldContent();
    void failedReplaceKeepsTheOldFile_data();
    void failedReplaceKeepsTheOldFile();
    void writeFailuresNameFileAndReason_data();
    void writeFailuresNameFileAndReason();
    void replaceWritesDevicesDirectly();

    void appendCreatesAMissingFile();
    void appendAddsAtTheEnd();

private:
    // Joins the names and creates nothing, so a path through a folder that does not exist can be
    // asked for as well.
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }
    void writeRaw(const QString& path, const QByteArray& bytes);
    QByteArray readRaw(const QString& path);
    // Whether permission bits bind this process (they do not for root).
    bool permissionsBind();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void RecordFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void RecordFileTest::cleanup()
{
    // Permission changes made by a test must not stop the folder's removal.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

// Creates the file or empties an old one. The file is closed on return, so the bytes are on their
// way to disk before the test reads them. A failing check leaves just this helper: the test is
// marked as failed but runs on.
void RecordFileTest::writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Qt Test's checks return without a value and so cannot be used here. The marker text takes their
// place: it makes the caller's comparison fail visibly and cannot be taken for an empty file.
QByteArray RecordFileTest::readRaw(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray("<unreadable>");
    }
    return file.readAll();
}

// Tries it out instead of asking for the user: a file with read permission alone is opened for
// writing. If that works, as it does for root, the permission rows would prove nothing.
bool RecordFileTest::permissionsBind()
{
    const QString probe = pathOf(QStringLiteral("probe"));
    writeRaw(probe, QByteArray("x"));
    QFile::setPermissions(probe, QFile::ReadOwner);
    QFile file(probe);
    const bool bind = !file.open(QIODevice::WriteOnly | QIODevice::Append);
    // Windows does not delete a read-only file, so the write permission comes back before the
    // removal.
    QFile::setPermissions(probe, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(probe);
    return bind;
}

void RecordFileTest::readsBackWhatWasWritten_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty file") << QString();
    QTest::newRow("summary and experimenter lines") << QStringLiteral(
        "\"試行数　3 的中数　2 偶然で出る率　50.000% 超能力度　2.00 記録　oo○xo×xx○ "
        "コメント　\"\r\n氏名　鈴木一  生年月日　    2026/12/20日  9時05分07秒時\r\n");
    // CR LF, LF and CR alone must come back as they were, which rules out any line-end translation
    // on the way to or from the disk.
    QTest::newRow("line breaks of every kind") << QStringLiteral("a\r\nb\nc\rd\r\n");
    // The wide tilde, minus and double bar are mapped differently by code page 932 and plain
    // Shift_JIS tables, and ① and 髙 are in the code page's extensions, so a converter for the
    // wrong encoding fails here.
    QTest::newRow("half-width katakana and symbols") << QStringLiteral("ｱｲｳ ～－＼∥ ①髙 \\~");
}

void RecordFileTest::readsBackWhatWasWritten()
{
    QFETCH(QString, text);
    const QString path = pathOf(QStringLiteral("record.txt"));
    const Cp932::Encoded encoded = Cp932::encode(text);
    // A character that cannot be encoded would be lost before the file is written, and the round
    // trip could not give the text back.
    QVERIFY(encoded.unmappable.isEmpty());

    const RecordFile::WriteResult written = RecordFile::replace(path, encoded.bytes);
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(readRaw(path), encoded.bytes);

    const RecordFile::ReadResult read = RecordFile::read(path);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(read.text, text);
    QVERIFY(read.error.isEmpty());
}

void RecordFileTest::readsInvalidBytesWithoutFailing()
{
    const QString path = pathOf(QStringLiteral("broken.txt"));
    writeRaw(path, QByteArray::fromHex("22ff81208e8e82"));

    const RecordFile::ReadResult read = RecordFile::read(path);
    QVERIFY(read.ok);
    // A broken pair costs just its first byte: 81 20 reads as U+FFFD and a blank, so the character
    // after the damage is kept. The lone lead byte at the end gives one U+FFFD.
    QCOMPARE(read.text, QStringLiteral("\"\uFFFD\uFFFD 試\uFFFD"));
}

void RecordFileTest::readFailuresNameFileAndReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << QStringLiteral("missing.txt")
                                  << QStringLiteral("ファイルがありません");
    // Matches only the end of the message, which is the same whatever folder name it puts in
    // front.
    QTest::newRow("missing folder")
        << QStringLiteral("nowhere/record.txt") << QStringLiteral("がありません");
    QTest::newRow("folder") << QStringLiteral("folder")
                            << QStringLiteral("同じ名前のフォルダがあります");
}

void RecordFileTest::readFailuresNameFileAndReason()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // Made for every row, though just the last one reads it as a file.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    const QString path = pathOf(name);

    const RecordFile::ReadResult read = RecordFile::read(path);
    QVERIFY(!read.ok);
    QVERIFY(read.text.isEmpty());
    QVERIFY2(read.error.contains(QDir::toNativeSeparators(path)), qPrintable(read.error));
    QVERIFY2(read.error.contains(reason), qPrintable(read.error));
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
    const RecordFile::ReadResult read = RecordFile::read(path);
    QVERIFY(!read.ok);
    QVERIFY(read.text.isEmpty());
    QVERIFY2(read.error.contains(QStringLiteral("大きすぎます")), qPrintable(read.error));
}

// "記録する" pressed twice: the second summary line replaces the first and
// the experimenter lines written in between.
void RecordFileTest::replaceDiscardsTheOldContent()
{
    const QString path = pathOf(QStringLiteral("record.txt"));
    QVERIFY(RecordFile::replace(path, QByteArray("first line\r\n")).ok);
    QVERIFY(RecordFile::append(path, QByteArray("experimenter\r\n")).ok);
    QVERIFY(RecordFile::replace(path, QByteArray("second\r\n")).ok);
    QCOMPARE(readRaw(path), QByteArray("second\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("record.txt")});
}

void RecordFileTest::failedReplaceKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");

    // The temporary file's name is longer than the file system allows, so
    // putting it in place fails after the new content was written.
    QTest::newRow("name too long for the temporary file")
        << QStringLiteral("long name") << QStringLiteral("元のファイルは変わっていません");
    QTest::newRow("read-only file")
        << QStringLiteral("read-only file")
        << QStringLiteral("ファイルが読み取り専用か、書き込む権限がありません");
    QTest::newRow("read-only folder")
        << QStringLiteral("read-only folder") << QStringLiteral("に書き込む権限がありません");
}

void RecordFileTest::failedReplaceKeepsTheOldFile()
{
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    // The long name fails for root too, so that row is not skipped when permission bits have no
    // effect.
    const bool longName = setup == QLatin1String("long name");
    if (!longName && !permissionsBind()) {
        QSKIP("permission bits do not bind this process (running as root)");
    }
    // Common Linux file systems allow 255 bytes for a name. With 250 the file itself can be
    // created, but just 5 are left for whatever a temporary name adds.
    const QString path =
        pathOf(longName ? QString(250, QLatin1Char('r')) : QStringLiteral("r.txt"));
    const QByteArray old = QByteArray::fromHex("228e8e8d739094814033220d0a");
    writeRaw(path, old);
    if (setup == QLatin1String("read-only file")) {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    } else if (setup == QLatin1String("read-only folder")) {
        // Without write permission nothing can be created or renamed in the folder. The execute
        // bit has to stay, or the old file could not be reached for the comparison at the end.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    }

    const RecordFile::WriteResult written = RecordFile::replace(path, QByteArray("new\r\n"));
    QVERIFY(!written.ok);
    QVERIFY2(written.error.contains(QDir::toNativeSeparators(path)), qPrintable(written.error));
    QVERIFY2(written.error.contains(reason), qPrintable(written.error));
    QCOMPARE(readRaw(path), old);
}

void RecordFileTest::writeFailuresNameFileAndReason_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("reason");

    // Qt Test calls this function before init(), when there is no temporary folder yet. The rows
    // therefore write <tmp>, and the test puts the real folder in.
    const QString missingFolder = QStringLiteral("<tmp>/nowhere/record.txt");
    QTest::newRow("replace in a missing folder")
        << missingFolder << false << QStringLiteral("フォルダ「<tmp>/nowhere」がありません");
    QTest::newRow("append in a missing folder")
        << missingFolder << true << QStringLiteral("フォルダ「<tmp>/nowhere」がありません");
    QTest::newRow("replace a folder") << QStringLiteral("<tmp>/folder") << false
                                      << QStringLiteral("同じ名前のフォルダがあります");
    QTest::newRow("append to a folder")
        << QStringLiteral("<tmp>/folder") << true << QStringLiteral("同じ名前のフォルダがあります");
    // "plain" is an ordinary file that the test makes, here used as if it were a folder.
    QTest::newRow("replace below a file") << QStringLiteral("<tmp>/plain/record.txt") << false
                                          << QStringLiteral("はフォルダではありません");
    // /dev/full fails every write as a full disk does.
    QTest::newRow("replace on a full disk")
        << QStringLiteral("/dev/full") << false << QStringLiteral("ディスクがいっぱい");
    QTest::newRow("append on a full disk")
        << QStringLiteral("/dev/full") << true << QStringLiteral("ディスクがいっぱい");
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
    // Only the device rows depend on the system; the others run everywhere.
    if (path.startsWith(QLatin1String("/dev/")) && !QFile::exists(path)) {
        QSKIP("this system has no such device");
    }
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    writeRaw(pathOf(QStringLiteral("plain")), QByteArray("x"));
    // The path is handed to RecordFile with Qt's slashes, but the reason is compared with message
    // text, which shows paths with the system's separators.
    path.replace(QLatin1String("<tmp>"), m_dir->path());
    reason.replace(QLatin1String("<tmp>"), QDir::toNativeSeparators(m_dir->path()));

    const QByteArray line("line\r\n");
    const RecordFile::WriteResult written =
        append ? RecordFile::append(path, line) : RecordFile::replace(path, line);
    QVERIFY(!written.ok);
    QVERIFY2(written.error.contains(QStringLiteral("「%1」").arg(QDir::toNativeSeparators(path))),
             qPrintable(written.error));
    QVERIFY2(written.error.contains(reason), qPrintable(written.error));
}

// A device cannot be renamed over, so it is written in place.
void RecordFileTest::replaceWritesDevicesDirectly()
{
    if (!QFile::exists(QStringLiteral("/dev/null"))) {
        QSKIP("this system has no /dev/null");
    }
    const RecordFile::WriteResult written =
        RecordFile::replace(QStringLiteral("/dev/null"), QByteArray("line\r\n"));
    QVERIFY2(written.ok, qPrintable(written.error));
    // The device swallows what it is given, so success is all that can be checked.
    QVERIFY(RecordFile::append(QStringLiteral("/dev/null"), QByteArray("line\r\n")).ok);
}

void RecordFileTest::appendCreatesAMissingFile()
{
    const QString path = pathOf(QStringLiteral("new.txt"));
    const RecordFile::WriteResult written = RecordFile::append(path, QByteArray("line\r\n"));
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(readRaw(path), QByteArray("line\r\n"));
}

void RecordFileTest::appendAddsAtTheEnd()
{
    const QString path = pathOf(QStringLiteral("record.txt"));
    writeRaw(path, QByteArray("summary\r\n"));
    QVERIFY(RecordFile::append(path, QByteArray("one\r\n")).ok);
    QVERIFY(RecordFile::append(path, QByteArray("two\r\n")).ok);
    QCOMPARE(readRaw(path), QByteArray("summary\r\none\r\ntwo\r\n"));
}

// Nothing here needs a display, so a core application is enough.
QTEST_GUILESS_MAIN(RecordFileTest)
#include "tst_recordfile.moc"
