// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "EndQuestionDialog.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "IntervalTimer.h"
#include "TextBox.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// No session is lost by closing a window: closing the last open window with
// trials taken since the last successful save asks first, through the end
// question, and going back leaves everything as it was.
class SessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so every Session
    // is built under the Japanese default locale.
    void init() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void askedOnlyWhenTrialsWouldBeLost_data();
    void askedOnlyWhenTrialsWouldBeLost();
    void goingBackLeavesEverythingAsItWas();
    void endingClosesTheWindow();
    void onlyTheLastOpenWindowAsks();
    void goingBackFromAnotherWindowBringsBackTheTrialWindow();
    void closingDuringThePauseAsksInsideIt();
    void closeWhileAskingWaitsForTheAnswer();
    void endingEndsTheProgram();
    void questionReadsJapaneseAndKeepsTrialsUnlessEnded_data();
    void questionReadsJapaneseAndKeepsTrialsUnlessEnded();
};

namespace {

// The program's windows on fake services, with the subject's moves.
struct Session
{
    Session() : app(fake.services) { app.start(); }

    // One answered trial, a hit: start at 98, one tick to 99 (× shown), ○.
    void trial()
    {
        // Queued before the click, because the run takes its starting count from the fake random
        // source when it starts. Count 99 is odd, where ○ is a hit, so each trial adds "oo○" to
        // the running record.
        fake.random.queueStart(98);
        QTest::mouseClick(app.trialWindow().startButton(), Qt::LeftButton);
        app.trialWindow().flashTimer().advance();
        QTest::mouseClick(app.trialWindow().circleButton(), Qt::LeftButton);
    }
    // A count of 0 takes no trial, which the data rows with nothing before or after the save rely
    // on.
    void trials(int count)
    {
        for (int i = 0; i < count; ++i) {
            trial();
        }
    }
    // The path has to be in the box before the click. An empty path goes through the same button,
    // so the rows with a refused save take the same way as a good one.
    void record(const QString& path)
    {
        app.trialWindow().recordFileBox()->setText(path);
        QTest::mouseClick(app.trialWindow().saveButton(), Qt::LeftButton);
    }

    // Declared before app because app is built on its services: members are constructed in this
    // order and destroyed in reverse, so the fakes outlive the program.
    FakeServices fake;
    App app;
};

} // namespace

void SessionTest::askedOnlyWhenTrialsWouldBeLost_data()
{
    QTest::addColumn<int>("before");
    // "", "ok", "empty path" or "fails": the "記録する" between the trials.
    QTest::addColumn<QString>("save");
    QTest::addColumn<int>("after");
    // The counts the question was asked with, in order. An empty list means that the window closed
    // without a question, {3} that it was asked once, about three trials.
    QTest::addColumn<std::vector<int>>("asked");

    QTest::newRow("nothing taken") << 0 << QString() << 0 << std::vector<int>{};
    QTest::newRow("never saved") << 2 << QString() << 0 << std::vector<int>{2};
    QTest::newRow("all saved") << 2 << QStringLiteral("ok") << 0 << std::vector<int>{};
    // Only trials after the save are at risk: of five taken, the question names 3.
    QTest::newRow("trials after the save") << 2 << QStringLiteral("ok") << 3 << std::vector<int>{3};
    QTest::newRow("an empty path writes nothing")
        << 2 << QStringLiteral("empty path") << 0 << std::vector<int>{2};
    QTest::newRow("a failed save") << 2 << QStringLiteral("fails") << 0 << std::vector<int>{2};
}

void SessionTest::askedOnlyWhenTrialsWouldBeLost()
{
    QFETCH(int, before);
    QFETCH(QString, save);
    QFETCH(int, after);
    QFETCH(std::vector<int>, asked);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Session s;
    // The answer is to end, so the trial window closes in the rows that ask as well as in those
    // that do not, and the last check holds for every row.
    s.fake.endQuestion.answer = true;
    s.trials(before);
    // A row with an empty save column matches no branch, and the button is not pressed at all.
    if (save == QLatin1String("ok")) {
        s.record(dir.filePath(QStringLiteral("record.txt")));
    } else if (save == QLatin1String("empty path")) {
        s.record(QString());
    } else if (save == QLatin1String("fails")) {
        // The parent folder does not exist, so the file cannot be created and the trials before it
        // still count as unsaved.
        s.record(dir.filePath(QStringLiteral("no such folder/record.txt")));
    }
    s.trials(after);
    // A save, or an empty path, opened the experimenter window: closing it
    // leaves the trial window open and loses nothing.
    if (s.app.experimenterWindow()) {
        // This has to come before the trial window is closed: with the experimenter window still
        // open, the trial window would not be the last one and would close without asking.
        s.app.experimenterWindow()->close();
        QVERIFY(s.fake.endQuestion.asked.empty());
    }
    s.app.trialWindow().close();
    QCOMPARE(s.fake.endQuestion.asked, asked);
    QVERIFY(!s.app.trialWindow().isVisible());
}

// Takes two trials, starts a third run without answering it, and compares the window before and
// after a refused close. The question counts 2, since the run under way is not yet a trial.
void SessionTest::goingBackLeavesEverythingAsItWas()
{
    Session s;
    s.trials(2);
    TrialWindow& trialWindow = s.app.trialWindow();
    trialWindow.commentBox()->setText(QStringLiteral("コメント"));
    // A run under way keeps flashing.
    s.fake.random.queueStart(40);
    QTest::mouseClick(trialWindow.startButton(), Qt::LeftButton);
    trialWindow.flashTimer().advance();
    // Read before the close, so the later comparison shows that the close itself changed nothing.
    const QString record = trialWindow.runningRecordBox()->text();
    const QString trail = s.app.shared().markTrail;

    // QWidget::close() returns false when the window refuses the close event, which is how going
    // back shows here.
    QVERIFY(!trialWindow.close());
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{2});
    QVERIFY(trialWindow.isVisible());
    QCOMPARE(trialWindow.trialCountBox()->text(), QStringLiteral("2"));
    QCOMPARE(trialWindow.totalHitsBox()->text(), QStringLiteral("2"));
    QCOMPARE(trialWindow.circleHitsBox()->text(), QStringLiteral("2"));
    QCOMPARE(trialWindow.runningRecordBox()->text(), record);
    // Checked against the literal as well, since the comparison above would also pass if the
    // record had been wrong from the start.
    QCOMPARE(trialWindow.runningRecordBox()->text(), QStringLiteral("oo○oo○"));
    QCOMPARE(trialWindow.commentBox()->text(), QStringLiteral("コメント"));
    QCOMPARE(s.app.shared().markTrail, trail);
    // The run started at 40 and had one tick, so the refused close neither reset the count nor
    // moved it on.
    QCOMPARE(trialWindow.state().flashCount, 41);
    // With the timer running and the answer still armed, the subject can go on with the third run.
    QVERIFY(!trialWindow.flashTimer().isStopped());
    QVERIFY(trialWindow.state().answerArmed);
}

void SessionTest::endingClosesTheWindow()
{
    Session s;
    s.trial();
    s.fake.endQuestion.answer = true;
    QVERIFY(s.app.trialWindow().close());
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{1});
    QVERIFY(!s.app.trialWindow().isVisible());
    QVERIFY(s.app.trialWindow().flashTimer().isStopped());
}

void SessionTest::onlyTheLastOpenWindowAsks()
{
    Session s;
    s.trial();
    s.app.showExperimenterWindow();
    s.app.showViewer();
    // QPointer turns null if the window is deleted, so a window that goes away on closing leaves
    // no dangling pointer for the checks below.
    QPointer<ExperimenterWindow> experimenterWindow = s.app.experimenterWindow();
    QPointer<ViewerWindow> viewerWindow = s.app.viewerWindow();
    // Two other windows are still open, then one, so these closes succeed without a question
    // although a trial is unsaved.
    QVERIFY(s.app.trialWindow().close());
    QVERIFY(experimenterWindow->close());
    QVERIFY(s.fake.endQuestion.asked.empty());
    QVERIFY(!viewerWindow->close());
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{1});
    QVERIFY(viewerWindow && viewerWindow->isVisible());
}

// The trial window is already closed when the viewer asks. Going back must not only keep the
// viewer but show the trial window again, with its count intact, or the unsaved trial could no
// longer be saved from there.
void SessionTest::goingBackFromAnotherWindowBringsBackTheTrialWindow()
{
    Session s;
    s.trial();
    s.app.showViewer();
    QVERIFY(s.app.trialWindow().close());
    QVERIFY(!s.app.viewerWindow()->close());
    QVERIFY(s.app.viewerWindow()->isVisible());
    QVERIFY(s.app.trialWindow().isVisible());
    QCOMPARE(s.app.trialWindow().trialCountBox()->text(), QStringLiteral("1"));
}

// The question's event loop nests inside the pause; the answer being taken
// finishes as usual afterwards.
void SessionTest::closingDuringThePauseAsksInsideIt()
{
    Session s;
    s.trial();
    // Set after the first trial, so only the second one's pause closes the window. A failing
    // QVERIFY here leaves just the lambda, but the test is still marked as failed.
    s.fake.pause.during = [&s] { QVERIFY(!s.app.trialWindow().close()); };
    s.trial();
    // The trial whose pause is running is already counted, so the question names 2 and not 1.
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{2});
    QVERIFY(s.app.trialWindow().isVisible());
    QCOMPARE(s.app.trialWindow().runningRecordBox()->text(), QStringLiteral("oo○oo○"));
    QVERIFY(!s.app.trialWindow().state().answerArmed);
}

// The second close comes from inside the question. It must not open another question on top of the
// first, so one entry is noted, and the answer to that one decides.
void SessionTest::closeWhileAskingWaitsForTheAnswer()
{
    Session s;
    s.trial();
    s.fake.endQuestion.during = [&] { s.app.trialWindow().close(); };
    QVERIFY(!s.app.trialWindow().close());
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{1});
    QVERIFY(s.app.trialWindow().isVisible());
}

void SessionTest::endingEndsTheProgram()
{
    Session s;
    s.trial();
    s.app.showViewer();
    // The program's own event loop: going back keeps it running; ending
    // from the last window ends it.
    bool stillRunning = false;
    // A zero timer fires once the event loop below is running, so the closes happen inside exec()
    // and can end it.
    QTimer::singleShot(0, &s.app, [&] {
        s.app.trialWindow().close();
        // The viewer is now the last window and asks for the first time. Going back also brings
        // the trial window back.
        s.app.viewerWindow()->close();
        // The delay gives the loop time to act on an exit requested by mistake. It would then end
        // before this runs, and stillRunning would stay false.
        QTimer::singleShot(50, &s.app, [&] {
            stillRunning = s.app.viewerWindow() && s.app.viewerWindow()->isVisible();
            s.fake.endQuestion.answer = true;
            s.app.viewerWindow()->close();
            // Both windows are open again, so the viewer closes unasked and the trial window, now
            // the last, asks the second time and ends the program.
            s.app.trialWindow().close();
        });
    });
    // Keeps a program that fails to end from hanging the test: exit code 1 fails the comparison
    // below.
    QTimer::singleShot(20000, &s.app, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(stillRunning);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    QCOMPARE(s.fake.endQuestion.asked, (std::vector<int>{1, 1}));
}

void SessionTest::questionReadsJapaneseAndKeepsTrialsUnlessEnded_data()
{
    // Either the label of the button to click or, when no button has that label, the key to press
    // or "close".
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("ends");
    QTest::newRow("終了する clicked") << QStringLiteral("終了する") << true;
    QTest::newRow("戻る clicked") << QStringLiteral("戻る") << false;
    QTest::newRow("Return") << QStringLiteral("Return") << false;
    QTest::newRow("Escape") << QStringLiteral("Escape") << false;
    QTest::newRow("the question closed") << QStringLiteral("close") << false;
}

void SessionTest::questionReadsJapaneseAndKeepsTrialsUnlessEnded()
{
    QFETCH(QString, how);
    QFETCH(bool, ends);
    QWidget parent;
    parent.show();
    QString text;
    QStringList buttons;
    // Set up before the question is asked, because endDespiteUnsaved returns only after the
    // answer. The timer fires in the question's own event loop, when the box is the active modal
    // widget.
    QTimer::singleShot(0, &parent, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // The text and labels are copied out before answering, since the box cannot be relied on
        // once it is closed.
        text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == how) {
                button->click();
                // Leaves the lambda, so a clicked box gets no key press or close as well.
                return;
            }
        }
        if (how == QLatin1String("Return")) {
            // Return presses the default button, and the row expects false, so the default has to
            // be going back.
            QTest::keyClick(box, Qt::Key_Return);
        } else if (how == QLatin1String("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->close();
        }
    });
    EndQuestionDialog question;
    QCOMPARE(question.endDespiteUnsaved(&parent, 7), ends);
    QVERIFY(text.contains(QStringLiteral("記録していない試行が7回")));
    QCOMPARE(buttons.size(), 2);
    // Looked up without regard to position, because QMessageBox orders its buttons by platform.
    QVERIFY(buttons.contains(QStringLiteral("終了する")));
    QVERIFY(buttons.contains(QStringLiteral("戻る")));
}

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(SessionTest)
#include "tst_session.moc"
