#include "App.h"
#include "FakeServices.h"
#include "Form2.h"
#include "Form3.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

class AppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void startsIntoTheTrialWindow();
    void experimenterWindowIsCreatedOnceAndAgainAfterClosing();
    void experimenterWindowBringsBackTheTrialWindow();
    void viewerIsCreatedOnceAndAgainAfterClosing();
    void closingTheLastWindowEndsTheProgram();
};

void AppTest::startsIntoTheTrialWindow()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    QVERIFY(app.form1().isVisible());
    QVERIFY(!app.form2());
    QVERIFY(!app.form3());
}

void AppTest::experimenterWindowIsCreatedOnceAndAgainAfterClosing()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showExperimenterWindow();
    QPointer<Form2> first = app.form2();
    QVERIFY(first && first->isVisible());
    app.showExperimenterWindow();
    QCOMPARE(app.form2(), first.data());

    first->close();
    QTRY_VERIFY(!first);
    QVERIFY(!app.form2());
    app.showExperimenterWindow();
    QVERIFY(app.form2() && app.form2()->isVisible());
}

void AppTest::experimenterWindowBringsBackTheTrialWindow()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.form1().close();
    app.showExperimenterWindow();
    QVERIFY(app.form1().isVisible());
}

void AppTest::viewerIsCreatedOnceAndAgainAfterClosing()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showViewer();
    QPointer<Form3> first = app.form3();
    QVERIFY(first && first->isVisible());
    app.showViewer();
    QCOMPARE(app.form3(), first.data());
    first->close();
    QTRY_VERIFY(!first);
    app.showViewer();
    QVERIFY(app.form3() && app.form3()->isVisible());
}

void AppTest::closingTheLastWindowEndsTheProgram()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showExperimenterWindow();
    app.showViewer();
    // The program's own event loop: it must end by itself once the third
    // window is closed, and not before.
    bool stillRunningAfterTwo = false;
    QTimer::singleShot(0, &app, [&] {
        app.form1().close();
        app.form2()->close();
        QTimer::singleShot(50, &app, [&] {
            stillRunningAfterTwo = true;
            app.form3()->close();
        });
    });
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(stillRunningAfterTwo);
}

QTEST_MAIN(AppTest)
#include "tst_app.moc"
