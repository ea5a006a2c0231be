// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Cp932.h"
#include "PipesAndSockets.h"
#include "RecordFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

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
    void legalNamesSaveEveryTime_data();
    void legalNamesSaveEveryTime();
    void replaceKeepsLinksOwnerAndPermissions_data();
    void replaceKeepsLinksOwnerAndPermissions();
    void writeFailuresNameFileAndReason_data();
    void writeFailuresNameFileAndReason();
    void replaceWritesDevicesDirectly();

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

private:
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }
    void writeRaw(const QString& path, const QByteArray& bytes);
    QByteArray readRaw(const QString& path);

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

void RecordFileTest::writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray RecordFileTest::readRaw(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray("<unreadable>");
    }
    return file.readAll();
}

void RecordFileTest::readsBackWhatWasWritten_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty file") << QString();
    QTest::newRow("summary and experimenter lines") << QStringLiteral(
        "\"試行数　3 的中数　2 偶然で出る率　50.000% 超能力度　2.00 記録　oo○xo×xx○ "
        "コメント　\"\r\n氏名　鈴木一  生年月日　    2026/12/20日  9時05分07秒時\r\n");
    QTest::newRow("line breaks of every kind") << QStringLiteral("a\r\nb\nc\rd\r\n");
    QTest::newRow("half-width katakana and symbols") << QStringLiteral("ｱｲｳ ～－＼∥ ①髙 \\~");
}

void RecordFileTest::readsBackWhatWasWritten()
{
    QFETCH(QString, text);
    const QString path = pathOf(QStringLiteral("record.txt"));
    const Cp932::Encoded encoded = Cp932::encode(text);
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
    QCOMPARE(read.text, QStringLiteral("\"\uFFFD\uFFFD 試\uFFFD"));
}

void RecordFileTest::readFailuresNameFileAndReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << QStringLiteral("missing.txt")
                                  << QStringLiteral("ファイルがありません");
    QTest::newRow("missing folder")
        << QStringLiteral("nowhere/record.txt") << QStringLiteral("がありません");
    QTest::newRow("folder") << QStringLiteral("folder")
                            << QStringLiteral("同じ名前のフォルダがあります");
}

void RecordFileTest::readFailuresNameFileAndReason()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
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

void RecordFileTest::legalNamesSaveEveryTime_data()
{
    QTest::addColumn<QString>("name");

    // The temporary file's name is the record file's plus seven bytes.
    QTest::newRow("248 bytes, room for the temporary name") << QString(248, QLatin1Char('r'));
    QTest::newRow("250 bytes") << QString(250, QLatin1Char('r'));
    QTest::newRow("255 bytes, the longest name") << QString(255, QLatin1Char('r'));
    QTest::newRow("83 kanji, 249 bytes") << QString(83, QChar(0x8A18));
}

// "記録する" twice with "次" after each, as an experiment that is saved again.
void RecordFileTest::legalNamesSaveEveryTime()
{
    QFETCH(QString, name);
    const QString path = pathOf(name);
    const QByteArray experimenter("experimenter\r\n");
    for (const QByteArray& summary : {QByteArray("first summary\r\n"), QByteArray("second\r\n")}) {
        const RecordFile::WriteResult written = RecordFile::replace(path, summary);
        QVERIFY2(written.ok, qPrintable(written.error));
        QCOMPARE(readRaw(path), summary);
        const RecordFile::WriteResult appended = RecordFile::append(path, experimenter);
        QVERIFY2(appended.ok, qPrintable(appended.error));
        QCOMPARE(readRaw(path), summary + experimenter);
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
    writeRaw(path, QByteArray("a longer old summary\r\nexperimenter\r\n"));
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    if (setup == QLatin1String("hard link")) {
        std::error_code error;
        std::filesystem::create_hard_link(QFile::encodeName(path).toStdString(),
                                          QFile::encodeName(link).toStdString(), error);
        QVERIFY2(!error, error.message().c_str());
    } else if (setup == QLatin1String("another user")) {
        if (QFileInfo(path).ownerId() != 0) {
            QSKIP("only root can give a file to another user");
        }
        QProcess chown;
        chown.start(QStringLiteral("chown"), {QStringLiteral("nobody:nogroup"), path});
        QVERIFY(chown.waitForFinished() && chown.exitCode() == 0);
    }
    const QFileInfo before(path);
    const uint owner = before.ownerId();
    const uint group = before.groupId();

    const RecordFile::WriteResult written = RecordFile::replace(path, QByteArray("new\r\n"));
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(readRaw(path), QByteArray("new\r\n"));
    const QFileInfo after(path);
    // The "user" bits are this process's access, not the file's mode.
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QCOMPARE(after.permissions() & ~userBits, permissions);
    QCOMPARE(after.ownerId(), owner);
    QCOMPARE(after.groupId(), group);
    if (setup == QLatin1String("hard link")) {
        QCOMPARE(readRaw(link), QByteArray("new\r\n"));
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
    writeRaw(pathOf(QStringLiteral("plain")), QByteArray("x"));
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
    if (!(kind == QLatin1String("pipe") ? PipesAndSockets::makeFifo(path)
                                        : PipesAndSockets::makeSocket(path))) {
        QSKIP("this system cannot make one");
    }
    QString error;
    {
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
            QVERIFY(!written.ok);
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
    QVERIFY(!QFileInfo(path).isFile());
}

void RecordFileTest::namesWithControlCharactersAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("line feed") << QStringLiteral("record\n.txt")
                               << QStringLiteral("recordU+000A.txt");
    QTest::newRow("carriage return and line feed")
        << QStringLiteral("record.txt\r\n") << QStringLiteral("record.txtU+000DU+000A");
    QTest::newRow("tab") << QStringLiteral("record\t.txt") << QStringLiteral("recordU+0009.txt");
    QTest::newRow("delete") << QStringLiteral("record\x7f.txt")
                            << QStringLiteral("recordU+007F.txt");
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
    for (const bool append : {false, true}) {
        const RecordFile::WriteResult written =
            append ? RecordFile::append(path, QByteArray("line\r\n"))
                   : RecordFile::replace(path, QByteArray("line\r\n"));
        QVERIFY(!written.ok);
        QVERIFY2(written.error.contains(QStringLiteral("制御文字")), qPrintable(written.error));
        // The name's characters show as code points: the message keeps its
        // own two lines.
        QVERIFY2(written.error.contains(pathOf(shown)), qPrintable(written.error));
        QCOMPARE(written.error.count(QLatin1Char('\n')), 1);
    }
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void RecordFileTest::hugeNamesGetAShortMessage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("length");

    for (const char* operation : {"read", "replace", "append"}) {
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
        QVERIFY(!written.ok);
        error = written.error;
    }
    QVERIFY2(error.contains(QStringLiteral("ファイル名が長すぎます")), qPrintable(error));
    // Both ends of the name, its middle elided.
    QVERIFY2(error.contains(QDir::toNativeSeparators(m_dir->path())), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("記記…記記")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("end.txt」")), qPrintable(error));
    QVERIFY2(error.size() < 300, qPrintable(error));
}

namespace {

// A small file system of its own, to be filled up; mounting needs root.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& path) : m_path(path)
    {
        QDir().mkpath(path);
        m_mounted = run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=64k"), QStringLiteral("tmpfs"), path});
    }
    ~SmallDisk()
    {
        if (m_mounted) {
            run(QStringLiteral("umount"), {m_path});
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }

    // Writes a file until the disk takes no more.
    bool fill(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return false;
        }
        const QByteArray block(4096, 'f');
        qint64 total = 0;
        for (qint64 written = 0; (written = file.write(block)) > 0;) {
            total += written;
        }
        return total > 0;
    }

private:
    static bool run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString m_path;
    bool m_mounted = false;
};

} // namespace

void RecordFileTest::fullDiskLeavesTheFileAsItWas_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("reason");

    QTest::newRow("append") << true << QStringLiteral("ファイルは元のままです");
    QTest::newRow("replace") << false << QStringLiteral("元のファイルは変わっていません");
}

// The disk fills up in the middle of the write: the old file's last block
// takes the first bytes, the next block cannot be had.
void RecordFileTest::fullDiskLeavesTheFileAsItWas()
{
    QFETCH(bool, append);
    QFETCH(QString, reason);
    SmallDisk disk(pathOf(QStringLiteral("small disk")));
    if (!disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    const QString path = pathOf(QStringLiteral("small disk/record.txt"));
    const QByteArray old = QByteArray(4090, 's') + QByteArray("\r\n");
    writeRaw(path, old);
    const QString filler = pathOf(QStringLiteral("small disk/filler"));
    QVERIFY(disk.fill(filler));
    const QByteArray bytes = append ? QByteArray("氏名　Yamada 生年月日　 2026/12/20日\r\n")
                                    : QByteArray(6000, 'n') + QByteArray("\r\n");

    const auto write = [&] {
        return append ? RecordFile::append(path, bytes) : RecordFile::replace(path, bytes);
    };
    const RecordFile::WriteResult failed = write();
    QVERIFY(!failed.ok);
    QVERIFY2(failed.error.contains(QStringLiteral("ディスクがいっぱい")), qPrintable(failed.error));
    QVERIFY2(failed.error.contains(reason), qPrintable(failed.error));
    QCOMPARE(readRaw(path), old);

    // Space freed, the same press saves the line once.
    QVERIFY(QFile::remove(filler));
    const RecordFile::WriteResult written = write();
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(readRaw(path), append ? old + bytes : bytes);
}

QTEST_GUILESS_MAIN(RecordFileTest)
#include "tst_recordfile.moc"
