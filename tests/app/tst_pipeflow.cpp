// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "PipesAndSockets.h"
#include "TextBox.h"
#include "ViewerWindow.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// A named pipe without a partner, typed as the record file or picked in the
// viewer: wherever the program opens it, the user gets a message and every
// window goes on answering. Headless, with a notifier that records what the
// user would be told.
class PipeFlowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Gives each test a fresh folder with one pipe in it. The Japanese locale is the process-wide
    // default, so it is set before any window is made and cleanup() puts the C locale back.
    void init();
    void cleanup();

    void recordRefusesAPipe();
    void nextRefusesAPipe();
    void viewerLoadRefusesAPipe();
    void anotherFileRefusesAPipe();

private:
    QString pathOf(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pipe;
};

namespace {

// Only this part of the message is compared, with contains(), so the rest of the wording is free
// to differ.
const QString refusal = QStringLiteral("名前付きパイプかソケットで、記録ファイルには使えません");

// The event loop runs: a timer set now fires.
bool answers()
{
    bool fired = false;
    // Declared after the flag and so destroyed before it. If the wait runs out after five seconds,
    // the timer is cancelled with its context and cannot write to a variable that is gone.
    QObject context;
    QTimer::singleShot(0, &context, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, 5000);
}

} // namespace

void PipeFlowTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_pipe = pathOf(QStringLiteral("pipe"));
    if (!PipesAndSockets::makeFifo(m_pipe)) {
        QSKIP("this system cannot make a named pipe");
    }
}

void PipeFlowTest::cleanup()
{
    m_dir.reset();
    QLocale::setDefault(QLocale::c());
}

void PipeFlowTest::recordRefusesAPipe()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.trialWindow().commentBox()->setText(QStringLiteral("一回目"));
    app.trialWindow().recordFileBox()->setText(m_pipe);
    {
        // The rescue has to exist before the click: mouseClick() runs the save in this same
        // thread, so the next line is not reached while an open is waiting. It is asked inside the
        // block, right after the click, so that it speaks for this one action.
        const PipeRescue rescue(m_pipe);
        QTest::mouseClick(app.trialWindow().saveButton(), Qt::LeftButton);
        QVERIFY2(!rescue.rescued(), "記録する waited for the pipe's partner");
    }
    QCOMPARE(fake.notifier.messages.size(), 1);
    QVERIFY2(fake.notifier.messages.first().contains(refusal),
             qPrintable(fake.notifier.messages.first()));
    // A successful save opens the experimenter window, as the second half of this test shows; its
    // absence means the refused save went no further.
    QVERIFY(!app.experimenterWindow());
    QVERIFY(answers());

    // The trial is kept: another name saves it.
    const QString good = pathOf(QStringLiteral("record.txt"));
    app.trialWindow().recordFileBox()->setText(good);
    QTest::mouseClick(app.trialWindow().saveButton(), Qt::LeftButton);
    QVERIFY(app.experimenterWindow());
    QFile file(good);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The comment was typed before the refused save and not again, so finding it at the end of the
    // record shows that the refusal left the boxes alone.
    QVERIFY(file.readAll().endsWith(QByteArray::fromHex("88ea89f196da220d0a"))); // 一回目"
}

void PipeFlowTest::nextRefusesAPipe()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    // A save to an ordinary file comes first, because that is what opens the experimenter window.
    // Only then is the name changed to the pipe, so it is the click on 次, and not the first save,
    // that meets it.
    app.trialWindow().recordFileBox()->setText(pathOf(QStringLiteral("record.txt")));
    QTest::mouseClick(app.trialWindow().saveButton(), Qt::LeftButton);
    QVERIFY(app.experimenterWindow());
    app.trialWindow().recordFileBox()->setText(m_pipe);
    app.experimenterWindow()->nameBox()->setText(QStringLiteral("鈴木一"));
    {
        const PipeRescue rescue(m_pipe);
        QTest::mouseClick(app.experimenterWindow()->nextButton(), Qt::LeftButton);
        QVERIFY2(!rescue.rescued(), "次 waited for the pipe's partner");
    }
    QCOMPARE(fake.notifier.messages.size(), 1);
    QVERIFY2(fake.notifier.messages.first().contains(refusal),
             qPrintable(fake.notifier.messages.first()));
    QVERIFY(!app.viewerWindow());
    // The typed name is still there and no viewer has opened, so the user can correct the file
    // name and press the button again.
    QCOMPARE(app.experimenterWindow()->nameBox()->text(), QStringLiteral("鈴木一"));
    QVERIFY(answers());
}

void PipeFlowTest::viewerLoadRefusesAPipe()
{
    FakeServices fake;
    SharedState shared;
    shared.recordPath = m_pipe;
    // A trail is planted so that a refused load can be told from one that went through: it must
    // still hold the same marks afterwards.
    shared.markTrail = QStringLiteral("○×");
    // Declared outside the block so that the viewer outlives the rescue. Construction happens
    // inside it, which puts any opening of the file done by the constructor under the rescue's
    // watch.
    std::unique_ptr<ViewerWindow> viewer;
    {
        const PipeRescue rescue(m_pipe);
        viewer = std::make_unique<ViewerWindow>(shared, fake.services);
        QVERIFY2(!rescue.rescued(), "the viewer's load waited for the pipe's partner");
    }
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
    // The message may arrive only once the event loop runs, hence the retrying comparison; the
    // other tests here can compare straight after the click.
    QTRY_COMPARE(fake.notifier.messages.size(), 1);
    QVERIFY2(fake.notifier.messages.first().contains(refusal),
             qPrintable(fake.notifier.messages.first()));
    QCOMPARE(viewer->fileTextBox()->text(), QString());
    QCOMPARE(shared.markTrail, QStringLiteral("○×"));
    QVERIFY(answers());
}

void PipeFlowTest::anotherFileRefusesAPipe()
{
    FakeServices fake;
    SharedState shared;
    shared.markTrail = QStringLiteral("○×");
    ViewerWindow viewer(shared, fake.services);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // The fake chooser hands back the pipe as if the user had picked it, so no real dialog comes
    // up. Here the viewer is already on screen and a click starts the load.
    fake.fileChooser.answer = m_pipe;
    {
        const PipeRescue rescue(m_pipe);
        QTest::mouseClick(viewer.otherFileButton(), Qt::LeftButton);
        QVERIFY2(!rescue.rescued(), "別のファイル waited for the pipe's partner");
    }
    QCOMPARE(fake.notifier.messages.size(), 1);
    QVERIFY2(fake.notifier.messages.first().contains(refusal),
             qPrintable(fake.notifier.messages.first()));
    QCOMPARE(shared.markTrail, QStringLiteral("○×"));
    QVERIFY(answers());
}

QTEST_MAIN(PipeFlowTest)
#include "tst_pipeflow.moc"
