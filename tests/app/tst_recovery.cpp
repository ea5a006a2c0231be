// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "EndSignals.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "IntervalTimer.h"
#include "RecoveryFile.h"
#include "RecoveryOfferDialog.h"
#include "RollbackCopy.h"
#include "TestDisks.h"
#include "TestSystem.h"
#include "TextBox.h"
#include "ViewerWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

// A session that ends from outside loses nothing: from the first unsaved
// answer on, a recovery file keeps what a save would write; a save or the
// user's choice to end removes it; a later start offers what a run left.
// Requests to end from outside (the signals, the session manager) are
// answered as the close of the last window.
class RecoveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keptFromTheFirstAnswerAsASaveWouldWriteIt();
    void editsReachTheFileShortlyAfter_data();
    void editsReachTheFileShortlyAfter();
    void goneOnceSavedOrEndedOnly_data();
    void goneOnceSavedOrEndedOnly();
    void savingTheOfferWritesWhatTheRunWouldHave_data();
    void savingTheOfferWritesWhatTheRunWouldHave();
    void offerAnswers_data();
    void offerAnswers();
    void savingOverAnotherFileAsksFirst_data();
    void savingOverAnotherFileAsksFirst();
    void trialsNotKeptAreToldOnceWithoutABox_data();
    void trialsNotKeptAreToldOnceWithoutABox();
    void aFullDiskLosesNothingKeptBefore();
    void aRunningRunsTrialsAreNotOffered();
    void unreadableFilesAreLeftAlone();
    void unfinishedRewriteIsRolledBackBeforeTheOffer();
    void severalAreOfferedOldestFirst();
    void severalAreOfferedInOneList_data();
    void severalAreOfferedInOneList();
    void tenThousandFilesMakeOneOffer();
    void endRequestIsAnsweredAsTheLastClose_data();
    void endRequestIsAnsweredAsTheLastClose();
    void endRequestDuringThePauseAsksInsideIt();
    void endRequestWhileAskingAsksOnce();
    void sessionEndAsksWhereAllowed_data();
    void sessionEndAsksWhereAllowed();
    void offerDialogReadsJapaneseAndAnswers_data();
    void offerDialogReadsJapaneseAndAnswers();
    void listDialogReadsJapaneseAndAnswers_data();
    void listDialogReadsJapaneseAndAnswers();

private:
    // A fresh directory for each data row, held by pointer so that cleanup() can remove it and
    // init() can make the next.
    std::unique_ptr<QTemporaryDir> m_files;
    // The recovery folder, two levels below the temporary directory. init() creates neither level,
    // so the tests can tell whether the program made them and took them away again.
    QString m_folder;
};

namespace {

// A run of the program on fake services, on the test's recovery folder.
struct Run
{
    // start() only queues the look for what earlier runs left. Nothing is offered until the event
    // loop runs, so a test can still set the fake's answers or clock after making a Run.
    explicit Run(const QString& folder) : fake(folder) { app.start(); }

    struct Services : FakeServices
    {
        explicit Services(const QString& folder)
        {
            // These replace entries of the base class's service table. `endRequests` is a member
            // of this object, so the pointer stays good as long as the services do.
            services.recoveryFolder = folder;
            services.endRequests = &endRequests;
        }
        // As a logout's signals would send them.
        EndRequests endRequests;
    };

    // Lets the offer of what earlier runs left, queued by start() and
    // looked for off the windows' thread, happen.
    void started()
    {
        // This first pass lets the queued start of the look run; without it lookingForLeftBehind()
        // could still be false and the loop below would be skipped. After 30 seconds the wait
        // gives up without failing, and the caller's own checks have to notice.
        QCoreApplication::processEvents();
        QDeadlineTimer deadline(30000);
        while (app.lookingForLeftBehind() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

    // One answered trial: start at 98 and one tick (99) make ○ a hit; two
    // ticks (100) a miss.
    void trial(bool hit = true)
    {
        // Queued before the click on the start button, so that the flashing starts from a known
        // number. Trials are repeatable this way: the circle is clicked in both cases, so a hit
        // adds oo○ to the record and a miss ox×.
        fake.random.queueStart(98);
        QTest::mouseClick(app.trialWindow().startButton(), Qt::LeftButton);
        app.trialWindow().flashTimer().advance();
        if (!hit) {
            app.trialWindow().flashTimer().advance();
        }
        QTest::mouseClick(app.trialWindow().circleButton(), Qt::LeftButton);
    }
    // Saves by the name box and the button, as a user would, so that warnings and the removal of
    // the recovery file happen as in the program.
    void record(const QString& path)
    {
        app.trialWindow().recordFileBox()->setText(path);
        QTest::mouseClick(app.trialWindow().saveButton(), Qt::LeftButton);
    }

    // Reads the file from the disk anew at each call, so it shows what a later start would find
    // and not what the program holds in memory. Empty if the file cannot be opened. Tests that
    // write kept()-> without a check count on the file being there, so a trial must have been
    // taken and not yet saved.
    std::optional<RecoveredTrials> kept() const
    {
        QFile file(app.recovery().ownPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return RecoveryFile::replay(file.readAll());
    }

    // The order of these two matters: `app` is built from the services in `fake`, so `fake` has to
    // be made first, and it is destroyed last.
    Services fake;
    App app{fake.services};
};

// A file that cannot be opened reads as empty, just like an empty one. Comparing two contents
// therefore proves little by itself; check one of them against a known text too.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The recovery files below `folder`, without their locks.
QStringList recoveryFilesIn(const QString& folder)
{
    // Searches the folders below as well, so a test can pass the temporary directory itself and
    // get a sound count when the recovery folder has been removed. Returns bare file names,
    // without their folders.
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("unsaved-*.json")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << QFileInfo(it.next()).fileName();
    }
    return found;
}

} // namespace

// Runs before each data row. The path in `m_folder` is just put together here, not created on the
// disk.
void RecoveryTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    m_folder = m_files->filePath(QStringLiteral("state/esp-experiment"));
}

void RecoveryTest::cleanup()
{
    m_files.reset();
}

// Follows one run from no file, over the first answer, to the second. The comment and name typed
// beforehand must already be in the first version of the file.
void RecoveryTest::keptFromTheFirstAnswerAsASaveWouldWriteIt()
{
    Run run(m_folder);
    // The look for what earlier runs left holds the folder while it lasts.
    run.started();
    TrialWindow& window = run.app.trialWindow();
    window.commentBox()->setText(QStringLiteral("一回目"));
    window.recordFileBox()->setText(QStringLiteral("rec.txt"));
    // Neither the look at start nor typing into the boxes creates the folder; the first unsaved
    // answer does.
    QVERIFY(!QFileInfo::exists(m_folder));

    run.trial();
    std::optional<RecoveredTrials> kept = run.kept();
    QVERIFY(kept);
    QCOMPARE(RecordFormat::summaryLine(kept->summary), RecordFormat::summaryLine(window.summary()));
    QCOMPARE(kept->summary.record, QStringLiteral("oo○"));
    QCOMPARE(kept->summary.comment, QStringLiteral("一回目"));
    QCOMPARE(kept->typedName, QStringLiteral("rec.txt"));
    // The name is kept twice: as typed, to be shown, and made absolute against the current
    // directory, so that a later start from another directory still means the same file.
    QCOMPARE(kept->recordPath, QDir::current().absoluteFilePath(QStringLiteral("rec.txt")));
    QCOMPARE(kept->trials, 1);
    QCOMPARE(kept->unsaved, 1);
    QCOMPARE(kept->lastChange.toLocalTime(), QDateTime(run.fake.clock.date, run.fake.clock.time));
    QVERIFY(!kept->experimenter);

    // Each answer rewrites it before its pause.
    run.fake.pause.during = [&] { kept = run.kept(); };
    // `kept` still holds the state after the first answer. The two-trial record checked below can
    // therefore come only from the callback, which proves the file was rewritten before the pause:
    // oo○ from the hit and ox× from the miss, 2 trials, 1 hit.
    run.trial(false);
    QVERIFY(kept);
    QCOMPARE(kept->summary.record, QStringLiteral("oo○ox×"));
    QCOMPARE(kept->summary.trials, QStringLiteral("2"));
    QCOMPARE(kept->summary.hits, QStringLiteral("1"));
    QCOMPARE(kept->trials, 2);
}

// The strings choose the branch in the test. The last two rows share one branch, and the closing
// of the window is an extra step at its end.
void RecoveryTest::editsReachTheFileShortlyAfter_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("the comment") << QStringLiteral("comment");
    QTest::newRow("the record file name") << QStringLiteral("name");
    QTest::newRow("the chance probability") << QStringLiteral("probability");
    QTest::newRow("a typed trial count") << QStringLiteral("typed count");
    QTest::newRow("the experimenter window's fields") << QStringLiteral("experimenter");
    QTest::newRow("the experimenter window closed") << QStringLiteral("experimenter closed");
}

void RecoveryTest::editsReachTheFileShortlyAfter()
{
    QFETCH(QString, edit);
    Run run(m_folder);
    TrialWindow& window = run.app.trialWindow();
    // The trial comes first because there is no recovery file before an unsaved answer, and each
    // branch reads kept() without checking it.
    run.trial();
    if (edit == QLatin1String("comment")) {
        QTest::keyClicks(window.commentBox()->editorWidget(), QStringLiteral("ab"));
        // Edits are written a little after they are made, so the check polls: each try reads the
        // file again until the text is there or the time is up.
        QTRY_COMPARE(run.kept()->summary.comment, QStringLiteral("ab"));
    } else if (edit == QLatin1String("name")) {
        // Absolute on every system: "/tmp" is not on Windows.
        const QString typed = QDir::tempPath() + QStringLiteral("/名前.txt");
        window.recordFileBox()->setText(typed);
        QTRY_COMPARE(run.kept()->typedName, typed);
        QCOMPARE(run.kept()->recordPath, typed);
    } else if (edit == QLatin1String("probability")) {
        QTest::mouseClick(window.chanceButton(), Qt::LeftButton);
        QTRY_COMPARE(run.kept()->summary.espDegree, window.espDegreeBox()->text());
        QCOMPARE(run.kept()->summary.chanceProbability, window.chanceProbabilityBox()->text());
        // Without this, two empty boxes would satisfy the comparisons above even if the click had
        // calculated nothing.
        QVERIFY(!window.espDegreeBox()->text().isEmpty());
    } else if (edit == QLatin1String("typed count")) {
        // Typing in the trial box adds a triplet as an answer does, at once.
        QTest::keyClicks(window.trialCountBox()->editorWidget(), QStringLiteral("9"));
        // The first oo○ is from the trial taken above, the second from the typed digit.
        QTRY_COMPARE(run.kept()->summary.record, QStringLiteral("oo○oo○"));
        QCOMPARE(run.kept()->summary.trials, window.trialCountBox()->text());
    } else {
        run.app.showExperimenterWindow();
        run.app.experimenterWindow()->nameBox()->setText(QStringLiteral("山田"));
        run.app.experimenterWindow()->birthDateBox()->setText(QStringLiteral("2000/1/2"));
        QTRY_VERIFY(run.kept()->experimenter);
        QCOMPARE(run.kept()->experimenter->name, QStringLiteral("山田"));
        QCOMPARE(run.kept()->experimenter->birthDate, QStringLiteral("2000/1/2"));
        // The test typed a name and a birth date but no date: the window filled this one in
        // itself, and it has to be kept as well.
        QCOMPARE(run.kept()->experimenter->date, QStringLiteral("2026/12/20"));
        if (edit == QLatin1String("experimenter closed")) {
            QVERIFY(run.app.experimenterWindow()->close());
            // Closing the window takes its fields out of the file again, so that a recovered save
            // does not add an experimenter's entry the user had closed.
            QTRY_VERIFY(!run.kept()->experimenter);
        }
    }
}

// `kept` says whether a recovery file is left after the step named in `how`.
void RecoveryTest::goneOnceSavedOrEndedOnly_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");

    QTest::newRow("saved") << QStringLiteral("saved") << false;
    QTest::newRow("a trial after the save") << QStringLiteral("trial after save") << true;
    QTest::newRow("a save that failed") << QStringLiteral("failed save") << true;
    QTest::newRow("ended from the end question") << QStringLiteral("ended") << false;
    QTest::newRow("gone back from the end question") << QStringLiteral("back") << true;
    QTest::newRow("a run that went without a say") << QStringLiteral("gone") << true;
}

void RecoveryTest::goneOnceSavedOrEndedOnly()
{
    QFETCH(QString, how);
    QFETCH(bool, kept);
    // Held by pointer so that the last row can destroy the run in the middle of the test, with
    // neither a save nor an answer to the end question.
    auto run = std::make_unique<Run>(m_folder);
    // The look for what earlier runs left keeps the folders it found until
    // it ends; on a slow machine it can outlast the save.
    run->started();
    run->trial();
    const QString path = run->app.recovery().ownPath();
    QVERIFY(QFileInfo::exists(path));
    if (how == QLatin1String("saved") || how == QLatin1String("trial after save")) {
        run->record(m_files->filePath(QStringLiteral("rec.txt")));
        // A save removes the file and also the folders made for it, the recovery folder and the
        // "state" folder above it, so nothing is left in the user's directories.
        QVERIFY(!QFileInfo::exists(m_folder));
        QVERIFY(!QFileInfo::exists(QFileInfo(m_folder).path()));
        if (how == QLatin1String("trial after save")) {
            run->trial();
            // A new file after the save holds the whole run again: 2 trials, of which just the 1
            // taken since the save counts as unsaved.
            QCOMPARE(run->kept()->unsaved, 1);
            QCOMPARE(run->kept()->trials, 2);
        }
    } else if (how == QLatin1String("failed save")) {
        run->record(m_files->filePath(QStringLiteral("no such folder/rec.txt")));
        // A save into a folder that does not exist warns once and must leave the recovery file in
        // place, because the trials are still nowhere else.
        QCOMPARE(run->fake.notifier.messages.size(), 1);
    } else if (how == QLatin1String("ended") || how == QLatin1String("back")) {
        run->fake.endQuestion.answer = how == QLatin1String("ended");
        run->app.trialWindow().close();
        // `asked` lists the number of unsaved trials given to each question: {1} is one question
        // about one trial.
        QCOMPARE(run->fake.endQuestion.asked, std::vector<int>{1});
    } else {
        run.reset();
    }
    // Counted from the temporary directory down, since the recovery folder itself is gone in the
    // rows that keep nothing.
    QCOMPARE(recoveryFilesIn(m_files->path()).size(), kept ? 1 : 0);
    if (how == QLatin1String("gone")) {
        // Its lock went with it: the next start offers the file.
        Run next(m_folder);
        next.started();
        QCOMPARE(next.fake.recoveryOffer.offered.size(), size_t(1));
    }
}

void RecoveryTest::savingTheOfferWritesWhatTheRunWouldHave_data()
{
    QTest::addColumn<bool>("experimenter");
    QTest::newRow("the trial window's boxes") << false;
    QTest::newRow("with the experimenter window open") << true;
}

// Takes the same trials in two runs, one that saves them and one that ends without saving. A third
// run saves what the second left, and its file must equal the first's byte for byte.
void RecoveryTest::savingTheOfferWritesWhatTheRunWouldHave()
{
    QFETCH(bool, experimenter);
    const QString wouldHave = m_files->filePath(QStringLiteral("would-have.txt"));
    const QString recovered = m_files->filePath(QStringLiteral("recovered.txt"));
    // The same trials twice: once saved as "記録する" and "次" save them, once
    // ended from outside.
    const auto takeTrials = [&](Run& run) {
        run.app.trialWindow().commentBox()->setText(QStringLiteral("実験\r\nその二"));
        run.trial();
        run.trial(false);
        run.trial();
        QTest::mouseClick(run.app.trialWindow().chanceButton(), Qt::LeftButton);
    };
    {
        // The braces end each run before the next one starts. That matters most for the second,
        // since the trials of a run still going are not offered.
        Run run(m_folder);
        takeTrials(run);
        run.record(wouldHave);
        if (experimenter) {
            run.app.experimenterWindow()->nameBox()->setText(QStringLiteral("山田"));
            QTest::mouseClick(run.app.experimenterWindow()->nextButton(), Qt::LeftButton);
        }
        QVERIFY(run.fake.notifier.messages.isEmpty());
    }
    {
        Run run(m_folder);
        takeTrials(run);
        run.app.trialWindow().recordFileBox()->setText(QStringLiteral("typed.txt"));
        if (experimenter) {
            run.app.showExperimenterWindow();
            run.app.experimenterWindow()->nameBox()->setText(QStringLiteral("山田"));
        }
        // Waits until the last edits are on the disk. If the run ended sooner, they would be
        // missing from the file and the comparison would fail for that reason.
        QTRY_COMPARE(run.kept()->experimenter.has_value(), experimenter);
        QTRY_COMPARE(run.kept()->typedName, QStringLiteral("typed.txt"));
    }
    Run next(m_folder);
    // Scripts the fake's answer before the offer happens. It saves to another name than the one
    // offered, so the result can be compared without the typed name coming into it.
    next.fake.recoveryOffer.answers.push_back({RecoveryOffer::Choice::Save, recovered});
    next.started();
    QCOMPARE(next.fake.recoveryOffer.offered.size(), size_t(1));
    const FakeRecoveryOffer::Offered& offered = next.fake.recoveryOffer.offered.front();
    QCOMPARE(offered.trials, 3);
    QCOMPARE(offered.unsaved, 3);
    QCOMPARE(offered.typedName, QStringLiteral("typed.txt"));
    QCOMPARE(offered.lastChange, QDateTime(next.fake.clock.date, next.fake.clock.time));
    // What stands in the offer's name box: the typed "typed.txt" made absolute.
    QCOMPARE(next.fake.recoveryOffer.paths,
             QStringList{QDir::current().absoluteFilePath(QStringLiteral("typed.txt"))});
    QVERIFY(next.fake.notifier.messages.isEmpty());
    QCOMPARE(contentOf(recovered), contentOf(wouldHave));
    // Guards the comparison above, which two unreadable files would also pass. The literal is in
    // two parts because a hex escape takes all hex digits that follow it: \x40 with a 3 right
    // behind would be read as \x403.
    QVERIFY(contentOf(recovered).startsWith("\"\x8e\x8e\x8d\x73\x90\x94\x81\x40"
                                            "3 "));
    // The experimenter's entry adds one more line end than the trial summary has by itself.
    QCOMPARE(contentOf(recovered).count("\r\n"), experimenter ? 3 : 2);
    QVERIFY(!QFileInfo::exists(m_folder));
}

void RecoveryTest::offerAnswers_data()
{
    // "save" to a good name, "fail" to a name in no folder, "discard",
    // "later"; what is left afterwards and how often the next start offers.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("warnings");

    QTest::newRow("discarded") << QStringList{QStringLiteral("discard")} << false << false << 0;
    QTest::newRow("later") << QStringList{QStringLiteral("later")} << true << false << 0;
    QTest::newRow("a failed save, offered again, discarded")
        << QStringList{QStringLiteral("fail"), QStringLiteral("discard")} << false << false << 1;
    // Offered three times: the bad name is warned about and comes back twice, then the good one is
    // written. Hence 2 warnings for 3 answers.
    QTest::newRow("a failed save, then the name put right")
        << QStringList{QStringLiteral("fail"), QStringLiteral("fail"), QStringLiteral("save")}
        << false << true << 2;
    // An empty name is not tried at all, so there is no warning; the offer simply comes again.
    QTest::newRow("saving to no name asks again")
        << QStringList{QStringLiteral("no name"), QStringLiteral("later")} << true << false << 0;
}

void RecoveryTest::offerAnswers()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, kept);
    QFETCH(bool, written);
    QFETCH(int, warnings);
    const QString good = m_files->filePath(QStringLiteral("good.txt"));
    const QString bad = m_files->filePath(QStringLiteral("no such folder/bad.txt"));
    {
        Run run(m_folder);
        run.trial();
    }
    {
        Run next(m_folder);
        for (const QString& answer : answers) {
            using Choice = RecoveryOffer::Choice;
            FakeRecoveryOffer::Answer given;
            // Whatever is neither "discard" nor "later" is a Save, so "save", "fail" and "no name"
            // differ just by the path set below.
            given.choice = answer == QLatin1String("discard") ? Choice::Discard
                           : answer == QLatin1String("later") ? Choice::Later
                                                              : Choice::Save;
            if (answer == QLatin1String("save") || answer == QLatin1String("fail")) {
                given.path = answer == QLatin1String("save") ? good : bad;
            } else if (answer == QLatin1String("no name")) {
                // A path that is set but empty stands for a cleared name box. For discard and
                // later the path stays unset.
                given.path = QString();
            }
            next.fake.recoveryOffer.answers.push_back(given);
        }
        next.started();
        // As many offers as answers: each save that did not work brings one more, and the last
        // answer ends it.
        QCOMPARE(next.fake.recoveryOffer.offered.size(), size_t(answers.size()));
        // A failed save comes back with the name as it was.
        for (int i = 1; i < answers.size(); ++i) {
            if (answers[i - 1] == QLatin1String("fail")) {
                // `paths[i]` is the name the offer came with the i-th time. After a failure it
                // must be the one the user gave, not the original, so that a typing error can be
                // corrected in place.
                QCOMPARE(next.fake.recoveryOffer.paths[i], bad);
            }
        }
        QCOMPARE(next.fake.notifier.messages.size(), warnings);
        QCOMPARE(QFileInfo::exists(good), written);
    }
    QCOMPARE(recoveryFilesIn(m_files->path()).size(), kept ? 1 : 0);
    // A further start checks the outcome as the user would see it: trials put off come back, saved
    // or discarded ones do not.
    Run last(m_folder);
    last.started();
    QCOMPARE(last.fake.recoveryOffer.offered.size(), size_t(kept ? 1 : 0));
}

void RecoveryTest::savingOverAnotherFileAsksFirst_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("going back writes nothing and offers again") << false;
    QTest::newRow("going on replaces it") << true;
}

// The file exists before the run and was not written by it, so saving recovered trials there needs
// a yes from the foreign-file question first.
void RecoveryTest::savingOverAnotherFileAsksFirst()
{
    QFETCH(bool, goOn);
    const QString other = m_files->filePath(QStringLiteral("other pupil.txt"));
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("another pupil's record\r\n");
    file.close();
    {
        Run run(m_folder);
        run.trial();
    }
    Run next(m_folder);
    next.fake.foreignFileQuestion.answer = goOn;
    // The second answer is used only in the row that goes back: no file was written, so the trials
    // are offered again and then put off.
    next.fake.recoveryOffer.answers = {{RecoveryOffer::Choice::Save, other},
                                       {RecoveryOffer::Choice::Later, std::nullopt}};
    next.started();
    QCOMPARE(next.fake.foreignFileQuestion.asked.size(), size_t(1));
    QCOMPARE(next.fake.foreignFileQuestion.asked.front().path, other);
    QCOMPARE(next.fake.recoveryOffer.offered.size(), size_t(goOn ? 1 : 2));
    // Going on replaces the content, so the old text may be there exactly when the answer was to
    // go back.
    QCOMPARE(contentOf(other).startsWith("another pupil's"), !goOn);
    // After a refusal the recovery file still has to be there, being the only copy of the trials.
    QCOMPARE(recoveryFilesIn(m_folder).size(), goOn ? 0 : 1);
}

void RecoveryTest::trialsNotKeptAreToldOnceWithoutABox_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file where the folder would be")
        << QStringLiteral("file") << QStringLiteral("がフォルダではない");
    QTest::newRow("a folder others may write to")
        << QStringLiteral("open") << QStringLiteral("ほかのユーザーも書き込める");
    QTest::newRow("a full disk") << QStringLiteral("full") << QStringLiteral("に残せません");
}

// Makes keeping impossible in one of three ways and checks that the user learns it once, in the
// window itself, and can go on with the trials.
void RecoveryTest::trialsNotKeptAreToldOnceWithoutABox()
{
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    // Declared before the run so that it outlives it: locals are destroyed in reverse order, and
    // the disk must not go while the program still uses the folder on it.
    std::unique_ptr<SmallDisk> disk;
    if (folder == QLatin1String("file")) {
        // Makes just the folder above. A plain file then takes the name the recovery folder would
        // have.
        QVERIFY(QDir().mkpath(QFileInfo(m_folder).path()));
        QFile file(m_folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (folder == QLatin1String("open")) {
#ifdef Q_OS_WIN
        QSKIP("Windows leaves the folder's access to its access control lists");
#endif
        QVERIFY(QDir().mkpath(m_folder));
        // Writing by the group and by others is what makes the program refuse this folder,
        // although it could write there itself.
        QVERIFY(QFile::setPermissions(m_folder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    } else {
        disk = std::make_unique<SmallDisk>(QFileInfo(m_folder).path(), SmallDisk::Kind::Tmpfs, 64);
        if (!disk->mounted()) {
            QSKIP("mounting a small file system is not allowed here");
        }
        // Filled before the program starts, so that not even the first version of the recovery
        // file fits.
        QVERIFY(SmallDisk::fill(QFileInfo(m_folder).path() + QStringLiteral("/filler")));
    }
    Run run(m_folder);
    run.started();
    TrialWindow& window = run.app.trialWindow();
    run.trial();
    // A line in the trial window, not a box that would stop the flashing.
    QVERIFY(run.fake.notifier.messages.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(window.noticeLabel() && window.noticeLabel()->isVisible());
    // The cause is looked for in the label's accessible description, not in its visible text.
    QVERIFY2(window.noticeLabel()->accessibleDescription().contains(reason),
             qPrintable(window.noticeLabel()->accessibleDescription()));
    QVERIFY(!run.app.recovery().holdsFile());
    // Once: the next answers say nothing more, and the trials go on.
    window.noticeLabel()->hide();
    run.trial(false);
    run.trial();
    // The label was hidden by the test, so a second notice would show it again. The count of 3
    // below tells that both further answers were still taken.
    QVERIFY(window.noticeLabel()->isHidden());
    QCOMPARE(window.trialCountBox()->text(), QStringLiteral("3"));
    // The end question still guards them.
    run.fake.endQuestion.answer = false;
    QVERIFY(!window.close());
    // With no recovery file the end question is the last guard, and it has to name all 3 trials.
    QCOMPARE(run.fake.endQuestion.asked, std::vector<int>{3});
}

// The disk fills up in the middle of a run here. Trials kept before that must survive a failed
// write, so the file may not be emptied or cut short when the next answer does not fit.
void RecoveryTest::aFullDiskLosesNothingKeptBefore()
{
    const QString state = QFileInfo(m_folder).path();
    SmallDisk disk(state, SmallDisk::Kind::Tmpfs, 64);
    if (!disk.mounted()) {
        QSKIP("mounting a small file system is not allowed here");
    }
    int kept = 0;
    {
        Run run(m_folder);
        for (int i = 0; i < 3; ++i) {
            run.trial();
        }
        QCOMPARE(run.kept()->trials, 3);
        QVERIFY(SmallDisk::fill(state + QStringLiteral("/filler")));
        // Until the journal's last block is full, answers still go in.
        for (int i = 0; i < 200 && !run.app.trialWindow().noticeLabel(); ++i) {
            run.trial();
        }
        QVERIFY(run.app.trialWindow().noticeLabel());
        kept = run.kept()->trials;
        QVERIFY(kept >= 3);
        run.trial();
        // An answer after the notice must leave the file as it was, neither longer nor damaged.
        QCOMPARE(run.kept()->trials, kept);
    }
    // As after a kill: what was kept is offered, not an empty file.
    Run next(m_folder);
    next.started();
    QCOMPARE(next.fake.recoveryOffer.offered.size(), size_t(1));
    QCOMPARE(next.fake.recoveryOffer.offered.front().trials, kept);
    // Each trial adds three characters to the record, so with `kept` at 3 it has 9. A record of
    // another length would mean a trial kept in part.
    QCOMPARE(next.fake.recoveryOffer.offered.front().record.size(), 3 * kept);
}

void RecoveryTest::aRunningRunsTrialsAreNotOffered()
{
    // This run stays alive while another starts on the same folder. Its trials must not be offered
    // there, or both runs could save or discard them.
    auto running = std::make_unique<Run>(m_folder);
    running->trial();
    {
        Run other(m_folder);
        other.started();
        QVERIFY(other.fake.recoveryOffer.offered.empty());
    }
    // Once the run is gone nothing claims its file any more, and the next start offers it.
    running.reset();
    Run later(m_folder);
    later.started();
    QCOMPARE(later.fake.recoveryOffer.offered.size(), size_t(1));
}

void RecoveryTest::unreadableFilesAreLeftAlone()
{
    QVERIFY(QDir().mkpath(m_folder));
    // The name fits the pattern of a recovery file, so the look does come upon it. Only the
    // content tells that it is something else.
    const QString path = m_folder + QStringLiteral("/unsaved-20260101T000000000-1-1.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"format\": \"something else\"}");
    file.close();
    Run run(m_folder);
    run.started();
    QVERIFY(run.fake.recoveryOffer.offered.empty());
    // Neither offered nor touched: a file the program cannot understand must still have its bytes
    // afterwards.
    QCOMPARE(contentOf(path), QByteArray("{\"format\": \"something else\"}"));
}

// A run killed while it rewrote a record in place left the old bytes in
// the state folder: the start puts them back before it offers the trials,
// and says so.
void RecoveryTest::unfinishedRewriteIsRolledBackBeforeTheOffer()
{
    QVERIFY(QDir().mkpath(m_folder));
    const QString record = m_files->filePath(QStringLiteral("r.txt"));
    const QByteArray old("\"the record as it was\"\r\n");
    QFile file(record);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();
    // The identity is taken from the file on the disk before it is damaged. Writing in place keeps
    // the file the same one, so the identity in the copy still fits when the program starts.
    FileOpening::Location location(record);
    const FileOpening::Identity identity = location.open(file, FileOpening::Mode::Read).identity;
    file.close();
    QFile copy(m_folder + QStringLiteral("/rewrite-1-1.rollback"));
    QVERIFY(copy.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner));
    // The copy carries the path, the identity and the old bytes, all that is needed to put the
    // record back.
    copy.write(RollbackCopy::encode(record, identity, old, false));
    copy.close();
    QFile cut(record);
    // Opened for reading and writing, which does not truncate, so the five bytes below replace the
    // first five and the rest stays. The file then starts with "halfrecord, as a rewrite stopped
    // partway would leave it.
    QVERIFY(cut.open(QIODevice::ReadWrite));
    cut.write("\"half");
    cut.close();

    Run run(m_folder);
    run.started();
    QCOMPARE(contentOf(record), old);
    QCOMPARE(run.fake.notifier.messages.size(), 1);
    QVERIFY2(run.fake.notifier.messages.first().contains(
                 QStringLiteral("書き換える前の内容に戻しました")),
             qPrintable(run.fake.notifier.messages.first()));
    // The copy has to go once it has been used; otherwise the next start would put the old bytes
    // back over later saves.
    QVERIFY(!copy.exists());
}

void RecoveryTest::severalAreOfferedOldestFirst()
{
    // Each run a minute later by the clock the file names carry, the oldest
    // made last.
    for (int trials = 3; trials >= 1; --trials) {
        Run run(m_folder);
        // Three trials at 9:03, then two at 9:02, then one at 9:01. Creation order and clock order
        // are opposite, so the expected 1, 2, 3 can come just from sorting by the clock.
        run.fake.clock.time = QTime(9, trials);
        for (int i = 0; i < trials; ++i) {
            run.trial();
        }
    }
    Run next(m_folder);
    next.fake.recoveryOffer.answers = {{RecoveryOffer::Choice::Discard, std::nullopt},
                                       {RecoveryOffer::Choice::Later, std::nullopt},
                                       {RecoveryOffer::Choice::Discard, std::nullopt}};
    next.started();
    std::vector<int> counts;
    for (const FakeRecoveryOffer::Offered& offered : next.fake.recoveryOffer.offered) {
        counts.push_back(offered.trials);
    }
    QCOMPARE(counts, (std::vector<int>{1, 2, 3}));
    // The first and last were discarded and the middle one put off, so a single file remains.
    QCOMPARE(recoveryFilesIn(m_folder).size(), 1);
}

// `left` is the number of recovery files afterwards, `offeredOneByOne` how many single offers
// follow the list. "One by one" keeps all 5 here because the fake's single offers do not save or
// discard.
void RecoveryTest::severalAreOfferedInOneList_data()
{
    QTest::addColumn<int>("forAll");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("offeredOneByOne");
    using ChoiceForAll = RecoveryOffer::ChoiceForAll;
    // Of five runs: one to a.txt, one to b.txt, a later one to a.txt too, one
    // that named no file, one to c.txt whose record was typed into.
    QTest::newRow("save all: each to its file; the second a.txt, the nameless, c.txt kept")
        << int(ChoiceForAll::SaveAll) << 3 << 0;
    QTest::newRow("discard all") << int(ChoiceForAll::DiscardAll) << 0 << 0;
    QTest::newRow("later") << int(ChoiceForAll::Later) << 5 << 0;
    QTest::newRow("one by one") << int(ChoiceForAll::OneByOne) << 5 << 5;
}

void RecoveryTest::severalAreOfferedInOneList()
{
    QFETCH(int, forAll);
    QFETCH(int, left);
    QFETCH(int, offeredOneByOne);
    const QString a = m_files->filePath(QStringLiteral("a.txt"));
    const QString b = m_files->filePath(QStringLiteral("b.txt"));
    const QString c = m_files->filePath(QStringLiteral("c.txt"));
    const QStringList names{a, b, a, QString(), c};
    for (int i = 0; i < names.size(); ++i) {
        Run run(m_folder);
        run.fake.clock.time = QTime(9, i);
        run.app.trialWindow().recordFileBox()->setText(names[i]);
        // Run i takes i + 1 trials, at 9:00 plus i minutes. The count thus tells which run an
        // entry in the list is from, and the list must read 1 to 5.
        for (int trial = 0; trial <= i; ++trial) {
            run.trial();
        }
        if (names[i] == c) {
            // Typed into the record: saved only after a look.
            run.app.trialWindow().runningRecordBox()->setText(QStringLiteral("abc"));
            // Waits for the typed text to reach the file; it is what gives this run its doubt when
            // it is listed.
            QTRY_COMPARE(run.kept()->summary.record, QStringLiteral("abc"));
        }
    }
    Run next(m_folder);
    next.fake.recoveryOffer.forAll = RecoveryOffer::ChoiceForAll(forAll);
    next.started();
    QCOMPARE(next.fake.recoveryOffer.listed.size(), size_t(1));
    const std::vector<RecoveryOffer::Trials>& listed = next.fake.recoveryOffer.listed.front();
    QCOMPARE(listed.size(), size_t(5));
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(listed[i].trials, i + 1);
        QCOMPARE(listed[i].typedName, names[i]);
        // Only the run whose record was typed into carries a doubt, which keeps it out of "save
        // all".
        QCOMPARE(listed[i].doubt.isEmpty(), names[i] != c);
    }
    QCOMPARE(next.fake.recoveryOffer.offered.size(), size_t(offeredOneByOne));
    QCOMPARE(recoveryFilesIn(m_files->path()).size(), left);
    if (RecoveryOffer::ChoiceForAll(forAll) == RecoveryOffer::ChoiceForAll::SaveAll) {
        // The first run's trials in a.txt, not replaced by the third's.
        QVERIFY(contentOf(a).startsWith("\"\x8e\x8e\x8d\x73\x90\x94\x81\x40"
                                        "1 "));
        QVERIFY(contentOf(b).startsWith("\"\x8e\x8e\x8d\x73\x90\x94\x81\x40"
                                        "2 "));
        // One message sums up the whole list, 2 saved and 3 kept, rather than one box for each
        // run.
        QCOMPARE(next.fake.notifier.messages.size(), 1);
        const QString told = next.fake.notifier.messages.front();
        QVERIFY2(told.contains(QStringLiteral("2 回の実験の試行を記録しました")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("3 回の実験の試行は記録していません")),
                 qPrintable(told));
        QVERIFY(!QFileInfo::exists(c));
        // The two kept are offered at the next start.
        next.fake.recoveryOffer.listed.clear();
        next.fake.recoveryOffer.forAll = RecoveryOffer::ChoiceForAll::Later;
        // Asks again within the same run. started() then waits for the new look just as it did for
        // the first one, and the list cleared above makes sure the next count is from this look.
        next.app.offerLeftBehind();
        next.started();
        QCOMPARE(next.fake.recoveryOffer.listed.size(), size_t(1));
        // Three of the five are left: the second run for a.txt, the one without a name, and the
        // one for c.txt.
        QCOMPARE(next.fake.recoveryOffer.listed.front().size(), size_t(3));
    } else {
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(!QFileInfo::exists(b));
    }
}

// Checks that a huge number of leftovers gives a single list and not a box for each. started()
// allows 30 seconds for the look, so this also fails if reading the files becomes far too slow.
void RecoveryTest::tenThousandFilesMakeOneOffer()
{
    // Planted as runs killed one after another would leave them.
    QVERIFY(QDir().mkpath(m_folder));
    // Only the owner may enter and write, because a folder that others may write to is refused.
    QVERIFY(
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    RecoveredTrials trials;
    trials.summary = {QStringLiteral("1"), QStringLiteral("1"),   QString(),
                      QString(),           QStringLiteral("oo○"), QString()};
    trials.trials = trials.unsaved = 1;
    trials.lastChange = QDateTime(QDate(2026, 12, 20), QTime(9, 0), Qt::UTC);
    // The header by itself is a complete recovery file for one trial. It is built once, and the
    // same bytes go into each file.
    const QByteArray journal = RecoveryFile::header(trials);
    // Windows has no lock to look at without taking it, which syncs a file
    // for each: fewer there.
    const int files = TestSystem::underWine() ? 300 : 10000;
    for (int i = 0; i < files; ++i) {
        // The number makes each name unique, from 100 up to 10099 for ten thousand files; the time
        // in the name is the same for all.
        QFile file(m_folder + QStringLiteral("/unsaved-20261220T090000000-%1-1.json").arg(i + 100));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(journal), journal.size());
    }
    Run run(m_folder);
    run.fake.recoveryOffer.forAll = RecoveryOffer::ChoiceForAll::Later;
    run.started();
    QCOMPARE(run.fake.recoveryOffer.listed.size(), size_t(1));
    QCOMPARE(run.fake.recoveryOffer.listed.front().size(), size_t(files));
    QVERIFY(run.fake.recoveryOffer.offered.empty());
    // "Later" must leave each of the files in place.
    QCOMPARE(recoveryFilesIn(m_folder).size(), files);
}

// `asked` holds the unsaved count of each end question, so an empty list means none was asked.
// `ends` says whether the program goes.
void RecoveryTest::endRequestIsAnsweredAsTheLastClose_data()
{
    QTest::addColumn<int>("trials");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<std::vector<int>>("asked");
    QTest::addColumn<bool>("ends");

    QTest::newRow("nothing taken: ends at once")
        << 0 << false << false << std::vector<int>{} << true;
    QTest::newRow("all saved: ends at once") << 2 << true << false << std::vector<int>{} << true;
    QTest::newRow("unsaved, ended") << 2 << false << true << std::vector<int>{2} << true;
    QTest::newRow("unsaved, gone back") << 2 << false << false << std::vector<int>{2} << false;
}

void RecoveryTest::endRequestIsAnsweredAsTheLastClose()
{
    QFETCH(int, trials);
    QFETCH(bool, saved);
    QFETCH(bool, answer);
    QFETCH(std::vector<int>, asked);
    QFETCH(bool, ends);
    Run run(m_folder);
    // A second window, so the test sees that a request closes both or, if turned down, neither.
    run.app.showViewer();
    for (int i = 0; i < trials; ++i) {
        run.trial();
    }
    if (saved) {
        run.record(m_files->filePath(QStringLiteral("rec.txt")));
    }
    const QString recordBefore = run.app.trialWindow().runningRecordBox()->text();
    run.fake.endQuestion.answer = answer;
    // Queued, because the request has to arrive while exec() below is running; only then is there
    // a loop to end.
    QTimer::singleShot(0, &run.app, [&] { Q_EMIT run.fake.endRequests.endRequested(); });
    // Still running this much later: the request was turned down.
    QTimer::singleShot(200, &run.app, [] { QCoreApplication::exit(7); });
    // The exit code tells the cases apart: 0 if the windows closed and ended the loop, 7 if the
    // program was still there when the timer fired.
    QCOMPARE(QApplication::exec(), ends ? 0 : 7);
    QCOMPARE(run.fake.endQuestion.asked, asked);
    QCOMPARE(run.app.trialWindow().isVisible(), !ends);
    QCOMPARE(run.app.viewerWindow() && run.app.viewerWindow()->isVisible(), !ends);
    QCOMPARE(run.app.trialWindow().runningRecordBox()->text(), recordBefore);
    // The file remains in one case only: there were trials, they were not saved, and the user went
    // back. A save or a confirmed end removes it.
    QCOMPARE(run.app.recovery().holdsFile(), trials > 0 && !saved && !ends);
}

void RecoveryTest::endRequestDuringThePauseAsksInsideIt()
{
    Run run(m_folder);
    // Taken before the pause callback is set, so the request comes in the pause of the second
    // trial and not in this one.
    run.trial();
    run.fake.endQuestion.answer = true;
    run.fake.pause.during = [&] { Q_EMIT run.fake.endRequests.endRequested(); };
    // Run from inside exec(), so that the end request finds a loop to quit. The timer after it
    // turns a request that got lost into exit code 7 instead of a hang.
    QTimer::singleShot(0, &run.app, [&] { run.trial(); });
    QTimer::singleShot(5000, &run.app, [] { QCoreApplication::exit(7); });
    QCOMPARE(QApplication::exec(), 0);
    // One question about 2 trials: the answer whose pause was still running is already counted as
    // unsaved.
    QCOMPARE(run.fake.endQuestion.asked, std::vector<int>{2});
    // The answer under way was taken whole before the end.
    QCOMPARE(run.app.trialWindow().runningRecordBox()->text(), QStringLiteral("oo○oo○"));
    QVERIFY(!run.app.recovery().holdsFile());
}

void RecoveryTest::endRequestWhileAskingAsksOnce()
{
    Run run(m_folder);
    run.trial();
    // A second request comes while the first question is still open. It must not open another on
    // top of it.
    run.fake.endQuestion.during = [&] { Q_EMIT run.fake.endRequests.endRequested(); };
    QVERIFY(!run.app.trialWindow().close());
    // One entry, so one question; the 1 in it is the number of unsaved trials.
    QCOMPARE(run.fake.endQuestion.asked, std::vector<int>{1});
    QVERIFY(run.app.trialWindow().isVisible());
    QVERIFY(run.app.recovery().holdsFile());
}

// `interaction` is the session manager's reply when asked whether a question may be shown, `ends`
// what endSession() must return: true lets the session go on ending, false cancels it.
void RecoveryTest::sessionEndAsksWhereAllowed_data()
{
    QTest::addColumn<int>("trials");
    QTest::addColumn<bool>("interaction");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("kept");

    QTest::newRow("nothing unsaved") << 0 << true << false << true << false << false;
    // With no question allowed the session is not held up. The file stays instead, and the trials
    // are offered at the next start.
    QTest::newRow("unsaved, no questions allowed: the file keeps them")
        << 2 << false << false << true << false << true;
    QTest::newRow("unsaved, ended") << 2 << true << true << true << true << false;
    QTest::newRow("unsaved, gone back: the session is cancelled")
        << 2 << true << false << false << true << true;
}

void RecoveryTest::sessionEndAsksWhereAllowed()
{
    QFETCH(int, trials);
    QFETCH(bool, interaction);
    QFETCH(bool, answer);
    QFETCH(bool, ends);
    QFETCH(bool, asked);
    QFETCH(bool, kept);
    Run run(m_folder);
    for (int i = 0; i < trials; ++i) {
        run.trial();
    }
    run.fake.endQuestion.answer = answer;
    int interactionAsked = 0;
    // The callback stands for the session manager's permission to talk to the user. It counts its
    // calls, because asking for a question that is not needed would be wrong too.
    QCOMPARE(run.app.endSession([&] {
        ++interactionAsked;
        return interaction;
    }),
             ends);
    QCOMPARE(run.fake.endQuestion.asked.size(), size_t(asked ? 1 : 0));
    // The session manager is asked for a question only where one is needed.
    QCOMPARE(interactionAsked, trials > 0 ? 1 : 0);
    QCOMPARE(run.app.recovery().holdsFile(), kept);
    // Ending or not, the windows stay until the session manager ends the
    // program.
    QVERIFY(run.app.trialWindow().isVisible());
}

// `how` is either the text of a button to click or one of Return, type, Escape and close.
// `pathAfter` is what the caller's path must hold when the offer returns.
void RecoveryTest::offerDialogReadsJapaneseAndAnswers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("pathAfter");
    QTest::addColumn<QString>("doubt");

    const auto save = int(RecoveryOffer::Choice::Save);
    const auto discard = int(RecoveryOffer::Choice::Discard);
    const auto later = int(RecoveryOffer::Choice::Later);
    const QString path = QStringLiteral("/home/subject/記録.txt");
    QTest::newRow("記録する") << path << QStringLiteral("記録する") << save << path << QString();
    QTest::newRow("Return saves") << path << QStringLiteral("Return") << save << path << QString();
    // The 2 is typed at the end of the name, so 記録.txt becomes 記録.txt2, and the changed path has
    // to come back to the caller.
    QTest::newRow("another name typed")
        << path << QStringLiteral("type") << save << path + QStringLiteral("2") << QString();
    QTest::newRow("捨てる") << path << QStringLiteral("捨てる") << discard << path << QString();
    QTest::newRow("後で") << path << QStringLiteral("後で") << later << path << QString();
    QTest::newRow("Escape keeps them")
        << path << QStringLiteral("Escape") << later << path << QString();
    QTest::newRow("closed, kept") << path << QStringLiteral("close") << later << path << QString();
    QTest::newRow("no name: Return does not save")
        << QString() << QStringLiteral("Return") << later << QString() << QString();
    QTest::newRow("texts to look at: Return does not save")
        << path << QStringLiteral("Return") << later << path
        << QStringLiteral("試行の記録に、o、x、○、× のほかの文字があります。");
    QTest::newRow("texts to look at: 記録する saves")
        << path << QStringLiteral("記録する") << save << path
        << QStringLiteral("試行の記録に、o、x、○、× のほかの文字があります。");
}

void RecoveryTest::offerDialogReadsJapaneseAndAnswers()
{
    QFETCH(QString, path);
    QFETCH(QString, how);
    QFETCH(int, choice);
    QFETCH(QString, pathAfter);
    QFETCH(QString, doubt);
    QWidget parent;
    parent.show();
    QString title;
    QString text;
    QStringList buttons;
    bool saveEnabled = false;
    bool saveDefault = false;
    // Queued before offer() blocks, and run inside its loop. Everything is noted in locals here
    // and compared after the dialog has returned.
    QTimer::singleShot(0, &parent, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // The line end after each label lets the checks below match whole lines, such as the
            // one for the hits.
            text += label->text() + QLatin1Char('\n');
        }
        const QList<QPushButton*> all = dialog->findChildren<QPushButton*>();
        for (QPushButton* button : all) {
            buttons << button->text();
            if (button->text() == QStringLiteral("記録する")) {
                saveEnabled = button->isEnabled();
                // Counts as the default only if enabled as well, since Return does nothing through
                // a disabled button.
                saveDefault = button->isDefault() && button->isEnabled();
            }
        }
        for (QPushButton* button : all) {
            if (button->text() == how) {
                button->click();
                return;
            }
        }
        auto* name = dialog->findChild<QLineEdit*>();
        if (how == QLatin1String("type")) {
            // Moves the cursor to the end first, so that the typed 2 is added there whatever was
            // selected or wherever the cursor stood.
            QTest::keyClick(name, Qt::Key_End);
            QTest::keyClicks(name, QStringLiteral("2"));
            QTest::keyClick(name, Qt::Key_Return);
        } else if (how == QLatin1String("Return")) {
            QTest::keyClick(name, Qt::Key_Return);
            // Nothing to save to: the offer stays until it is answered.
            if (dialog->isVisible()) {
                // Reached where Return must not save, with an empty name or with a doubt. Escape
                // then ends the offer, which is why these rows expect Later; without it the test
                // would wait for ever.
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        } else if (how == QLatin1String("Escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            dialog->close();
        }
    });
    RecoveryOfferDialog offer;
    // Goes in as the suggested name and comes back as the one in use, so the caller's variable is
    // compared after the call.
    QString chosen = path;
    RecoveryOffer::Trials trials;
    trials.trials = 12;
    trials.unsaved = 5;
    trials.hits = QStringLiteral("7");
    // Six characters six times make 36, more than the 30 shown, so the check below expects five
    // repeats and an ellipsis.
    trials.record = QStringLiteral("oo○ox×").repeated(6);
    // U+202E is an invisible character that turns the writing direction, so it could make the
    // comment look like something else. The dialog has to spell it out, and to show the line break
    // as a plain one.
    trials.comment = QStringLiteral("一行目\r\n二行目\u202E");
    trials.lastChange = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 7));
    trials.typedName = QStringLiteral("記録.txt");
    trials.doubt = doubt;
    QCOMPARE(int(offer.offer(&parent, trials, chosen)), choice);
    if (!doubt.isEmpty()) {
        // The warning has to come before the other texts, so that it is read first.
        QVERIFY2(text.startsWith(QStringLiteral("注意：") + doubt), qPrintable(text));
    }
    QCOMPARE(chosen, pathAfter);
    QCOMPARE(title, QStringLiteral("記録していない試行"));
    QVERIFY2(text.contains(QStringLiteral("試行数　12回（そのうち記録していない試行　5回）")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("2026/12/20 9:05:07")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("「記録.txt」")), qPrintable(text));
    // What a save would write, before it is written: the record's start, the
    // comment with what would not show as itself by its code point.
    QVERIFY2(text.contains(QStringLiteral("合計当たり数　7\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("試行の記録　") + trials.record.left(30) +
                           QStringLiteral("…\n")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("コメント　一行目\n二行目U+202E\n")), qPrintable(text));
    // Only a missing name disables the button. With a doubt it can still be clicked, but it is no
    // longer the default, so Return does not save unseen.
    QCOMPARE(saveEnabled, !path.isEmpty());
    QCOMPARE(saveDefault, doubt.isEmpty() && !path.isEmpty());
    QCOMPARE(buttons, (QStringList{QStringLiteral("記録する"), QStringLiteral("捨てる"),
                                   QStringLiteral("後で")}));
}

void RecoveryTest::listDialogReadsJapaneseAndAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("choice");
    using ChoiceForAll = RecoveryOffer::ChoiceForAll;
    QTest::newRow("すべて記録する")
        << QStringLiteral("すべて記録する") << int(ChoiceForAll::SaveAll);
    QTest::newRow("すべて捨てる") << QStringLiteral("すべて捨てる")
                                  << int(ChoiceForAll::DiscardAll);
    QTest::newRow("一つずつ") << QStringLiteral("一つずつ") << int(ChoiceForAll::OneByOne);
    // Return takes the choice that neither saves nor discards anything by itself; each run is then
    // looked at singly.
    QTest::newRow("Return goes one by one")
        << QStringLiteral("Return") << int(ChoiceForAll::OneByOne);
    QTest::newRow("後で") << QStringLiteral("後で") << int(ChoiceForAll::Later);
    QTest::newRow("Escape keeps them") << QStringLiteral("Escape") << int(ChoiceForAll::Later);
}

void RecoveryTest::listDialogReadsJapaneseAndAnswers()
{
    QFETCH(QString, how);
    QFETCH(int, choice);
    QWidget parent;
    parent.show();
    QString text;
    QStringList buttons;
    int rows = 0;
    QStringList firstRow;
    QTimer::singleShot(0, &parent, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("記録していない試行"));
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            text += label->text();
        }
        auto* list = dialog->findChild<QTreeWidget*>();
        QVERIFY(list);
        rows = list->topLevelItemCount();
        for (int column = 0; column < list->columnCount(); ++column) {
            // Just the first row is read in full, column by column, and the number of rows is
            // checked separately.
            firstRow << list->topLevelItem(0)->text(column);
        }
        const QList<QPushButton*> all = dialog->findChildren<QPushButton*>();
        for (QPushButton* button : all) {
            buttons << button->text();
        }
        for (QPushButton* button : all) {
            if (button->text() == how) {
                button->click();
                return;
            }
        }
        // Reached only if `how` is not the text of a button: Return goes to the dialog itself, and
        // the other value left is Escape.
        QTest::keyClick(dialog, how == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
    });
    std::vector<RecoveryOffer::Trials> runs(3);
    for (int i = 0; i < 3; ++i) {
        // Each run gets its own count, minute and file name, so that a row showing another run's
        // data would be noticed: the first must read 10, 9:00:07 and 記録0.txt.
        runs[i].trials = 10 + i;
        runs[i].unsaved = 5;
        runs[i].hits = QStringLiteral("4");
        runs[i].lastChange = QDateTime(QDate(2026, 12, 20), QTime(9, i, 7));
        runs[i].typedName = QStringLiteral("記録%1.txt").arg(i);
        runs[i].comment = QStringLiteral("一\r\n二");
    }
    RecoveryOfferDialog offer;
    QCOMPARE(int(offer.offerAll(&parent, runs)), choice);
    QVERIFY2(text.contains(QStringLiteral("記録しないまま終わった実験が 3 回あります")),
             qPrintable(text));
    QCOMPARE(rows, 3);
    // The line break in the comment becomes one space, since a row has room for a single line.
    QCOMPARE(firstRow, (QStringList{QStringLiteral("2026/12/20 9:00:07"), QStringLiteral("10"),
                                    QStringLiteral("5"), QStringLiteral("4"),
                                    QStringLiteral("記録0.txt"), QStringLiteral("一 二")}));
    // The order counts too: the buttons must be found in the dialog as listed here.
    QCOMPARE(buttons, (QStringList{QStringLiteral("すべて記録する"), QStringLiteral("すべて捨てる"),
                                   QStringLiteral("一つずつ"), QStringLiteral("後で")}));
}

QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
