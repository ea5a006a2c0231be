// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FakeServices.h"
#include "IntervalTimer.h"
#include "SharedState.h"
#include "TextBox.h"
#include "TrialWindow.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// A trial window on a manual timer, shown offscreen, with helpers that act
// as the subject would.
struct Fixture
{
    Fixture() : form(shared, fake.services)
    {
        form.show();
        // The window is shown: clicks and keystrokes reach it.
        (void)QTest::qWaitForWindowExposed(&form);
    }

    // Queues the number before the click, because the click is what draws it. The count then
    // stands at flashStart, not yet armed, until the first tick: after start(98) one tick gives
    // 99.
    void start(int flashStart)
    {
        fake.random.queueStart(flashStart);
        QTest::mouseClick(form.startButton(), Qt::LeftButton);
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            form.flashTimer().advance();
        }
    }
    // Any text but "o" presses the cross button. The click is handled before this returns,
    // together with the pause of a recorded answer, so checks can follow at once.
    void press(const QString& button)
    {
        QPushButton* target =
            button == QLatin1String("o") ? form.circleButton() : form.crossButton();
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // One answered trial: start at `flashStart`, flash `ticks` times, answer.
    void trial(int flashStart, int ticks, const QString& button)
    {
        start(flashStart);
        tick(ticks);
        press(button);
    }

    // Declared ahead of form, which is built from them: members are made in this order and
    // destroyed in reverse, so the fakes and the shared state outlive the window that uses them.
    FakeServices fake;
    SharedState shared;
    TrialWindow form;
};

} // namespace

class TrialWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row. The C locale fixes the form of numbers such as
    // "2.898%" and "34.50", whatever the machine's own locale is.
    void init() { QLocale::setDefault(QLocale::c()); }

    void startsWithEmptyCountBoxes();
    void startFlashesFromItsRandomStart();
    void answerScoresAndRecords_data();
    void answerScoresAndRecords();
    void answersAccumulate();
    void pressBeforeTheFirstCrossRecordsNothing_data();
    void pressBeforeTheFirstCrossRecordsNothing();
    void pressDuringThePauseTakesNothing_data();
    void pressDuringThePauseTakesNothing();
    void pressWhileAFlashHandlesEventsIsTheOnlyAnswer();
    void startDuringThePauseIsDisarmedByTheAnswer();
    void boxRules_data();
    void boxRules();
    void bigDisplayClearsOnlyWhileStoppedAtTwoOrLess();
    void typingIntoTheTrialBoxAppendsTheLastAnswer();
    void fileNameBoxKeepsTheRecordPath();
    void closingDuringThePauseIsSafe();
    void probabilityAfterAnswers();
    void probabilityTooSmallToShowMovesToTheComment();
    void editingProbabilityBeforeComputingLeavesDegreeEmpty();
    void degreeBeyondEveryNumberIsInfinite_data();
    void degreeBeyondEveryNumberIsInfinite();
};

void TrialWindowTest::startsWithEmptyCountBoxes()
{
    Fixture f;
    QVERIFY(f.form.flashTimer().isStopped());
    QCOMPARE(int(f.form.state().flashCount), 0);
    for (TextBox* box : {f.form.crossHitsBox(), f.form.circleHitsBox(), f.form.totalHitsBox(),
                         f.form.trialCountBox(), f.form.symbolBox(), f.form.runningRecordBox()}) {
        QCOMPARE(box->text(), QString());
    }
    QCOMPARE(f.form.windowTitle(), QStringLiteral("試行数"));
}

// Odd counts show × and even ones ○, and the count goes up before the symbol is chosen. The first
// × arms the answer, which stays armed through the ○ at 100.
void TrialWindowTest::startFlashesFromItsRandomStart()
{
    Fixture f;
    f.form.symbolBox()->setText(QStringLiteral("○"));
    // A value that start must replace, so the 15 checked below can come only from the start.
    f.form.flashTimer().setInterval(0);
    f.start(98);
    QCOMPARE(f.form.flashTimer().interval(), 15);
    QCOMPARE(f.fake.random.reseeds, 1);
    QCOMPARE(int(f.form.state().flashCount), 98);
    QVERIFY(!f.form.state().answerArmed);

    const QStringList expected[] = {{QStringLiteral("99"), QStringLiteral("×")},
                                    {QStringLiteral("100"), QStringLiteral("○")},
                                    {QStringLiteral("101"), QStringLiteral("×")}};
    for (const QStringList& step : expected) {
        f.tick();
        QCOMPARE(f.form.flashCountBox()->text(), step[0]);
        QCOMPARE(f.form.symbolBox()->text(), step[1]);
        QVERIFY(f.form.state().answerArmed);
    }
}

// A record is three characters: the button pressed, the button that would have hit, and the mark.
// The winning button is the opposite of the symbol on show. At 99, which shows ×, o hits (oo○) and
// x misses (xo×); at 100, which shows ○, x hits (xx○) and o misses (ox×). A cross or circle hits
// box without hits stays empty, while the total shows 0.
void TrialWindowTest::answerScoresAndRecords_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("crossBox");
    QTest::addColumn<QString>("circleBox");
    QTest::addColumn<QString>("totalBox");
    QTest::addColumn<QString>("display");

    // From a start of 98: one tick stops at 99 (odd), two at 100 (even).
    QTest::newRow("× at odd misses")
        << 1 << QStringLiteral("x") << QStringLiteral("xo×") << QString() << QString()
        << QStringLiteral("0") << QStringLiteral("×");
    QTest::newRow("× at even hits")
        << 2 << QStringLiteral("x") << QStringLiteral("xx○") << QStringLiteral("1") << QString()
        << QStringLiteral("1") << QStringLiteral("○");
    QTest::newRow("○ at odd hits")
        << 1 << QStringLiteral("o") << QStringLiteral("oo○") << QString() << QStringLiteral("1")
        << QStringLiteral("1") << QStringLiteral("×");
    QTest::newRow("○ at even misses")
        << 2 << QStringLiteral("o") << QStringLiteral("ox×") << QString() << QString()
        << QStringLiteral("0") << QStringLiteral("○");
}

// Takes one answer per row and checks what it leaves behind. The mark trail gets only the last
// character of the triplet, and the answer asks for exactly one pause of 1000 ms.
void TrialWindowTest::answerScoresAndRecords()
{
    QFETCH(int, ticks);
    QFETCH(QString, button);
    QFETCH(QString, record);
    QFETCH(QString, crossBox);
    QFETCH(QString, circleBox);
    QFETCH(QString, totalBox);
    QFETCH(QString, display);

    Fixture f;
    f.trial(98, ticks, button);

    QVERIFY(f.form.flashTimer().isStopped());
    QVERIFY(!f.form.state().answerArmed);
    QCOMPARE(f.form.runningRecordBox()->text(), record);
    QCOMPARE(f.shared.markTrail, record.right(1));
    QCOMPARE(f.form.crossHitsBox()->text(), crossBox);
    QCOMPARE(f.form.circleHitsBox()->text(), circleBox);
    QCOMPARE(f.form.totalHitsBox()->text(), totalBox);
    QCOMPARE(f.form.trialCountBox()->text(), QStringLiteral("1"));
    // The display keeps the symbol of the last flash.
    QCOMPARE(f.form.symbolBox()->text(), display);
    QCOMPARE(f.fake.pause.calls, (std::vector<std::chrono::milliseconds>{1000ms}));
}

// The four answers fall on 99, 11, 22 and 4: o at odd hits, x at odd misses, x at even hits, o at
// even misses. That makes two hits in four trials, one on each button.
void TrialWindowTest::answersAccumulate()
{
    Fixture f;
    f.trial(98, 1, QStringLiteral("o"));
    f.trial(10, 1, QStringLiteral("x"));
    f.trial(20, 2, QStringLiteral("x"));
    f.trial(2, 2, QStringLiteral("o"));

    QCOMPARE(f.form.runningRecordBox()->text(), QStringLiteral("oo○xo×xx○ox×"));
    QCOMPARE(f.shared.markTrail, QStringLiteral("○×○×"));
    QCOMPARE(f.form.trialCountBox()->text(), QStringLiteral("4"));
    QCOMPARE(f.form.totalHitsBox()->text(), QStringLiteral("2"));
    QCOMPARE(f.form.crossHitsBox()->text(), QStringLiteral("1"));
    QCOMPARE(f.form.circleHitsBox()->text(), QStringLiteral("1"));
}

// An answer counts only once a × has been shown in the run. Without a tick nothing has flashed;
// from 97 one tick gives 98, an even count whose ○ does not arm.
void TrialWindowTest::pressBeforeTheFirstCrossRecordsNothing_data()
{
    QTest::addColumn<int>("flashStart");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("button");
    QTest::newRow("○ before any flash") << 98 << 0 << QStringLiteral("o");
    QTest::newRow("× before any flash") << 98 << 0 << QStringLiteral("x");
    QTest::newRow("× after a ○ flash only") << 97 << 1 << QStringLiteral("x");
}

// Such a press still stops the timer, but it scores nothing, writes nothing and takes no pause.
void TrialWindowTest::pressBeforeTheFirstCrossRecordsNothing()
{
    QFETCH(int, flashStart);
    QFETCH(int, ticks);
    QFETCH(QString, button);
    Fixture f;
    f.trial(flashStart, ticks, button);
    QVERIFY(f.form.flashTimer().isStopped());
    QCOMPARE(f.form.runningRecordBox()->text(), QString());
    QCOMPARE(f.form.trialCountBox()->text(), QString());
    QCOMPARE(f.shared.markTrail, QString());
    QVERIFY(f.fake.pause.calls.empty());
}

void TrialWindowTest::pressDuringThePauseTakesNothing_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("during");
    QTest::addColumn<QString>("record");
    // From a start of 98, one tick: 99, where the display shows × and ○ hits.
    QTest::newRow("○ after ○") << "o"
                               << "o"
                               << "oo○";
    QTest::newRow("× after ○, the sure hit") << "o"
                                             << "x"
                                             << "oo○";
    QTest::newRow("× after ×") << "x"
                               << "x"
                               << "xo×";
    QTest::newRow("○ after ×") << "x"
                               << "o"
                               << "xo×";
}

// The second press comes from inside the first answer's pause, while that answer's click is still
// being handled. It must neither add a triplet nor change the score, and maxDepth stays 1 because
// it starts no pause within the pause.
void TrialWindowTest::pressDuringThePauseTakesNothing()
{
    QFETCH(QString, first);
    QFETCH(QString, during);
    QFETCH(QString, record);
    Fixture f;
    f.fake.pause.during = [&f, during] { f.press(during); };
    f.trial(98, 1, first);
    QCOMPARE(f.form.runningRecordBox()->text(), record);
    QCOMPARE(f.shared.markTrail, record.right(1));
    QCOMPARE(f.form.trialCountBox()->text(), QStringLiteral("1"));
    QCOMPARE(f.form.totalHitsBox()->text(),
             record.endsWith(u'○') ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(f.fake.pause.maxDepth, 1);
    // After the pause, too, the stopped run takes nothing more.
    f.press(during);
    QCOMPARE(f.form.runningRecordBox()->text(), record);
    QCOMPARE(f.fake.pause.calls.size(), size_t(1));
}

// A flash handles pending events after counting and before showing its
// symbol; an answer taken there stops the run, and the × the flash then shows
// must not arm it again for a second answer at the same count.
void TrialWindowTest::pressWhileAFlashHandlesEventsIsTheOnlyAnswer()
{
    Fixture f;
    f.start(98);
    f.tick(2);
    // Waits in the event queue until the third flash handles events. The count is then already
    // 101, so the o press hits and records oo○ before the flash goes on to show its ×.
    QTimer::singleShot(0, &f.form, [&f] { f.press(QStringLiteral("o")); });
    f.tick();
    QCOMPARE(int(f.form.state().flashCount), 101);
    QCOMPARE(f.form.runningRecordBox()->text(), QStringLiteral("oo○"));
    QCOMPARE(f.form.symbolBox()->text(), QStringLiteral("×"));
    QVERIFY(!f.form.state().answerArmed);
    f.press(QStringLiteral("x"));
    QCOMPARE(f.form.runningRecordBox()->text(), QStringLiteral("oo○"));
    QCOMPARE(f.form.trialCountBox()->text(), QStringLiteral("1"));
}

// The first answer also disarms once its pause is over. A run started during the pause is armed by
// the × at 41, then loses that when the pause ends, while its count and its interval of 15 remain.
void TrialWindowTest::startDuringThePauseIsDisarmedByTheAnswer()
{
    Fixture f;
    f.fake.pause.during = [&f] {
        f.start(40);
        f.tick();
        // A failure here leaves only the lambda, but it still counts against the test.
        QVERIFY(f.form.state().answerArmed);
    };
    f.trial(98, 1, QStringLiteral("x"));
    QCOMPARE(f.form.flashTimer().interval(), 15);
    QCOMPARE(int(f.form.state().flashCount), 41);
    QVERIFY(!f.form.state().answerArmed);
    // Disarmed: a press now stops the run and records nothing.
    f.press(QStringLiteral("x"));
    QCOMPARE(f.form.runningRecordBox()->text(), QStringLiteral("xo×"));
}

// The hits box hides a text of just 0, but not the zero in a number such as 70. The counter box
// does not keep what is typed and goes back to the state's count, 0 in a window that has not run.
void TrialWindowTest::boxRules_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("× hits box hides a typed zero")
        << QStringLiteral("crossHitsBox") << QStringLiteral("0") << QString();
    QTest::newRow("× hits box keeps other text")
        << QStringLiteral("crossHitsBox") << QStringLiteral("70") << QStringLiteral("70");
    QTest::newRow("counter box shows the count")
        << QStringLiteral("flashCountBox") << QStringLiteral("5") << QStringLiteral("0");
}

void TrialWindowTest::boxRules()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Fixture f;
    TextBox* target =
        box == QLatin1String("crossHitsBox") ? f.form.crossHitsBox() : f.form.flashCountBox();
    QTest::keyClicks(target->editorWidget(), typed);
    QTRY_COMPARE(target->text(), expected);
}

// Three cases: stopped at 0, typed text is cleared; stopped at 3, a text put there stays; running
// at 1, the flash's × stays although the count is below 3.
void TrialWindowTest::bigDisplayClearsOnlyWhileStoppedAtTwoOrLess()
{
    Fixture f;
    QTest::keyClicks(f.form.symbolBox()->editorWidget(), QStringLiteral("1"));
    QTRY_COMPARE(f.form.symbolBox()->text(), QString());

    // At 3 or more the display keeps what was put there.
    f.start(2);
    f.tick();
    f.press(QStringLiteral("x"));
    QCOMPARE(int(f.form.state().flashCount), 3);
    f.form.symbolBox()->setText(QStringLiteral("○"));
    QCOMPARE(f.form.symbolBox()->text(), QStringLiteral("○"));

    // Running, any count: the display keeps the flash.
    f.start(0);
    f.tick();
    QCOMPARE(f.form.symbolBox()->text(), QStringLiteral("×"));
}

// Each change typed into the trial count box adds the last answer's triplet and mark again. After
// o at 100, a miss, the keys 1 and 2 add ox× twice, so the trail grows from ○× to ○×××.
void TrialWindowTest::typingIntoTheTrialBoxAppendsTheLastAnswer()
{
    Fixture f;
    // Before any answer the letters add nothing and the mark is ○.
    QTest::keyClicks(f.form.trialCountBox()->editorWidget(), QStringLiteral("7"));
    QTRY_COMPARE(f.form.runningRecordBox()->text(), QStringLiteral("○"));
    QCOMPARE(f.shared.markTrail, QStringLiteral("○"));

    f.trial(98, 2, QStringLiteral("o"));
    QCOMPARE(f.form.runningRecordBox()->text(), QStringLiteral("○ox×"));
    // One more triplet and one pause per keystroke.
    const size_t pauses = f.fake.pause.calls.size();
    QTest::keyClicks(f.form.trialCountBox()->editorWidget(), QStringLiteral("12"));
    QTRY_COMPARE(f.form.runningRecordBox()->text(), QStringLiteral("○ox×ox×ox×"));
    QCOMPARE(f.shared.markTrail, QStringLiteral("○×××"));
    QCOMPARE(f.fake.pause.calls.size(), pauses + 2);
}

// The shared path follows the box at each keystroke, back to empty text as well, without Enter or
// a loss of focus.
void TrialWindowTest::fileNameBoxKeepsTheRecordPath()
{
    Fixture f;
    QWidget* editor = f.form.recordFileBox()->editorWidget();
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTRY_COMPARE(f.shared.recordPath, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTRY_COMPARE(f.shared.recordPath, QStringLiteral("a"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTRY_COMPARE(f.shared.recordPath, QString());
}

// The window is closed while the press on its button is still being handled. The answer must
// finish on the hidden window: its triplet is written and the state ends disarmed.
void TrialWindowTest::closingDuringThePauseIsSafe()
{
    Fixture f;
    f.fake.pause.real = true;
    f.fake.pause.scale = 0.05;
    // Posted instead of called, so that the close comes from the event loop while the pause lasts.
    f.fake.pause.during = [&f] { QTimer::singleShot(0, &f.form, [&f] { f.form.close(); }); };
    f.start(98);
    f.tick();
    f.press(QStringLiteral("o"));
    QVERIFY(!f.form.isVisible());
    QCOMPARE(f.form.runningRecordBox()->text(), QStringLiteral("oo○"));
    QVERIFY(!f.form.state().answerArmed);
    // Closed during a run, the window stops flashing.
    f.form.show();
    f.start(5);
    // Nothing was pressed in this run, so only the close can have stopped the timer.
    f.form.close();
    QVERIFY(f.form.flashTimer().isStopped());
}

// Eight hits at 99, then a miss at 100 and a miss at 99. The 2.898% lies near the upper tail of
// the normal curve at (8 - 5) / sqrt(2.5), about 1.90, and is not the exact binomial 56/1024. The
// degree is the reciprocal of the unrounded probability: 1 / 0.02898 alone would give 34.51.
void TrialWindowTest::probabilityAfterAnswers()
{
    Fixture f;
    // 8 hits in 10 trials.
    for (int i = 0; i < 8; ++i) {
        f.trial(98, 1, QStringLiteral("o"));
    }
    f.trial(98, 2, QStringLiteral("o"));
    f.trial(98, 1, QStringLiteral("x"));
    QTest::mouseClick(f.form.chanceButton(), Qt::LeftButton);
    QCOMPARE(f.form.chanceProbabilityBox()->text(), QStringLiteral("2.898%"));
    QCOMPARE(f.form.espDegreeBox()->text(), QStringLiteral("34.50"));
    QCOMPARE(f.form.commentBox()->text(), QString());
}

// Twenty hits in twenty give about 3.9E-06, which is 0.00039% and would read as 0.000% with three
// decimals. The probability box then only points to the box above, and the comment box gets the
// number as a plain fraction, replacing the text it had.
void TrialWindowTest::probabilityTooSmallToShowMovesToTheComment()
{
    Fixture f;
    f.form.commentBox()->setText(QStringLiteral("前のコメント"));
    for (int i = 0; i < 20; ++i) {
        f.trial(98, 1, QStringLiteral("o"));
    }
    QTest::mouseClick(f.form.chanceButton(), Qt::LeftButton);
    QCOMPARE(f.form.chanceProbabilityBox()->text(), QStringLiteral("上欄に表示"));
    QCOMPARE(f.form.commentBox()->text(), QStringLiteral("偶然に出る率3.9084794450541E-06"));
    QCOMPARE(f.form.espDegreeBox()->text(), QStringLiteral("255853.97"));
}

// A text typed before the first computation gives no degree. With no trials the computation gives
// 50.000%, whose reciprocal is 2.00.
void TrialWindowTest::editingProbabilityBeforeComputingLeavesDegreeEmpty()
{
    Fixture f;
    QTest::keyClicks(f.form.chanceProbabilityBox()->editorWidget(), QStringLiteral("5"));
    QTRY_COMPARE(f.form.chanceProbabilityBox()->text(), QStringLiteral("5"));
    QCOMPARE(f.form.espDegreeBox()->text(), QString());

    // After a computation the degree follows every change of the box.
    QTest::mouseClick(f.form.chanceButton(), Qt::LeftButton);
    QCOMPARE(f.form.chanceProbabilityBox()->text(), QStringLiteral("50.000%"));
    QCOMPARE(f.form.espDegreeBox()->text(), QStringLiteral("2.00"));
}

// Two ways to an infinite degree. At 1413, p is above zero but below about 5.6e-309, so 1 / p
// passes the largest double, about 1.8e308. At 1500, p would fall under the smallest double above
// zero, about 4.9e-324, and becomes 0.
void TrialWindowTest::degreeBeyondEveryNumberIsInfinite_data()
{
    QTest::addColumn<int>("hits");
    QTest::newRow("1413 of 1413, p about 1.7e-309: the reciprocal overflows") << 1413;
    QTest::newRow("1500 of 1500, p underflows to 0") << 1500;
}

void TrialWindowTest::degreeBeyondEveryNumberIsInfinite()
{
    QFETCH(int, hits);
    Fixture f;
    for (int i = 0; i < hits; ++i) {
        f.trial(98, 1, QStringLiteral("o"));
    }
    QTest::mouseClick(f.form.chanceButton(), Qt::LeftButton);
    QCOMPARE(f.form.chanceProbabilityBox()->text(), QStringLiteral("上欄に表示"));
    QCOMPARE(f.form.espDegreeBox()->text(), QStringLiteral("∞"));
}

QTEST_MAIN(TrialWindowTest)
#include "tst_trialwindow.moc"
