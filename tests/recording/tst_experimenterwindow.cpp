// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DateTimeText.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "SavingFixture.h"
#include "SharedState.h"
#include "TestFiles.h"
#include "TextBox.h"
#include "TextBoxTesting.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The experimenter window with a fake clock and notifier. The default
// locale is pinned to Japanese here; the date and time forms are the
// system's.
class ExperimenterWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function, and before each data row, so every one starts
    // with its own fixture.
    void init();
    void cleanup();

    void longTimeDropsTheTimeZone_data();
    void longTimeDropsTheTimeZone();
    void showsTheLayout();
    void loadFillsDateAndTime();
    void loadRunsAgainForANewWindow();
    void typingIntoTheTimeBoxShowsTheCurrentTime();
    void nextAppendsTheLineAndClearsTheName();
    void nextWithoutAFileWritesNothing();
    void nextKeepsEverythingWhenTheFileCannotBeWritten();
    void nextReportsCharactersTheFileCannotHold();

private:
    // Owned here and replaced for each test; what one test writes cannot be found by the next.
    std::unique_ptr<SavingFixture> m_saving;
};

void ExperimenterWindowTest::init()
{
    m_saving = std::make_unique<SavingFixture>();
    QVERIFY(m_saving->isValid());
}

void ExperimenterWindowTest::cleanup()
{
    // Runs after a failed check too, which is why the tests themselves do no tidying up.
    m_saving.reset();
}

void ExperimenterWindowTest::longTimeDropsTheTimeZone_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // The blank beside the zone goes with it: here the one before the t, in the next row the one
    // after it.
    QTest::newRow("Japanese") << QStringLiteral("H時mm分ss秒 t") << QStringLiteral("H時mm分ss秒");
    QTest::newRow("zone first") << QStringLiteral("t HH:mm:ss") << QStringLiteral("HH:mm:ss");
    // A zone between two blanks takes one of them along, so that a single blank is left between mm
    // and 'Uhr'.
    QTest::newRow("zone in the middle")
        << QStringLiteral("HH:mm t 'Uhr'") << QStringLiteral("HH:mm 'Uhr'");
    // Inside quotes a doubled '' is a quote character and does not end the text. The t of "at" is
    // therefore still quoted, and the last t alone is the zone.
    QTest::newRow("quoted t is text")
        << QStringLiteral("h 'o''clock at' t") << QStringLiteral("h 'o''clock at'");
    QTest::newRow("no zone") << QStringLiteral("HH:mm:ss") << QStringLiteral("HH:mm:ss");
}

void ExperimenterWindowTest::longTimeDropsTheTimeZone()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(DateTimeText::withoutTimeZone(format), expected);
}

void ExperimenterWindowTest::showsTheLayout()
{
    FakeServices fake;
    SharedState shared;
    ExperimenterWindow form(shared, fake.services);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Blank, not empty, which Qt would fill with the program's name.
    QVERIFY(!form.windowTitle().isEmpty());
    QVERIFY(form.windowTitle().trimmed().isEmpty());
    QStringList captions;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        captions << label->text();
    }
    // The whole list is compared, so a label added, dropped or created in another order fails here
    // as well as a changed text.
    QCOMPARE(captions, (QStringList{QStringLiteral("実験記録を取る場合以下の項目をいれて下さい。"),
                                    QStringLiteral("お名前"),
                                    QStringLiteral("　　生年月日      　(入れなくても良い)"),
                                    QStringLiteral("実験日"), QStringLiteral("時")}));
    QCOMPARE(form.nextButton()->text(), QStringLiteral("次"));
    QVERIFY(!readsAsMultiLine(form.nameBox()));
    QVERIFY(!readsAsMultiLine(form.birthDateBox()));
    QVERIFY(readsAsMultiLine(form.dateBox()));
    QVERIFY(readsAsMultiLine(form.timeBox()));
    QVERIFY(form.nameBox()->text().isEmpty());
    QVERIFY(form.birthDateBox()->text().isEmpty());
}

void ExperimenterWindowTest::loadFillsDateAndTime()
{
    FakeServices fake;
    fake.clock.date = QDate(2026, 3, 4);
    fake.clock.time = QTime(21, 7, 9);
    SharedState shared;
    ExperimenterWindow form(shared, fake.services);
    // The window is never shown here: the boxes must be filled by the time the constructor
    // returns. Single figures are padded, 3 and 4 giving 03/04.
    QCOMPARE(form.dateBox()->text(), QStringLiteral("2026/03/04"));
    QCOMPARE(form.timeBox()->text(), QStringLiteral("21:07:09"));
}

void ExperimenterWindowTest::loadRunsAgainForANewWindow()
{
    FakeServices fake;
    SharedState shared;
    auto first = std::make_unique<ExperimenterWindow>(shared, fake.services);
    // An edit in the first window must not reach the second through the shared state. The clock is
    // moved on as well, so 2027/01/02 can come from a new reading alone.
    first->dateBox()->setText(QStringLiteral("edited"));
    first.reset();
    fake.clock.date = QDate(2027, 1, 2);
    ExperimenterWindow second(shared, fake.services);
    QCOMPARE(second.dateBox()->text(), QStringLiteral("2027/01/02"));
}

void ExperimenterWindowTest::typingIntoTheTimeBoxShowsTheCurrentTime()
{
    FakeServices fake;
    SharedState shared;
    ExperimenterWindow form(shared, fake.services);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Set after the window has filled its boxes, so that the new time can appear in the box by way
    // of the edit alone.
    fake.clock.time = QTime(10, 0, 1);

    // The keys go to the inner editor widget, as a user's would, and not through setText(). The
    // typed x is gone again once the box shows the time.
    QTest::keyClicks(form.timeBox()->editorWidget(), QStringLiteral("x"));
    QTRY_COMPARE(form.timeBox()->text(), QStringLiteral("10:00:01"));
    // The program's own setting counts as a change too.
    fake.clock.time = QTime(10, 0, 2);
    // No event loop runs between this call and the comparison, so the box must answer the change
    // within setText() itself.
    form.timeBox()->setText(QStringLiteral("typed"));
    QCOMPARE(form.timeBox()->text(), QStringLiteral("10:00:02"));
}

// Two presses: the second line has an empty name, because the first
// cleared the box.
void ExperimenterWindowTest::nextAppendsTheLineAndClearsTheName()
{
    FakeServices fake;
    SharedState shared;
    shared.recordPath = m_saving->filePath(QStringLiteral("record.txt"));
    ExperimenterWindow form(shared, fake.services);
    QSignalSpy viewer(&form, &ExperimenterWindow::viewerRequested);
    form.nameBox()->setText(QStringLiteral("鈴木一"));

    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 1);
    QVERIFY(form.nameBox()->text().isEmpty());
    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 2);

    // 氏名　鈴木一 | 生年月日　 | 2026/12/20日 | 9:05:07時, twice, the second
    // without the name.
    const QByteArray rest =
        ExperimenterLineBytes::noBirthDate() + ExperimenterLineBytes::fakeClockDayAndTime();
    // Raw bytes of the whole file: the second press must append and not overwrite, and nothing may
    // stand before, between or after the two lines.
    QCOMPARE(TestFiles::readRaw(shared.recordPath),
             ExperimenterLineBytes::suzuki() + rest + ExperimenterLineBytes::noName() + rest);
    QVERIFY(fake.notifier.messages.isEmpty());
}

// The record path stays as SharedState makes it. Going on without a record is allowed: the viewer
// is still asked for and no message appears.
void ExperimenterWindowTest::nextWithoutAFileWritesNothing()
{
    FakeServices fake;
    SharedState shared;
    ExperimenterWindow form(shared, fake.services);
    QSignalSpy viewer(&form, &ExperimenterWindow::viewerRequested);
    form.nameBox()->setText(QStringLiteral("鈴木一"));

    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 1);
    // Nothing was stored, so the name stays.
    QCOMPARE(form.nameBox()->text(), QStringLiteral("鈴木一"));
    QVERIFY(m_saving->folderIsEmpty());
    QVERIFY(fake.notifier.messages.isEmpty());
}

void ExperimenterWindowTest::nextKeepsEverythingWhenTheFileCannotBeWritten()
{
    FakeServices fake;
    SharedState shared;
    // The folder "nowhere" is not created, so opening the file for writing fails.
    shared.recordPath = m_saving->filePath(QStringLiteral("nowhere/record.txt"));
    ExperimenterWindow form(shared, fake.services);
    QSignalSpy viewer(&form, &ExperimenterWindow::viewerRequested);
    form.nameBox()->setText(QStringLiteral("鈴木一"));

    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    // A failed save must hold the user in this window: the viewer is not asked for, the name stays
    // for another try, and one message gives the path in the system's separators.
    QCOMPARE(viewer.count(), 0);
    QCOMPARE(form.nameBox()->text(), QStringLiteral("鈴木一"));
    QCOMPARE(fake.notifier.messages.size(), 1);
    QVERIFY(fake.notifier.messages.first().contains(QDir::toNativeSeparators(shared.recordPath)));

    // Once the name is put right, the same press saves.
    shared.recordPath = m_saving->filePath(QStringLiteral("record.txt"));
    // The window was not made anew: it has to read the path from the shared state at each press.
    // The count of 1 below belongs to this second press, the failed one having sent no signal.
    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    QCOMPARE(viewer.count(), 1);
    QVERIFY(TestFiles::readRaw(shared.recordPath).startsWith(ExperimenterLineBytes::suzuki()));
}

void ExperimenterWindowTest::nextReportsCharactersTheFileCannotHold()
{
    FakeServices fake;
    SharedState shared;
    shared.recordPath = m_saving->filePath(QStringLiteral("record.txt"));
    ExperimenterWindow form(shared, fake.services);
    QSignalSpy viewer(&form, &ExperimenterWindow::viewerRequested);
    // Two characters that code page 932 lacks. The second lies outside the BMP and takes two
    // UTF-16 units, yet the message must show it as one character in one pair of brackets.
    form.nameBox()->setText(QStringLiteral("Jörg\U0001F600"));

    QTest::mouseClick(form.nextButton(), Qt::LeftButton);
    // Lost characters do not stop the save: the line is written with replacements, the user is
    // told once, and the viewer is asked for.
    QCOMPARE(viewer.count(), 1);
    QCOMPARE(fake.notifier.messages.size(), 1);
    const QString message = fake.notifier.messages.first();
    QVERIFY2(message.contains(QStringLiteral("「ö」「\U0001F600」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("「?」に置き換えて")), qPrintable(message));
    // 8e81 96bc 8140 is 氏名 with its full-width space, then 4a 3f 72 67 3f is "J?rg?": a question
    // mark stands where each of the two characters was.
    QVERIFY(TestFiles::readRaw(shared.recordPath)
                .startsWith(QByteArray::fromHex("8e8196bc81404a3f72673f")));
}

// The tests build real widgets, so the main function must create a QApplication.
QTEST_MAIN(ExperimenterWindowTest)
#include "tst_experimenterwindow.moc"
