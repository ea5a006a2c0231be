// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "Cp932.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "IntervalTimer.h"
#include "RecordFile.h"
#include "TextBox.h"
#include "ViewerWindow.h"
#include "WalkDrawing.h"
#include "WalkPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The viewer as the user reaches it: answers in the trial window, "記録する",
// "次", then "別のファイル" and closing and reopening the viewer, headless.
class ViewerFlowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void viewerAfterAnswersPlotsThem();
    void viewerInARunWithoutAnswersPlotsTheFile();
    void reopenedViewerKeepsTheOtherFilesMarks();
    void cancelledOrUnreadableChoiceKeepsTheViewer();
    void recordGrownPastTheLimitTakesNoMoreLines();

private:
    // Only builds the path; no file is created, which the test with a missing file makes use of.
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }
    QString writeRecord(const QString& name, const QString& text);

    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// One answer of the subject: "Start" from 98, `ticks` flashes (one tick
// stops at an odd count, two at an even one), then ○ or ×.
void answer(App& app, FakeServices& fake, int ticks, bool circle)
{
    TrialWindow& trialWindow = app.trialWindow();
    // From 98, one tick gives 99 and two give 100. ○ is a hit at the odd count and × at the even
    // one.
    fake.random.queueStart(98);
    QTest::mouseClick(trialWindow.startButton(), Qt::LeftButton);
    for (int i = 0; i < ticks; ++i) {
        trialWindow.flashTimer().advance();
    }
    QTest::mouseClick(circle ? trialWindow.circleButton() : trialWindow.crossButton(),
                      Qt::LeftButton);
}

// "記録する", then "次" with a name; true when the viewer is open.
bool recordAndGoOn(App& app)
{
    // Saving comes first because it is what opens the experimenter window. If the save fails there
    // is no such window, and the check below returns false instead of using a null pointer.
    QTest::mouseClick(app.trialWindow().saveButton(), Qt::LeftButton);
    if (!app.experimenterWindow()) {
        return false;
    }
    app.experimenterWindow()->nameBox()->setText(QStringLiteral("Yamamoto Taro"));
    QTest::mouseClick(app.experimenterWindow()->nextButton(), Qt::LeftButton);
    return app.viewerWindow() && app.viewerWindow()->isVisible();
}

QImage plotOf(const WalkPicture& picture, const QString& marks)
{
    QImage expected(picture.image().size(), QImage::Format_RGB32);
    expected.setDevicePixelRatio(picture.image().devicePixelRatio());
    WalkDrawing::drawWalk(expected, marks);
    return expected;
}

// Its record holds two groups of three, ox× and oo○, so the marks read from it are ×○, unlike
// those of the answers in the test that uses it.
const QString otherRecord = QStringLiteral("\"試行数　2 的中数　1 偶然で出る率　 超能力度　 "
                                           "記録　ox×oo○ コメント　別\"\r\n");

} // namespace

// Gives each test its own empty folder, so a record saved by one test is never appended to by the
// next.
void ViewerFlowTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Qt Test calls this after a failed test too. Resetting the pointer deletes the folder with the
// files in it.
void ViewerFlowTest::cleanup()
{
    m_dir.reset();
    QLocale::setDefault(QLocale::c());
}

// Encodes the text as CP932 and writes it under the test's folder. A short write counts as a
// failure like a file that does not open. QVERIFY cannot be used in a function that returns a
// value, so a failure ends the whole test program.
QString ViewerFlowTest::writeRecord(const QString& name, const QString& text)
{
    const QString path = pathOf(name);
    QFile file(path);
    const QByteArray bytes = Cp932::encode(text).bytes;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write the fixture file");
    }
    return path;
}

void ViewerFlowTest::viewerAfterAnswersPlotsThem()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    answer(app, fake, 1, true);  // ○ at an odd count: hit
    answer(app, fake, 1, false); // × at an odd count: miss
    answer(app, fake, 2, false); // × at an even count: hit
    // The trail holds one mark for each answer, ○ for a hit and × for a miss, whichever button was
    // pressed.
    QCOMPARE(app.shared().markTrail, QStringLiteral("○×○"));
    app.trialWindow().recordFileBox()->setText(pathOf(QStringLiteral("記録.txt")));

    QVERIFY(recordAndGoOn(app));
    ViewerWindow& viewer = *app.viewerWindow();
    // Each answer is written as three characters: the button, the right answer (o at odd counts, x
    // at even ones) and the mark. So ○ at 99 gives oo○, × at 99 gives xo× and × at 100 gives xx○.
    QVERIFY(viewer.fileTextBox()->text().contains(QStringLiteral("記録　oo○xo×xx○ コメント")));
    QVERIFY(viewer.fileTextBox()->text().contains(QStringLiteral("Yamamoto Taro")));
    QCOMPARE(viewer.filePathBox()->text(), pathOf(QStringLiteral("記録.txt")));
    // Opening the viewer after answers leaves their marks in place; the file's three marks are not
    // added to them.
    QCOMPARE(app.shared().markTrail, QStringLiteral("○×○"));
    QCOMPARE(viewer.walkPicture()->image(), plotOf(*viewer.walkPicture(), QStringLiteral("○×○")));
    QCOMPARE(fake.notifier.messages, QStringList());
}

void ViewerFlowTest::viewerInARunWithoutAnswersPlotsTheFile()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    // No answers; the running record was typed in by hand.
    app.trialWindow().runningRecordBox()->setText(QStringLiteral("xx○ox×oo○"));
    app.trialWindow().recordFileBox()->setText(pathOf(QStringLiteral("記録.txt")));

    QVERIFY(recordAndGoOn(app));
    // The trail was empty, so it is filled from the file: the third character of each of xx○, ox×
    // and oo○.
    QCOMPARE(app.shared().markTrail, QStringLiteral("○×○"));
    QCOMPARE(app.viewerWindow()->walkPicture()->image(),
             plotOf(*app.viewerWindow()->walkPicture(), QStringLiteral("○×○")));
}

void ViewerFlowTest::reopenedViewerKeepsTheOtherFilesMarks()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    answer(app, fake, 1, true);
    app.trialWindow().recordFileBox()->setText(pathOf(QStringLiteral("記録.txt")));
    QVERIFY(recordAndGoOn(app));

    // Set before the click, because the button asks the file chooser at once.
    fake.fileChooser.answer = writeRecord(QStringLiteral("別.txt"), otherRecord);
    QTest::mouseClick(app.viewerWindow()->otherFileButton(), Qt::LeftButton);
    // The other file's marks replace the experiment's single ○ and are not appended to it.
    QCOMPARE(app.shared().markTrail, QStringLiteral("×○"));

    QPointer<ViewerWindow> first = app.viewerWindow();
    first->close();
    // A closed viewer is deleted only when the event loop gets to it. Waiting for that makes sure
    // that the next viewer is a new window and not the old one shown again.
    QTRY_VERIFY(!first);
    QTest::mouseClick(app.experimenterWindow()->nextButton(), Qt::LeftButton);
    QVERIFY(app.viewerWindow() && app.viewerWindow()->isVisible());
    ViewerWindow& reopened = *app.viewerWindow();
    // Opened anew, the viewer reads the experiment's own file again but
    // plots the marks that replaced the experiment's.
    QCOMPARE(reopened.filePathBox()->text(), pathOf(QStringLiteral("記録.txt")));
    // The label in front of oo○ matters: the other file also contains oo○, but there ox× follows
    // the label.
    QVERIFY(reopened.fileTextBox()->text().contains(QStringLiteral("記録　oo○ コメント")));
    QCOMPARE(app.shared().markTrail, QStringLiteral("×○"));
    QCOMPARE(reopened.walkPicture()->image(),
             plotOf(*reopened.walkPicture(), QStringLiteral("×○")));
}

void ViewerFlowTest::cancelledOrUnreadableChoiceKeepsTheViewer()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    answer(app, fake, 1, true);
    app.trialWindow().recordFileBox()->setText(pathOf(QStringLiteral("記録.txt")));
    QVERIFY(recordAndGoOn(app));
    ViewerWindow& viewer = *app.viewerWindow();
    const QString text = viewer.fileTextBox()->text();
    // The key changes whenever the image is replaced or painted on, so an equal key later shows
    // that the plot was not even redrawn, which comparing pixels could not tell.
    const qint64 picture = viewer.walkPicture()->image().cacheKey();

    // An empty answer stands for a cancelled choice. It must pass silently, so the single message
    // counted below belongs to the missing file.
    fake.fileChooser.answer.clear();
    QTest::mouseClick(viewer.otherFileButton(), Qt::LeftButton);
    fake.fileChooser.answer = pathOf(QStringLiteral("ない.txt"));
    QTest::mouseClick(viewer.otherFileButton(), Qt::LeftButton);

    QCOMPARE(fake.fileChooser.calls, 2);
    QCOMPARE(fake.notifier.messages.size(), 1);
    QVERIFY(fake.notifier.messages.front().contains(QStringLiteral("ない.txt")));
    QCOMPARE(viewer.fileTextBox()->text(), text);
    QCOMPARE(viewer.filePathBox()->text(), pathOf(QStringLiteral("記録.txt")));
    // Still the one hit from the answer: a file that cannot be read must not clear the trail.
    QCOMPARE(app.shared().markTrail, QStringLiteral("○"));
    QCOMPARE(viewer.walkPicture()->image().cacheKey(), picture);
}

void ViewerFlowTest::recordGrownPastTheLimitTakesNoMoreLines()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    answer(app, fake, 2, true);
    const QString path = pathOf(QStringLiteral("記録.txt"));
    app.trialWindow().recordFileBox()->setText(path);
    QVERIFY(recordAndGoOn(app));
    QPointer<ViewerWindow> first = app.viewerWindow();
    first->close();
    QTRY_VERIFY(!first);

    // The file grew past what the reader takes (sparse: no disk space used).
    // Another line would make it no more readable than it is; "次" writes
    // nothing, keeps what was typed, and opens no viewer on the file. The
    // viewer's own message about such a file is its tests'.
    QFile file(path);
    QVERIFY(file.resize(RecordFile::maxReadBytes + 1));
    app.experimenterWindow()->nameBox()->setText(QStringLiteral("鈴木"));
    QTest::mouseClick(app.experimenterWindow()->nextButton(), Qt::LeftButton);
    QTRY_COMPARE(fake.notifier.messages.size(), 1);
    const QString message = fake.notifier.messages.front();
    QVERIFY2(message.contains(QStringLiteral("記録.txt")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("64 MB を超え")), qPrintable(message));
    QCOMPARE(QFileInfo(path).size(), RecordFile::maxReadBytes + 1);
    QCOMPARE(app.experimenterWindow()->nameBox()->text(), QStringLiteral("鈴木"));
    QVERIFY(!app.viewerWindow());
}

QTEST_MAIN(ViewerFlowTest)
#include "tst_viewerflow.moc"
