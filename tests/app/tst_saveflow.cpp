// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "ForeignFileDialog.h"
#include "SavingFixture.h"
#include "TestFiles.h"
#include "TextBox.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Saving as the user walks through it: "記録する" in the trial window, then
// "次" in the experimenter window, headless, with a fake clock (2026/12/20,
// 9:05:07) and a notifier that records what the user would be told.
class SaveFlowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so the rows of
    // one test do not see each other's files.
    void init();
    void cleanup();

    void emptyNameWritesNothingAndOpensBothWindows();
    void summaryTakesEachBoxAsItShows();
    void recordingTwiceReplacesTheFile();
    void secondNextWritesALineWithAnEmptyName();
    void failedSaveKeepsTheTrialWindowAndTheOldFile();
    void unstorableCommentCharactersAreReported_data();
    void unstorableCommentCharactersAreReported();
    void typingIntoTheTimeBoxShowsTheCurrentTime();

    void goingBackFromTheQuestionLeavesEverythingAsItWas_data();
    void goingBackFromTheQuestionLeavesEverythingAsItWas();
    void aFileIsAskedAboutOnceThenWrittenFreely();
    void closingTheWindowDuringTheQuestionWritesNothing();
    void questionReadsJapaneseAndGoesBackUnlessTold_data();
    void questionReadsJapaneseAndGoesBackUnlessTold();

private:
    // Usable only between init() and cleanup(), while m_saving is set. It builds a path and
    // creates nothing, so a test that needs the file to exist beforehand writes it itself.
    QString pathOf(const QString& name) const { return m_saving->filePath(name); }
    static void pressRecord(App& app);
    // False when there is no experimenter window to press it in.
    [[nodiscard]] static bool pressNext(App& app);

    // Owned by the test object, but replaced for each run: made in init(), dropped in cleanup().
    std::unique_ptr<SavingFixture> m_saving;
};

namespace {

// 試行数 … コメント with every box empty but the comment, "一回目" or "二回目".
const QByteArray emptySummaryStart = QByteArray::fromHex(
    "228e8e8d7390948140209349928690948140208bf4915282c58f6f82e997a681402092b4945c97cd9378814020"
    "8b4c985e81402083528381839383678140");
// The start is 0x22 and the labels. Added here are three two-byte characters, 88ea 89f1 96da for
// 一回目, then the closing quote and CR LF. It is built from emptySummaryStart, so that constant has
// to stay defined above it.
const QByteArray firstSummary = emptySummaryStart + QByteArray::fromHex("88ea89f196da220d0a");
const QByteArray secondSummary = emptySummaryStart + QByteArray::fromHex("93f189f196da220d0a");

// 氏名　鈴木一 | 生年月日　1990/01/02 | 2026/12/20日 | 9:05:07時, and the same
// with the name empty.
const QByteArray namedLine = ExperimenterLineBytes::suzuki() +
                             ExperimenterLineBytes::born19900102() +
                             ExperimenterLineBytes::fakeClockDayAndTime();
// Keeps the birth date, because "次" empties the name box but leaves the birth date box as it was.
const QByteArray unnamedLine = ExperimenterLineBytes::noName() +
                               ExperimenterLineBytes::born19900102() +
                               ExperimenterLineBytes::fakeClockDayAndTime();

} // namespace

void SaveFlowTest::init()
{
    // A failed check in init() makes Qt Test skip the test function, so no test runs on a fixture
    // that is not valid.
    m_saving = std::make_unique<SavingFixture>();
    QVERIFY(m_saving->isValid());
}

void SaveFlowTest::cleanup()
{
    // Runs after a failed test too. The App is a local of the test function, so its windows are
    // gone before the fixture is.
    m_saving.reset();
}

void SaveFlowTest::pressRecord(App& app)
{
    // The click is delivered before mouseClick returns, and the button's handler runs within it.
    // That is why the tests can read the file on the very next line, without waiting.
    QTest::mouseClick(app.trialWindow().saveButton(), Qt::LeftButton);
}

// True says only that the button was clicked, not that a line was written: a press that the user
// backs out of at the question returns true as well.
bool SaveFlowTest::pressNext(App& app)
{
    // The window does not exist until the first "記録する" has gone through. Callers wrap this in
    // QVERIFY, so a missing window ends the test instead of dereferencing null.
    if (!app.experimenterWindow()) {
        return false;
    }
    QTest::mouseClick(app.experimenterWindow()->nextButton(), Qt::LeftButton);
    return true;
}

// The record file box is never filled here. Both presses must still lead on to the next window,
// with no path remembered and no file made.
void SaveFlowTest::emptyNameWritesNothingAndOpensBothWindows()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.trialWindow().commentBox()->setText(QStringLiteral("一回目"));

    pressRecord(app);
    QVERIFY(app.experimenterWindow() && app.experimenterWindow()->isVisible());
    app.experimenterWindow()->nameBox()->setText(QStringLiteral("鈴木一"));
    QVERIFY(pressNext(app));
    QVERIFY(app.viewerWindow() && app.viewerWindow()->isVisible());
    QVERIFY(app.shared().recordPath.isEmpty());
    QVERIFY(m_saving->folderIsEmpty());
}

void SaveFlowTest::summaryTakesEachBoxAsItShows()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    TrialWindow& trialWindow = app.trialWindow();
    // Boxes with change rules first, so that the boxes they fill can be
    // set afterwards to texts of the test's own.
    trialWindow.trialCountBox()->setText(QStringLiteral("2"));
    trialWindow.chanceProbabilityBox()->setText(QStringLiteral("50.000%"));
    trialWindow.totalHitsBox()->setText(QStringLiteral("1"));
    // Six marks do not fit a trial count of 2 and a total of 1. The mismatch shows that the
    // summary copies the texts of the boxes and does not work them out again from the record.
    trialWindow.runningRecordBox()->setText(QStringLiteral("oo○xo×"));
    trialWindow.espDegreeBox()->setText(QStringLiteral("2.00"));
    trialWindow.commentBox()->setText(QStringLiteral("一回目"));
    trialWindow.recordFileBox()->setText(pathOf(QStringLiteral("record.txt")));

    pressRecord(app);
    // Compared as hex so that a failure prints readable digits. The record oo○xo× is 6f 6f 819b 78
    // 6f 817e: one byte for each plain letter, two for ○ and ×. The total appears as 31, the "1"
    // typed above.
    QCOMPARE(TestFiles::readRaw(pathOf(QStringLiteral("record.txt"))).toHex(),
             QByteArray("228e8e8d73909481403220934992869094814031208bf4915282c58f6f82e997a681"
                        "4035302e303030252092b4945c97cd93788140322e3030208b4c985e81406f6f819b"
                        "786f817e208352838183938367814088ea89f196da220d0a"));
    QVERIFY(fake.notifier.messages.isEmpty());
}

// The experimenter line written in between is lost with the first summary.
void SaveFlowTest::recordingTwiceReplacesTheFile()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    const QString path = pathOf(QStringLiteral("record.txt"));
    app.trialWindow().recordFileBox()->setText(path);
    app.trialWindow().commentBox()->setText(QStringLiteral("一回目"));

    pressRecord(app);
    // Checked before "次" is pressed, so that a wrong summary is not mistaken for a wrong
    // experimenter line later.
    QCOMPARE(TestFiles::readRaw(path), firstSummary);
    app.experimenterWindow()->nameBox()->setText(QStringLiteral("鈴木一"));
    app.experimenterWindow()->birthDateBox()->setText(QStringLiteral("1990/01/02"));
    QVERIFY(pressNext(app));
    QCOMPARE(TestFiles::readRaw(path), firstSummary + namedLine);

    app.trialWindow().commentBox()->setText(QStringLiteral("二回目"));
    pressRecord(app);
    // An exact comparison, so anything left of the first summary or of the line after it would
    // fail here.
    QCOMPARE(TestFiles::readRaw(path), secondSummary);
    QVERIFY(fake.notifier.messages.isEmpty());
}

void SaveFlowTest::secondNextWritesALineWithAnEmptyName()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    const QString path = pathOf(QStringLiteral("record.txt"));
    app.trialWindow().recordFileBox()->setText(path);
    app.trialWindow().commentBox()->setText(QStringLiteral("一回目"));

    pressRecord(app);
    app.experimenterWindow()->nameBox()->setText(QStringLiteral("鈴木一"));
    app.experimenterWindow()->birthDateBox()->setText(QStringLiteral("1990/01/02"));
    QVERIFY(pressNext(app));
    // A "次" that wrote its line clears the name for the next person. The second press below
    // therefore writes unnamedLine without the test touching a box.
    QVERIFY(app.experimenterWindow()->nameBox()->text().isEmpty());
    QVERIFY(pressNext(app));
    QCOMPARE(TestFiles::readRaw(path), firstSummary + namedLine + unnamedLine);
    QVERIFY(app.viewerWindow() && app.viewerWindow()->isVisible());
}

void SaveFlowTest::failedSaveKeepsTheTrialWindowAndTheOldFile()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    const QString good = pathOf(QStringLiteral("record.txt"));
    // The folder "nowhere" is never created, so the file cannot be opened for writing.
    const QString bad = pathOf(QStringLiteral("nowhere/record.txt"));
    app.trialWindow().commentBox()->setText(QStringLiteral("一回目"));

    app.trialWindow().recordFileBox()->setText(bad);
    pressRecord(app);
    QCOMPARE(fake.notifier.messages.size(), 1);
    const QString message = fake.notifier.messages.first();
    // The message shows the path the way the platform writes it, with backslashes on Windows, so
    // the expected text has to be converted too.
    QVERIFY2(message.contains(QDir::toNativeSeparators(bad)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("がありません")), qPrintable(message));
    // Not opened as if the save had worked.
    QVERIFY(!app.experimenterWindow());
    QCOMPARE(app.trialWindow().commentBox()->text(), QStringLiteral("一回目"));

    // The name put right, the same press saves and moves on.
    app.trialWindow().recordFileBox()->setText(good);
    pressRecord(app);
    QCOMPARE(TestFiles::readRaw(good), firstSummary);
    QVERIFY(app.experimenterWindow() && app.experimenterWindow()->isVisible());
    // Still the one message from the failed press: the save that worked adds none.
    QCOMPARE(fake.notifier.messages.size(), 1);
}

void SaveFlowTest::unstorableCommentCharactersAreReported_data()
{
    // The two rows reach the box by different ways, setText() and the editor's own paste, which
    // could each alter unusual characters before the save sees them.
    QTest::addColumn<bool>("pasted");
    QTest::newRow("set by the program") << false;
    QTest::newRow("pasted") << true;
}

void SaveFlowTest::unstorableCommentCharactersAreReported()
{
    // Line and paragraph separators and the noncharacters Qt's editor keeps
    // for itself are stored as "?" too, not as line breaks.
    QFETCH(bool, pasted);
    FakeServices fake;
    App app(fake.services);
    app.start();
    const QString path = pathOf(QStringLiteral("record.txt"));
    app.trialWindow().recordFileBox()->setText(path);
    TextBox* comment = app.trialWindow().commentBox();
    // Written with escapes because most of these characters cannot be seen in an editor. The emoji
    // is one character but two UTF-16 units, which matters for the count of "?" below.
    const QString text = QStringLiteral("Jörg\U0001F600\u2028\u2029\uFDD0\uFDD1");
    if (pasted) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(comment->editorWidget(), Qt::Key_V, Qt::ControlModifier);
        // Waits for the paste, and also makes sure that the editor kept the separators and
        // noncharacters as they were. Otherwise the save would be tested on a different text.
        QTRY_COMPARE(comment->text(), text);
    } else {
        comment->setText(text);
    }

    pressRecord(app);
    QCOMPARE(fake.notifier.messages.size(), 1);
    // The message names the characters in the order of the text. Those with no visible shape are
    // given by their code, as in U+2028, since quoting them would show nothing.
    QVERIFY2(fake.notifier.messages.first().endsWith(
                 QStringLiteral("「ö」「\U0001F600」「U+2028」「U+2029」「U+FDD0」「U+FDD1」")),
             qPrintable(fake.notifier.messages.first()));
    // The bytes are J ? r g and five more "?": one each for the emoji, the two separators and the
    // two noncharacters. An emoji replaced unit by unit would give six.
    QCOMPARE(TestFiles::readRaw(path),
             emptySummaryStart + QByteArray::fromHex("4a3f72673f3f3f3f3f220d0a"));
    // Unlike a failed save, a save with replaced characters counts as done and moves on.
    QVERIFY(app.experimenterWindow());
}

void SaveFlowTest::typingIntoTheTimeBoxShowsTheCurrentTime()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    pressRecord(app);
    ExperimenterWindow* experimenterWindow = app.experimenterWindow();
    QVERIFY(experimenterWindow);
    // Focus and key presses need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(experimenterWindow));
    QCOMPARE(experimenterWindow->timeBox()->text(), QStringLiteral("9:05:07"));

    // Moved on after the window has shown 9:05:07. The box must end at 9:30:00, so neither the
    // typed "12" nor the time from opening can pass.
    fake.clock.time = QTime(9, 30, 0);
    experimenterWindow->timeBox()->editorWidget()->setFocus();
    QTest::keyClicks(experimenterWindow->timeBox()->editorWidget(), QStringLiteral("12"));
    QTRY_COMPARE(experimenterWindow->timeBox()->text(), QStringLiteral("9:30:00"));
}

namespace {

// A snapshot to compare before and after a press. The order is fixed, so two lists match only box
// by box. A box added to the trial window is not compared until it is added here.
QStringList textsOf(const TrialWindow& window)
{
    QStringList texts;
    for (const TextBox* box :
         {window.runningRecordBox(), window.commentBox(), window.chanceProbabilityBox(),
          window.espDegreeBox(), window.circleHitsBox(), window.crossHitsBox(),
          window.totalHitsBox(), window.trialCountBox(), window.recordFileBox()}) {
        texts << box->text();
    }
    return texts;
}

} // namespace

void SaveFlowTest::goingBackFromTheQuestionLeavesEverythingAsItWas_data()
{
    QTest::addColumn<bool>("next");

    QTest::newRow("記録する over another pupil's record") << false;
    QTest::newRow("次 onto a photo") << true;
}

// "記録する" on a file this run did not write, or "次" with the name box
// changed to one, asks; going back writes nothing, keeps every box and
// opens no window.
void SaveFlowTest::goingBackFromTheQuestionLeavesEverythingAsItWas()
{
    QFETCH(bool, next);
    FakeServices fake;
    App app(fake.services);
    app.start();
    TrialWindow& trialWindow = app.trialWindow();
    QSignalSpy saved(&trialWindow, &TrialWindow::summarySaved);
    trialWindow.trialCountBox()->setText(QStringLiteral("2"));
    trialWindow.runningRecordBox()->setText(QStringLiteral("oo○xo×"));
    trialWindow.commentBox()->setText(QStringLiteral("一回目"));
    const QString foreign = pathOf(next ? QStringLiteral("photo.jpg") : QStringLiteral("記録.txt"));
    const QByteArray foreignBytes = next ? QByteArray::fromHex("ffd8ffe000104a464946")
                                         : QByteArray("\"another pupil's summary\"\r\n");
    QVERIFY(TestFiles::writeRaw(foreign, foreignBytes));
    if (next) {
        // "次" needs an experimenter window, so this row first saves to a file of its own. That
        // file does not exist yet and raises no question, which the count of 1 further down
        // confirms.
        trialWindow.recordFileBox()->setText(pathOf(QStringLiteral("record.txt")));
        pressRecord(app);
        QVERIFY(app.experimenterWindow());
        app.experimenterWindow()->nameBox()->setText(QStringLiteral("鈴木一"));
        // Drops the signal of the preparing save, so that the later count concerns only the press
        // under test.
        saved.clear();
    }
    trialWindow.recordFileBox()->setText(foreign);
    // Taken after the file box is set to the foreign file, because that name too must survive
    // going back.
    const QStringList shown = textsOf(trialWindow);
    fake.foreignFileQuestion.answer = false;

    if (next) {
        QVERIFY(pressNext(app));
    } else {
        pressRecord(app);
    }
    QCOMPARE(fake.foreignFileQuestion.asked.size(), size_t(1));
    QCOMPARE(fake.foreignFileQuestion.asked.front().path, foreign);
    QCOMPARE(fake.foreignFileQuestion.asked.front().write,
             next ? ForeignFileQuestion::Write::Append : ForeignFileQuestion::Write::Replace);
    QVERIFY(TestFiles::readRaw(foreign) == foreignBytes);
    QCOMPARE(textsOf(trialWindow), shown);
    QVERIFY(fake.notifier.messages.isEmpty());
    QCOMPARE(saved.count(), 0);
    if (next) {
        QCOMPARE(app.experimenterWindow()->nameBox()->text(), QStringLiteral("鈴木一"));
        QVERIFY(!app.viewerWindow());
    } else {
        QVERIFY(!app.experimenterWindow());
    }

    // Going on writes, as the press would have without the question.
    fake.foreignFileQuestion.answer = true;
    if (next) {
        QVERIFY(pressNext(app));
        const QByteArray bytes = TestFiles::readRaw(foreign);
        // The photo, then the line with the name 鈴木一.
        QVERIFY(bytes.startsWith(foreignBytes));
        // Searched only behind the photo's own bytes. 97e9 96d8 88ea is 鈴木一, the name still in the
        // box from before the refused press.
        QVERIFY(bytes.mid(foreignBytes.size()).contains(QByteArray::fromHex("97e996d888ea")));
        QVERIFY(app.viewerWindow());
    } else {
        pressRecord(app);
        // "試行数　" begins the summary line that replaced the file.
        QVERIFY(TestFiles::readRaw(foreign).startsWith(emptySummaryStart.left(9)));
        QCOMPARE(saved.count(), 1);
        QVERIFY(app.experimenterWindow());
    }
    // A refusal is not remembered as consent: the second press on the same file asks again.
    QCOMPARE(fake.foreignFileQuestion.asked.size(), size_t(2));
}

// Another run's record of the same name: asked once; after that it is this
// run's file, for "次" and for "記録する" pressed again.
void SaveFlowTest::aFileIsAskedAboutOnceThenWrittenFreely()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    const QString path = pathOf(QStringLiteral("record.txt"));
    QVERIFY(TestFiles::writeRaw(path, QByteArray("\"yesterday\"\r\n")));
    app.trialWindow().recordFileBox()->setText(path);
    app.trialWindow().commentBox()->setText(QStringLiteral("一回目"));

    // No answer is set in this test. The file is replaced all the same, so the fake agrees unless
    // told otherwise.
    pressRecord(app);
    QCOMPARE(fake.foreignFileQuestion.asked.size(), size_t(1));
    QCOMPARE(TestFiles::readRaw(path), firstSummary);
    app.experimenterWindow()->nameBox()->setText(QStringLiteral("鈴木一"));
    app.experimenterWindow()->birthDateBox()->setText(QStringLiteral("1990/01/02"));
    QVERIFY(pressNext(app));
    app.trialWindow().commentBox()->setText(QStringLiteral("二回目"));
    // The same file under another spelling of its name.
    app.trialWindow().recordFileBox()->setText(m_saving->path() + QStringLiteral("/./record.txt"));
    pressRecord(app);
    QCOMPARE(TestFiles::readRaw(path), secondSummary);
    // One question for three writes: the first summary, the line from "次" and the second summary.
    QCOMPARE(fake.foreignFileQuestion.asked.size(), size_t(1));
}

// Closed at any moment: here while the question waits for its answer.
void SaveFlowTest::closingTheWindowDuringTheQuestionWritesNothing()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.trialWindow().recordFileBox()->setText(pathOf(QStringLiteral("record.txt")));
    pressRecord(app);
    const QString photo = pathOf(QStringLiteral("photo.jpg"));
    const QByteArray photoBytes = QByteArray::fromHex("ffd8ffe000104a464946");
    QVERIFY(TestFiles::writeRaw(photo, photoBytes));
    app.trialWindow().recordFileBox()->setText(photo);
    // Turns null by itself when the window is deleted, which is how the test sees that closing
    // really destroyed it.
    const QPointer<ExperimenterWindow> window = app.experimenterWindow();
    fake.foreignFileQuestion.answer = false;
    // Runs while "次" is still being handled, so the window is closed under its own click handler.
    // That handler must not write or open the viewer afterwards.
    fake.foreignFileQuestion.during = [&] { window->close(); };

    QVERIFY(pressNext(app));
    // Retried with the event loop running, as the deletion may come only after the click has
    // returned.
    QTRY_VERIFY(!window);
    QVERIFY(TestFiles::readRaw(photo) == photoBytes);
    QVERIFY(!app.viewerWindow());
}

void SaveFlowTest::questionReadsJapaneseAndGoesBackUnlessTold_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("goesOn");

    // Six rows for each kind of write, twelve in all. Only a click on the button that names the
    // action goes on; the other five ways must count as going back.
    for (const bool append : {false, true}) {
        const QString goOn = append ? QStringLiteral("書き足す") : QStringLiteral("置き換える");
        const char* press = append ? "次" : "記録する";
        QTest::addRow("%s, %s clicked", press, qPrintable(goOn)) << append << goOn << true;
        QTest::addRow("%s, 戻る clicked", press) << append << QStringLiteral("戻る") << false;
        QTest::addRow("%s, Return", press) << append << QStringLiteral("Return") << false;
        QTest::addRow("%s, Escape", press) << append << QStringLiteral("Escape") << false;
        QTest::addRow("%s, the question closed", press)
            << append << QStringLiteral("close") << false;
        QTest::addRow("%s, its window closed", press)
            << append << QStringLiteral("window closed") << false;
    }
}

void SaveFlowTest::questionReadsJapaneseAndGoesBackUnlessTold()
{
    QFETCH(bool, append);
    QFETCH(QString, how);
    QFETCH(bool, goesOn);
    // On the heap because closing deletes it. A widget on the stack would be destroyed a second
    // time at the end of the function.
    auto* parent = new QWidget;
    parent->setAttribute(Qt::WA_DeleteOnClose);
    parent->show();
    const QPointer<QWidget> parentAlive(parent);
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
    // Set up before the question is asked, because writeAnyway() does not return until it is
    // answered. The timer fires inside the dialog's own event loop. Texts are copied out here, as
    // the box is out of reach once answered.
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        if (box->defaultButton()) {
            defaultButton = box->defaultButton()->text();
        }
        for (QAbstractButton* button : box->buttons()) {
            // "how" is either a button's text or one of the words handled below. A click returns
            // at once, so that the last branch does not close the parent as well.
            if (button->text() == how) {
                button->click();
                return;
            }
        }
        // No button is named here: Return presses the default one, so this row fails if the
        // default is ever moved to the button that writes.
        if (how == QLatin1String("Return")) {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (how == QLatin1String("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            box->close();
        } else {
            // Takes any word not matched above, in the data only "window closed". The parent goes
            // while its question is still open, and the answer must be to go back.
            parent->close();
        }
    });
    const QString path = pathOf(QStringLiteral("report.docx"));
    ForeignFileDialog question;
    QCOMPARE(question.writeAnyway(parent, path,
                                  append ? ForeignFileQuestion::Write::Append
                                         : ForeignFileQuestion::Write::Replace),
             goesOn);
    QCOMPARE(title, QStringLiteral("記録ファイルの確認"));
    QVERIFY2(text.contains(QStringLiteral("「%1」").arg(QDir::toNativeSeparators(path))),
             qPrintable(text));
    // The platform's style decides the order of the buttons, so both lists are sorted before they
    // are compared.
    buttons.sort();
    QStringList expected{append ? QStringLiteral("書き足す") : QStringLiteral("置き換える"),
                         QStringLiteral("戻る")};
    expected.sort();
    QCOMPARE(buttons, expected);
    QCOMPARE(defaultButton, QStringLiteral("戻る"));
    // Null in the row that closed the parent, where delete does nothing; in the others it frees
    // the parent, which was never closed.
    delete parentAlive;
}

// Makes the QApplication that the windows need and runs the private slots. The .moc below it is
// needed because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(SaveFlowTest)
#include "tst_saveflow.moc"
