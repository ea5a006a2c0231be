// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassFixtures.h"
#include "ClassTableModel.h"
#include "ClassWindow.h"
#include "FakeServices.h"
#include "PupilProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(FolderWatch::Notifications)

// The class window as the teacher's console: the class folder, 「次の人」 and
// the rows that follow the pupils' saves.
class ClassConsoleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void nextPupilStartsTheProgramForTheirFile();
    void nextPupilWaitsForTheUnsavedTrials();
    void cancellingTheFolderStartsNobody();
    void rowsFollowTheFolder_data();
    void rowsFollowTheFolder();

private:
    std::unique_ptr<FakeClassServices> m_fakes;
};

namespace {

// A file that is missing or cannot be opened gives an empty list, just as an empty one does, so
// the function can be called again and again while a child process has yet to write.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A row of the window's table, by its file's name; none where it has none.
std::optional<FileRow> rowOf(const ClassWindow& window, const QString& fileName)
{
    // Compares the last part of the path only, so the tests need not know how the window spells
    // the folder. The row is returned as a copy and stays valid when the model changes.
    for (const FileRow& row : window.model().rows()) {
        if (QFileInfo(row.file).fileName() == fileName) {
            return row;
        }
    }
    return std::nullopt;
}

} // namespace

void ClassConsoleTest::init()
{
    m_fakes = std::make_unique<FakeClassServices>();
    // The environment belongs to the whole process and is inherited by children. Without this, the
    // count set by one test would reach the programs started in the next.
    qunsetenv("FAKE_PUPIL_UNSAVED");
}

void ClassConsoleTest::nextPupilStartsTheProgramForTheirFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The 4 in this name is what makes 5 the number proposed for the next pupil.
    QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("4_前の人.txt")), {}));
    m_fakes->fileChooser.classFolder = dir.path();
    // A name no file may be called by goes unchanged to the program.
    m_fakes->pupilQuestion.answer =
        PupilQuestion::Answer{0, QStringLiteral("山田/花子"), QStringLiteral("S63 4 1")};
    ClassWindow window(m_fakes->services);
    window.setExperimentProgram(QStringLiteral(ESP_FAKE_PUPIL_PROGRAM));
    window.show();
    window.nextPupilButton()->click();

    QCOMPARE(m_fakes->pupilQuestion.proposedNumbers, QList<int>{5});
    QVERIFY(window.windowTitle().contains(QDir::toNativeSeparators(dir.path())));
    // Once a pupil's program has been started from this folder, the button for choosing another is
    // disabled.
    QVERIFY(!window.folderButton()->isEnabled());
    QCOMPARE(window.pupilPrograms().size(), 1);
    const QString args = dir.filePath(QStringLiteral("5_山田_花子.txt.args"));
    // Waits for content as well as existence, since the other process may have created the file
    // and not yet filled it.
    QTRY_VERIFY(QFileInfo::exists(args) && !linesOf(args).isEmpty());
    QCOMPARE(linesOf(args),
             (QStringList{QStringLiteral("--folder"), QDir(dir.path()).absolutePath(),
                          QStringLiteral("--record"), QStringLiteral("5_山田_花子.txt"),
                          QStringLiteral("--name"), QStringLiteral("山田/花子"),
                          QStringLiteral("--birth-date"), QStringLiteral("S63 4 1"),
                          QStringLiteral("--status-pipe")}));
    // The one started counts as taken before its file is there.
    window.nextPupilButton()->click();
    QCOMPARE(m_fakes->pupilQuestion.proposedNumbers, (QList<int>{5, 6}));
}

void ClassConsoleTest::nextPupilWaitsForTheUnsavedTrials()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    m_fakes->fileChooser.classFolder = dir.path();
    m_fakes->pupilQuestion.answer = PupilQuestion::Answer{0, QStringLiteral("一郎"), QString()};
    // Must be set before the program starts, because a child gets its environment at its launch.
    qputenv("FAKE_PUPIL_UNSAVED", "3");
    ClassWindow window(m_fakes->services);
    window.setExperimentProgram(QStringLiteral(ESP_FAKE_PUPIL_PROGRAM));
    window.startNextPupil();
    QCOMPARE(window.pupilPrograms().size(), 1);
    PupilProgram* first = window.pupilPrograms().constFirst();
    // The count comes from the other process some time after its start. The second start below is
    // only refused once the window knows of the 3 unsaved trials.
    QTRY_COMPARE(first->unsaved(), 3);

    // The refusal comes before the question: still one program and one proposed number, and a
    // single message to the teacher.
    window.startNextPupil();
    QCOMPARE(window.pupilPrograms().size(), 1);
    QCOMPARE(m_fakes->pupilQuestion.proposedNumbers.size(), 1);
    QCOMPARE(m_fakes->notifier.messages.size(), 1);
    QVERIFY2(m_fakes->notifier.messages.constFirst().contains(
                 QStringLiteral("1 番 一郎 さんの試行 3 回")),
             qPrintable(m_fakes->notifier.messages.constFirst()));
    // And that pupil's program is asked to the front.
    QTRY_COMPARE(linesOf(dir.filePath(QStringLiteral("1_一郎.txt.front"))),
                 QStringList{QStringLiteral("front")});
}

void ClassConsoleTest::cancellingTheFolderStartsNobody()
{
    // The answer about the pupil is ready, but the folder chooser was given no folder. So only the
    // missing folder can stop the start, and the question must not even be asked.
    m_fakes->pupilQuestion.answer = PupilQuestion::Answer{0, QStringLiteral("一郎"), QString()};
    ClassWindow window(m_fakes->services);
    window.setExperimentProgram(QStringLiteral(ESP_FAKE_PUPIL_PROGRAM));
    window.startNextPupil();
    QVERIFY(window.classFolder().isEmpty());
    QVERIFY(m_fakes->pupilQuestion.proposedNumbers.isEmpty());
    QVERIFY(window.pupilPrograms().isEmpty());
}

void ClassConsoleTest::rowsFollowTheFolder_data()
{
    QTest::addColumn<FolderWatch::Notifications>("notifications");
    QTest::addColumn<int>("deadline");
    // The deadlines are in milliseconds. Without notifications the window has to find changes by
    // polling, so that row is given three times as long.
    QTest::newRow("told by the system") << FolderWatch::Notifications::AsTheSystemPromises << 1000;
    QTest::newRow("as on a share") << FolderWatch::Notifications::Off << 3000;
}

// Goes through three states of one folder: one record, a second one added, and the first saved
// again with other counts. Both ways of watching must lead to the same table.
void ClassConsoleTest::rowsFollowTheFolder()
{
    QFETCH(FolderWatch::Notifications, notifications);
    QFETCH(int, deadline);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ClassFixtures::Pupil first;
    first.trials = 10;
    first.hits = 9;
    QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("1_a.txt")), first));
    ClassWindow window(m_fakes->services);
    // Set before the folder, so that the watch is in the wanted mode when the folder is given.
    window.setFolderNotifications(notifications);
    window.show();
    window.setClassFolder(dir.path());
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(window, QStringLiteral("1_a.txt")).has_value(), deadline);
    // The optional must hold a value by now: an empty one equals neither true nor false and would
    // fail both rows.
    QCOMPARE(window.folderPolled(),
             std::optional<bool>(notifications == FolderWatch::Notifications::Off));

    // Kept from the time when only the first pupil counted, to show later that the second one
    // changed the sentence.
    const QString sentence = window.sentenceLabel()->text();
    ClassFixtures::Pupil second;
    second.trials = 40;
    second.hits = 38;
    QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("2_b.txt")), second));
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(window, QStringLiteral("2_b.txt")).has_value(), deadline);
    // The pooled row, the picture's sentence with it.
    QTRY_COMPARE(window.model().pooled().trials, qint64(50));
    QVERIFY(window.sentenceLabel()->text() != sentence);

    // Saved again: the same row, its counts anew.
    first.trials = 20;
    first.hits = 11;
    QVERIFY(ClassFixtures::writeRecord(dir.filePath(QStringLiteral("1_a.txt")), first));
    QTRY_COMPARE_WITH_TIMEOUT(rowOf(window, QStringLiteral("1_a.txt"))->trials, qint64(20),
                              deadline);
    // Still two rows: a record saved again replaces its row, where an added one would make three.
    QCOMPARE(window.model().rowCount(), 2);
    // 11 new hits and 38 of the second pupil make 49. With the old 9 still counted it would be 47,
    // and with both saves counted 58.
    QCOMPARE(window.model().pooled().hits, qint64(49));
}

// The windows under test are widgets, so a full QApplication is needed here.
QTEST_MAIN(ClassConsoleTest)
#include "tst_classconsole.moc"
