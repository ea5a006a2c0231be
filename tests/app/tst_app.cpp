// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "TextBox.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

// Drives a whole App on fake services and checks which of its windows exist and when. The trial
// window is there from the start; the experimenter window and the viewer come on request, one of
// each at a time, and can be made again after closing. Each test builds its own App. Windows that
// get closed are watched through a QPointer, which turns null on deletion, and QTRY_VERIFY keeps
// the event loop running until then, before the next window is asked for.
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
    void experimenterWindowTakesThePresetPupil();
};

// The command line's name and birth date: in every new experimenter
// window, still editable, and nothing else changed.
void AppTest::experimenterWindowTakesThePresetPupil()
{
    FakeServices fake;
    App app(fake.services);
    app.presetExperimenter(QStringLiteral("山田/花子"), QStringLiteral("S63 4 1"));
    app.start();
    app.showExperimenterWindow();
    QPointer<ExperimenterWindow> first = app.experimenterWindow();
    QVERIFY(first);
    QCOMPARE(first->nameBox()->text(), QStringLiteral("山田/花子"));
    QCOMPARE(first->birthDateBox()->text(), QStringLiteral("S63 4 1"));
    QVERIFY(!first->dateBox()->text().isEmpty());
    // Fields filled from the preset must not count as work to be saved.
    QCOMPARE(app.unsavedCount(), 0);

    first->nameBox()->setText(QStringLiteral("山田 花子"));
    QCOMPARE(first->fields().name, QStringLiteral("山田 花子"));
    first->close();
    QTRY_VERIFY(!first);
    app.showExperimenterWindow();
    // The edit went with the closed window: the new one starts from the preset again, with the
    // slash and not the space.
    QCOMPARE(app.experimenterWindow()->nameBox()->text(), QStringLiteral("山田/花子"));
}

void AppTest::startsIntoTheTrialWindow()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    QVERIFY(app.trialWindow().isVisible());
    QVERIFY(!app.experimenterWindow());
    QVERIFY(!app.viewerWindow());
}

void AppTest::experimenterWindowIsCreatedOnceAndAgainAfterClosing()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showExperimenterWindow();
    QPointer<ExperimenterWindow> first = app.experimenterWindow();
    QVERIFY(first && first->isVisible());
    app.showExperimenterWindow();
    // A second request must return the window already open, not replace it.
    QCOMPARE(app.experimenterWindow(), first.data());

    first->close();
    QTRY_VERIFY(!first);
    QVERIFY(!app.experimenterWindow());
    app.showExperimenterWindow();
    QVERIFY(app.experimenterWindow() && app.experimenterWindow()->isVisible());
}

void AppTest::experimenterWindowBringsBackTheTrialWindow()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    // Closing hides this window without destroying it: the same App still hands out a reference to
    // it, whereas the pointers to the two other windows become null.
    app.trialWindow().close();
    app.showExperimenterWindow();
    QVERIFY(app.trialWindow().isVisible());
}

void AppTest::viewerIsCreatedOnceAndAgainAfterClosing()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showViewer();
    QPointer<ViewerWindow> first = app.viewerWindow();
    QVERIFY(first && first->isVisible());
    app.showViewer();
    QCOMPARE(app.viewerWindow(), first.data());
    first->close();
    QTRY_VERIFY(!first);
    app.showViewer();
    QVERIFY(app.viewerWindow() && app.viewerWindow()->isVisible());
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
    // Queued before exec(), so it runs once the loop has started. Two windows close, and the loop
    // gets 50 ms in which it could end too early; the flag is set only if it is still running
    // then.
    QTimer::singleShot(0, &app, [&] {
        app.trialWindow().close();
        app.experimenterWindow()->close();
        QTimer::singleShot(50, &app, [&] {
            stillRunningAfterTwo = true;
            app.viewerWindow()->close();
        });
    });
    // If closing the last window did not end the loop, this would after 20 seconds, with 1 instead
    // of 0, so the test fails rather than hangs.
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(stillRunningAfterTwo);
}

QTEST_MAIN(AppTest)
#include "tst_app.moc"
