#include "App.h"
#include "EndQuestionDialog.h"
#include "FakeServices.h"
#include "Form2.h"
#include "Form3.h"
#include "IntervalTimer.h"
#include "TextBox.h"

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
        fake.random.queueStart(98);
        QTest::mouseClick(app.form1().command1(), Qt::LeftButton);
        app.form1().timer1().advance();
        QTest::mouseClick(app.form1().command4(), Qt::LeftButton);
    }
    void trials(int count)
    {
        for (int i = 0; i < count; ++i) {
            trial();
        }
    }
    void record(const QString& path)
    {
        app.form1().text10()->setText(path);
        QTest::mouseClick(app.form1().command5(), Qt::LeftButton);
    }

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
    QTest::addColumn<std::vector<int>>("asked");

    QTest::newRow("nothing taken") << 0 << QString() << 0 << std::vector<int>{};
    QTest::newRow("never saved") << 2 << QString() << 0 << std::vector<int>{2};
    QTest::newRow("all saved") << 2 << QStringLiteral("ok") << 0 << std::vector<int>{};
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
    s.fake.endQuestion.answer = true;
    s.trials(before);
    if (save == QLatin1String("ok")) {
        s.record(dir.filePath(QStringLiteral("record.txt")));
    } else if (save == QLatin1String("empty path")) {
        s.record(QString());
    } else if (save == QLatin1String("fails")) {
        s.record(dir.filePath(QStringLiteral("no such folder/record.txt")));
    }
    s.trials(after);
    // A save, or an empty path, opened the experimenter window: closing it
    // leaves the trial window open and loses nothing.
    if (s.app.form2()) {
        s.app.form2()->close();
        QVERIFY(s.fake.endQuestion.asked.empty());
    }
    s.app.form1().close();
    QCOMPARE(s.fake.endQuestion.asked, asked);
    QVERIFY(!s.app.form1().isVisible());
}

void SessionTest::goingBackLeavesEverythingAsItWas()
{
    Session s;
    s.trials(2);
    Form1& form1 = s.app.form1();
    form1.text9()->setText(QStringLiteral("コメント"));
    // A run under way keeps flashing.
    s.fake.random.queueStart(40);
    QTest::mouseClick(form1.command1(), Qt::LeftButton);
    form1.timer1().advance();
    const QString record = form1.text8()->text();
    const QString trail = s.app.shared().markTrail;

    QVERIFY(!form1.close());
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{2});
    QVERIFY(form1.isVisible());
    QCOMPARE(form1.text1()->text(), QStringLiteral("2"));
    QCOMPARE(form1.text3()->text(), QStringLiteral("2"));
    QCOMPARE(form1.text7()->text(), QStringLiteral("2"));
    QCOMPARE(form1.text8()->text(), record);
    QCOMPARE(form1.text8()->text(), QStringLiteral("oo○oo○"));
    QCOMPARE(form1.text9()->text(), QStringLiteral("コメント"));
    QCOMPARE(s.app.shared().markTrail, trail);
    QCOMPARE(form1.state().flashCount, 41);
    QVERIFY(!form1.timer1().isStopped());
    QVERIFY(form1.state().answerArmed);
}

void SessionTest::endingClosesTheWindow()
{
    Session s;
    s.trial();
    s.fake.endQuestion.answer = true;
    QVERIFY(s.app.form1().close());
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{1});
    QVERIFY(!s.app.form1().isVisible());
    QVERIFY(s.app.form1().timer1().isStopped());
}

void SessionTest::onlyTheLastOpenWindowAsks()
{
    Session s;
    s.trial();
    s.app.showExperimenterWindow();
    s.app.showViewer();
    QPointer<Form2> form2 = s.app.form2();
    QPointer<Form3> form3 = s.app.form3();
    QVERIFY(s.app.form1().close());
    QVERIFY(form2->close());
    QVERIFY(s.fake.endQuestion.asked.empty());
    QVERIFY(!form3->close());
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{1});
    QVERIFY(form3 && form3->isVisible());
}

void SessionTest::goingBackFromAnotherWindowBringsBackTheTrialWindow()
{
    Session s;
    s.trial();
    s.app.showViewer();
    QVERIFY(s.app.form1().close());
    QVERIFY(!s.app.form3()->close());
    QVERIFY(s.app.form3()->isVisible());
    QVERIFY(s.app.form1().isVisible());
    QCOMPARE(s.app.form1().text1()->text(), QStringLiteral("1"));
}

// The question's event loop nests inside the pause; the answer being taken
// finishes as usual afterwards.
void SessionTest::closingDuringThePauseAsksInsideIt()
{
    Session s;
    s.trial();
    s.fake.pause.during = [&s] { QVERIFY(!s.app.form1().close()); };
    s.trial();
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{2});
    QVERIFY(s.app.form1().isVisible());
    QCOMPARE(s.app.form1().text8()->text(), QStringLiteral("oo○oo○"));
    QVERIFY(!s.app.form1().state().answerArmed);
}

void SessionTest::closeWhileAskingWaitsForTheAnswer()
{
    Session s;
    s.trial();
    s.fake.endQuestion.during = [&] { s.app.form1().close(); };
    QVERIFY(!s.app.form1().close());
    QCOMPARE(s.fake.endQuestion.asked, std::vector<int>{1});
    QVERIFY(s.app.form1().isVisible());
}

void SessionTest::endingEndsTheProgram()
{
    Session s;
    s.trial();
    s.app.showViewer();
    // The program's own event loop: going back keeps it running; ending
    // from the last window ends it.
    bool stillRunning = false;
    QTimer::singleShot(0, &s.app, [&] {
        s.app.form1().close();
        s.app.form3()->close();
        QTimer::singleShot(50, &s.app, [&] {
            stillRunning = s.app.form3() && s.app.form3()->isVisible();
            s.fake.endQuestion.answer = true;
            s.app.form3()->close();
            s.app.form1().close();
        });
    });
    QTimer::singleShot(20000, &s.app, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(stillRunning);
    QCOMPARE(s.fake.endQuestion.asked, (std::vector<int>{1, 1}));
}

void SessionTest::questionReadsJapaneseAndKeepsTrialsUnlessEnded_data()
{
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
    QTimer::singleShot(0, &parent, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            buttons << button->text();
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == how) {
                button->click();
                return;
            }
        }
        if (how == QLatin1String("Return")) {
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
    QVERIFY(buttons.contains(QStringLiteral("終了する")));
    QVERIFY(buttons.contains(QStringLiteral("戻る")));
}

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
