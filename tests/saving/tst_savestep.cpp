// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SaveStep.h"

#include "Cp932.h"
#include "FakeServices.h"
#include "TestFiles.h"
#include "WrittenFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <memory>

// The save that the two windows and a recovered run share: what lands in the
// file, what the user is told and over which window, and when it asks first.
class SaveStepTest : public QObject
{
    Q_OBJECT

public:
    enum class Line { Summary, Experimenter };
    // Registering the enum with the meta-object system lets Line serve as a test data column and
    // makes a failed comparison print the enumerator's name instead of a number.
    Q_ENUM(Line)

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // files, messages or questions left by another.
    void init();

    void savesAndTellsWhatTheUserMustKnow_data();
    void savesAndTellsWhatTheUserMustKnow();
    void asksBeforeAFileThisRunDidNotWrite_data();
    void asksBeforeAFileThisRunDidNotWrite();
    void windowGoneDuringTheQuestion();

private:
    bool save(Line line, QWidget* parent, const QString& path, const QString& comment = {});
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<TestFolder> m_dir;
    std::unique_ptr<FakeServices> m_fakes;
    // Kept here rather than in save() because it has to outlive the single SaveStep: a second save
    // in the same test must still know what the first one wrote.
    WrittenFiles m_written;
};

namespace {

// Only the comment varies between rows; the other fields are fixed so that the same text gives the
// same line in the save and in the expected bytes.
RecordFormat::Summary summaryWith(const QString& comment)
{
    return {QStringLiteral("3"),    QStringLiteral("2"),   QStringLiteral("50.000%"),
            QStringLiteral("2.00"), QStringLiteral("○○×"), comment};
}

RecordFormat::Experimenter experimenterNamed(const QString& name)
{
    return {name, QString(), QStringLiteral("2026/12/20"), QStringLiteral("9:05:07")};
}

// The expected bytes go through RecordFormat and Cp932 instead of being spelled out, so these
// tests pin down what reaches the file for a given line, not the layout of the line itself.
QByteArray bytesOf(SaveStepTest::Line line, const QString& text)
{
    return Cp932::encode(line == SaveStepTest::Line::Summary
                             ? RecordFormat::summaryLine(summaryWith(text))
                             : RecordFormat::experimenterLine(experimenterNamed(text)))
        .bytes;
}

} // namespace

void SaveStepTest::init()
{
    m_dir = std::make_unique<TestFolder>();
    QVERIFY(m_dir->isValid());
    m_fakes = std::make_unique<FakeServices>();
    m_written = WrittenFiles();
}

bool SaveStepTest::save(Line line, QWidget* parent, const QString& path, const QString& text)
{
    // Each call builds a new SaveStep, so anything remembered from one save to the next has to
    // travel through m_written.
    SaveStep step(m_fakes->services, m_written);
    return line == Line::Summary ? step.saveSummary(parent, path, summaryWith(text))
                                 : step.appendExperimenter(parent, path, experimenterNamed(text));
}

void SaveStepTest::savesAndTellsWhatTheUserMustKnow_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("told"); // the start of the one message, or none

    // Nothing creates the folder "missing", so the file cannot be opened there and the save has to
    // return false.
    const QString missing = QStringLiteral("missing/record.txt");
    const QString failed = QStringLiteral("記録ファイル「");
    // The %1 stays open here because the folder is new for each row; the test fills in the path
    // once it is known.
    const QString replaced = QStringLiteral("記録ファイル「%1」には次の文字を記録できないため");
    QTest::newRow("summary saved") << Line::Summary << QStringLiteral("よし")
                                   << QStringLiteral("record.txt") << true << QString();
    QTest::newRow("experimenter saved") << Line::Experimenter << QStringLiteral("鈴木一")
                                        << QStringLiteral("record.txt") << true << QString();
    // The emoji has no place in CP932. The save still succeeds, which makes this a row with both
    // saved set to true and a message expected.
    QTest::newRow("summary with a character stored as ?")
        << Line::Summary << QStringLiteral("😀") << QStringLiteral("record.txt") << true << replaced;
    QTest::newRow("experimenter with a character stored as ?")
        << Line::Experimenter << QStringLiteral("😀") << QStringLiteral("record.txt") << true
        << replaced;
    QTest::newRow("summary into a missing folder")
        << Line::Summary << QStringLiteral("よし") << missing << false << failed;
    QTest::newRow("experimenter into a missing folder")
        << Line::Experimenter << QStringLiteral("鈴木一") << missing << false << failed;
}

void SaveStepTest::savesAndTellsWhatTheUserMustKnow()
{
    QFETCH(Line, line);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(bool, saved);
    QFETCH(QString, told);
    const QString path = pathOf(name);
    QWidget window;

    QCOMPARE(save(line, &window, path, text), saved);

    QCOMPARE(QFile::exists(path), saved);
    if (saved) {
        // This compares the whole file, so an experimenter line appended to a file that did not
        // exist must be its only content.
        QCOMPARE(TestFiles::readRaw(path), bytesOf(line, text));
    }
    const QStringList& messages = m_fakes->notifier.messages;
    QCOMPARE(messages.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        // Only the text with %1 gets the path, in native separators as the user sees it. The
        // failure text has no placeholder and is compared as it stands, up to its opening bracket.
        const QString start =
            told.contains(QLatin1String("%1")) ? told.arg(QDir::toNativeSeparators(path)) : told;
        QVERIFY2(messages.front().startsWith(start), qPrintable(messages.front()));
        QCOMPARE(m_fakes->notifier.parents.front(), &window);
    }
    // No row starts with a file at the path, so there is nothing foreign to ask about, even when
    // the save fails.
    QVERIFY(m_fakes->foreignFileQuestion.asked.empty());
}

void SaveStepTest::asksBeforeAFileThisRunDidNotWrite_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<ForeignFileQuestion::Write>("asked");
    QTest::addColumn<QByteArray>("after"); // what the file then holds past "theirs"

    const QByteArray summary = bytesOf(Line::Summary, QStringLiteral("よし"));
    const QByteArray experimenter = bytesOf(Line::Experimenter, QStringLiteral("よし"));
    QTest::newRow("summary, go on")
        << Line::Summary << true << ForeignFileQuestion::Write::Replace << summary;
    // Going back adds nothing, so the expected remainder is empty and the file must still read
    // "theirs\r\n".
    QTest::newRow("summary, back")
        << Line::Summary << false << ForeignFileQuestion::Write::Replace << QByteArray();
    QTest::newRow("experimenter, go on")
        << Line::Experimenter << true << ForeignFileQuestion::Write::Append << experimenter;
    QTest::newRow("experimenter, back")
        << Line::Experimenter << false << ForeignFileQuestion::Write::Append << QByteArray();
}

void SaveStepTest::asksBeforeAFileThisRunDidNotWrite()
{
    QFETCH(Line, line);
    QFETCH(bool, goOn);
    QFETCH(ForeignFileQuestion::Write, asked);
    QFETCH(QByteArray, after);
    const QString path = pathOf(QStringLiteral("theirs.txt"));
    const QByteArray theirs("theirs\r\n");
    // Written directly and not through save(), so m_written knows nothing of this file and it
    // counts as foreign.
    QVERIFY(TestFiles::writeRaw(path, theirs));
    m_fakes->foreignFileQuestion.answer = goOn;

    QCOMPARE(save(line, nullptr, path, QStringLiteral("よし")), goOn);

    QCOMPARE(m_fakes->foreignFileQuestion.asked.size(), 1U);
    QCOMPARE(m_fakes->foreignFileQuestion.asked.front().path, path);
    QCOMPARE(m_fakes->foreignFileQuestion.asked.front().write, asked);
    const bool replaces = line == Line::Summary && goOn;
    // Going on with a summary leaves only the new line, while going on with an experimenter gives
    // "theirs\r\n" followed by the new line. In both "back" rows after is empty, so the sum is the
    // untouched original.
    QCOMPARE(TestFiles::readRaw(path), replaces ? after : theirs + after);
    // Going back is no failure to tell of.
    QVERIFY(m_fakes->notifier.messages.isEmpty());
    if (goOn) {
        // The file is this run's now: saving to it again asks nothing.
        QVERIFY(save(line, nullptr, path, QStringLiteral("よし")));
        // The count still stands at one from the first save; a second question would make it two.
        QCOMPARE(m_fakes->foreignFileQuestion.asked.size(), 1U);
    }
}

void SaveStepTest::windowGoneDuringTheQuestion()
{
    // A character stored as "?" has to be told once the window has gone.
    const QString path = pathOf(QStringLiteral("theirs.txt"));
    QVERIFY(TestFiles::writeRaw(path, "theirs\r\n"));
    // Allocated on the heap because the callback below deletes it in the middle of the save. The
    // pointer dangles after that, so the test must not use it again.
    auto* window = new QWidget;
    m_fakes->foreignFileQuestion.during = [window] { delete window; };

    QVERIFY(save(Line::Experimenter, window, path, QStringLiteral("😀")));

    QCOMPARE(m_fakes->notifier.messages.size(), 1);
    // The message must come with a null parent, not the address of the deleted window.
    QCOMPARE(m_fakes->notifier.parents.front(), nullptr);
}

// The widgets in these tests need a QApplication, which this macro creates before running them.
QTEST_MAIN(SaveStepTest)
#include "tst_savestep.moc"
