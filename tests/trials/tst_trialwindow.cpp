#include "FakeServices.h"
#include "Form1.h"
#include "IntervalTimer.h"
#include "SharedState.h"
#include "TextBox.h"

#include <QPushButton>
#include <QTest>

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

    void start(int flashStart)
    {
        fake.random.queueStart(flashStart);
        QTest::mouseClick(form.command1(), Qt::LeftButton);
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            form.timer1().advance();
        }
    }
    void press(const QString& button)
    {
        QPushButton* target = button == QLatin1String("o") ? form.command4() : form.command3();
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // One answered trial: start at `flashStart`, flash `ticks` times, answer.
    void trial(int flashStart, int ticks, const QString& button)
    {
        start(flashStart);
        tick(ticks);
        press(button);
    }

    FakeServices fake;
    SharedState shared;
    Form1 form;
};

} // namespace

class Form1Test : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    void startsWithEmptyCountBoxes();
    void startFlashesFromItsRandomStart();
    void answerScoresAndRecords_data();
    void answerScoresAndRecords();
    void answersAccumulate();
    void pressBeforeTheFirstCrossRecordsNothing_data();
    void pressBeforeTheFirstCrossRecordsNothing();
    void answerDuringThePauseIsAnotherAnswer();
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

void Form1Test::startsWithEmptyCountBoxes()
{
    Fixture f;
    QVERIFY(f.form.timer1().isStopped());
    QCOMPARE(int(f.form.state().flashCount), 0);
    for (TextBox* box : {f.form.text6(), f.form.text7(), f.form.text3(), f.form.text1(),
                         f.form.text5(), f.form.text8()}) {
        QCOMPARE(box->text(), QString());
    }
    QCOMPARE(f.form.windowTitle(), QStringLiteral("試行数"));
}

void Form1Test::startFlashesFromItsRandomStart()
{
    Fixture f;
    f.form.text5()->setText(QStringLiteral("○"));
    f.form.timer1().setInterval(0);
    f.start(98);
    QCOMPARE(f.form.timer1().interval(), 15);
    QCOMPARE(f.fake.random.reseeds, 1);
    QCOMPARE(int(f.form.state().flashCount), 98);
    QVERIFY(!f.form.state().answerArmed);

    const QStringList expected[] = {{QStringLiteral("99"), QStringLiteral("×")},
                                    {QStringLiteral("100"), QStringLiteral("○")},
                                    {QStringLiteral("101"), QStringLiteral("×")}};
    for (const QStringList& step : expected) {
        f.tick();
        QCOMPARE(f.form.text4()->text(), step[0]);
        QCOMPARE(f.form.text5()->text(), step[1]);
        QVERIFY(f.form.state().answerArmed);
    }
}

void Form1Test::answerScoresAndRecords_data()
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

void Form1Test::answerScoresAndRecords()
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

    QVERIFY(f.form.timer1().isStopped());
    QVERIFY(!f.form.state().answerArmed);
    QCOMPARE(f.form.text8()->text(), record);
    QCOMPARE(f.shared.markTrail, record.right(1));
    QCOMPARE(f.form.text6()->text(), crossBox);
    QCOMPARE(f.form.text7()->text(), circleBox);
    QCOMPARE(f.form.text3()->text(), totalBox);
    QCOMPARE(f.form.text1()->text(), QStringLiteral("1"));
    // The display keeps the symbol of the last flash.
    QCOMPARE(f.form.text5()->text(), display);
    QCOMPARE(f.fake.pause.calls, (std::vector<std::chrono::milliseconds>{1000ms}));
}

void Form1Test::answersAccumulate()
{
    Fixture f;
    f.trial(98, 1, QStringLiteral("o"));
    f.trial(10, 1, QStringLiteral("x"));
    f.trial(20, 2, QStringLiteral("x"));
    f.trial(2, 2, QStringLiteral("o"));

    QCOMPARE(f.form.text8()->text(), QStringLiteral("oo○xo×xx○ox×"));
    QCOMPARE(f.shared.markTrail, QStringLiteral("○×○×"));
    QCOMPARE(f.form.text1()->text(), QStringLiteral("4"));
    QCOMPARE(f.form.text3()->text(), QStringLiteral("2"));
    QCOMPARE(f.form.text6()->text(), QStringLiteral("1"));
    QCOMPARE(f.form.text7()->text(), QStringLiteral("1"));
}

void Form1Test::pressBeforeTheFirstCrossRecordsNothing_data()
{
    QTest::addColumn<int>("flashStart");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("button");
    QTest::newRow("○ before any flash") << 98 << 0 << QStringLiteral("o");
    QTest::newRow("× before any flash") << 98 << 0 << QStringLiteral("x");
    QTest::newRow("× after a ○ flash only") << 97 << 1 << QStringLiteral("x");
}

void Form1Test::pressBeforeTheFirstCrossRecordsNothing()
{
    QFETCH(int, flashStart);
    QFETCH(int, ticks);
    QFETCH(QString, button);
    Fixture f;
    f.trial(flashStart, ticks, button);
    QVERIFY(f.form.timer1().isStopped());
    QCOMPARE(f.form.text8()->text(), QString());
    QCOMPARE(f.form.text1()->text(), QString());
    QCOMPARE(f.shared.markTrail, QString());
    QVERIFY(f.fake.pause.calls.empty());
}

void Form1Test::answerDuringThePauseIsAnotherAnswer()
{
    Fixture f;
    f.fake.pause.during = [&f] { f.press(QStringLiteral("o")); };
    f.trial(98, 1, QStringLiteral("o"));
    // The second press is taken at the same, stopped count, inside the pause.
    QCOMPARE(f.form.text8()->text(), QStringLiteral("oo○oo○"));
    QCOMPARE(f.shared.markTrail, QStringLiteral("○○"));
    QCOMPARE(f.form.text1()->text(), QStringLiteral("2"));
    QCOMPARE(f.form.text7()->text(), QStringLiteral("2"));
    QCOMPARE(f.fake.pause.maxDepth, 2);
    QVERIFY(!f.form.state().answerArmed);
}

void Form1Test::startDuringThePauseIsDisarmedByTheAnswer()
{
    Fixture f;
    f.fake.pause.during = [&f] {
        f.start(40);
        f.tick();
        QVERIFY(f.form.state().answerArmed);
    };
    f.trial(98, 1, QStringLiteral("x"));
    QCOMPARE(f.form.timer1().interval(), 15);
    QCOMPARE(int(f.form.state().flashCount), 41);
    QVERIFY(!f.form.state().answerArmed);
    // Disarmed: a press now stops the run and records nothing.
    f.press(QStringLiteral("x"));
    QCOMPARE(f.form.text8()->text(), QStringLiteral("xo×"));
}

void Form1Test::boxRules_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("× hits box hides a typed zero")
        << QStringLiteral("text6") << QStringLiteral("0") << QString();
    QTest::newRow("× hits box keeps other text")
        << QStringLiteral("text6") << QStringLiteral("70") << QStringLiteral("70");
    QTest::newRow("counter box shows the count")
        << QStringLiteral("text4") << QStringLiteral("5") << QStringLiteral("0");
}

void Form1Test::boxRules()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Fixture f;
    TextBox* target = box == QLatin1String("text6") ? f.form.text6() : f.form.text4();
    QTest::keyClicks(target->editorWidget(), typed);
    QTRY_COMPARE(target->text(), expected);
}

void Form1Test::bigDisplayClearsOnlyWhileStoppedAtTwoOrLess()
{
    Fixture f;
    QTest::keyClicks(f.form.text5()->editorWidget(), QStringLiteral("1"));
    QTRY_COMPARE(f.form.text5()->text(), QString());

    // At 3 or more the display keeps what was put there.
    f.start(2);
    f.tick();
    f.press(QStringLiteral("x"));
    QCOMPARE(int(f.form.state().flashCount), 3);
    f.form.text5()->setText(QStringLiteral("○"));
    QCOMPARE(f.form.text5()->text(), QStringLiteral("○"));

    // Running, any count: the display keeps the flash.
    f.start(0);
    f.tick();
    QCOMPARE(f.form.text5()->text(), QStringLiteral("×"));
}

void Form1Test::typingIntoTheTrialBoxAppendsTheLastAnswer()
{
    Fixture f;
    // Before any answer the letters add nothing and the mark is ○.
    QTest::keyClicks(f.form.text1()->editorWidget(), QStringLiteral("7"));
    QTRY_COMPARE(f.form.text8()->text(), QStringLiteral("○"));
    QCOMPARE(f.shared.markTrail, QStringLiteral("○"));

    f.trial(98, 2, QStringLiteral("o"));
    QCOMPARE(f.form.text8()->text(), QStringLiteral("○ox×"));
    // One more triplet and one pause per keystroke.
    const size_t pauses = f.fake.pause.calls.size();
    QTest::keyClicks(f.form.text1()->editorWidget(), QStringLiteral("12"));
    QTRY_COMPARE(f.form.text8()->text(), QStringLiteral("○ox×ox×ox×"));
    QCOMPARE(f.shared.markTrail, QStringLiteral("○×××"));
    QCOMPARE(f.fake.pause.calls.size(), pauses + 2);
}

void Form1Test::fileNameBoxKeepsTheRecordPath()
{
    Fixture f;
    QWidget* editor = f.form.text10()->editorWidget();
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTRY_COMPARE(f.shared.recordPath, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTRY_COMPARE(f.shared.recordPath, QStringLiteral("a"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTRY_COMPARE(f.shared.recordPath, QString());
}

void Form1Test::closingDuringThePauseIsSafe()
{
    Fixture f;
    f.fake.pause.real = true;
    f.fake.pause.scale = 0.05;
    f.fake.pause.during = [&f] { QTimer::singleShot(0, &f.form, [&f] { f.form.close(); }); };
    f.start(98);
    f.tick();
    f.press(QStringLiteral("o"));
    QVERIFY(!f.form.isVisible());
    QCOMPARE(f.form.text8()->text(), QStringLiteral("oo○"));
    QVERIFY(!f.form.state().answerArmed);
    // Closed during a run, the window stops flashing.
    f.form.show();
    f.start(5);
    f.form.close();
    QVERIFY(f.form.timer1().isStopped());
}

void Form1Test::probabilityAfterAnswers()
{
    Fixture f;
    // 8 hits in 10 trials.
    for (int i = 0; i < 8; ++i) {
        f.trial(98, 1, QStringLiteral("o"));
    }
    f.trial(98, 2, QStringLiteral("o"));
    f.trial(98, 1, QStringLiteral("x"));
    QTest::mouseClick(f.form.command2(), Qt::LeftButton);
    QCOMPARE(f.form.text2()->text(), QStringLiteral("2.898%"));
    QCOMPARE(f.form.text12()->text(), QStringLiteral("34.50"));
    QCOMPARE(f.form.text9()->text(), QString());
}

void Form1Test::probabilityTooSmallToShowMovesToTheComment()
{
    Fixture f;
    f.form.text9()->setText(QStringLiteral("前のコメント"));
    for (int i = 0; i < 20; ++i) {
        f.trial(98, 1, QStringLiteral("o"));
    }
    QTest::mouseClick(f.form.command2(), Qt::LeftButton);
    QCOMPARE(f.form.text2()->text(), QStringLiteral("上欄に表示"));
    QCOMPARE(f.form.text9()->text(), QStringLiteral("偶然に出る率3.9084794450541E-06"));
    QCOMPARE(f.form.text12()->text(), QStringLiteral("255853.97"));
}

void Form1Test::editingProbabilityBeforeComputingLeavesDegreeEmpty()
{
    Fixture f;
    QTest::keyClicks(f.form.text2()->editorWidget(), QStringLiteral("5"));
    QTRY_COMPARE(f.form.text2()->text(), QStringLiteral("5"));
    QCOMPARE(f.form.text12()->text(), QString());

    // After a computation the degree follows every change of the box.
    QTest::mouseClick(f.form.command2(), Qt::LeftButton);
    QCOMPARE(f.form.text2()->text(), QStringLiteral("50.000%"));
    QCOMPARE(f.form.text12()->text(), QStringLiteral("2.00"));
}

void Form1Test::degreeBeyondEveryNumberIsInfinite_data()
{
    QTest::addColumn<int>("hits");
    QTest::newRow("1413 of 1413, p about 1.7e-309: the reciprocal overflows") << 1413;
    QTest::newRow("1500 of 1500, p underflows to 0") << 1500;
}

void Form1Test::degreeBeyondEveryNumberIsInfinite()
{
    QFETCH(int, hits);
    Fixture f;
    for (int i = 0; i < hits; ++i) {
        f.trial(98, 1, QStringLiteral("o"));
    }
    QTest::mouseClick(f.form.command2(), Qt::LeftButton);
    QCOMPARE(f.form.text2()->text(), QStringLiteral("上欄に表示"));
    QCOMPARE(f.form.text12()->text(), QStringLiteral("∞"));
}

QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
