// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFileDialog.h"

#include "DialogDriving.h"
#include "NameOnlyIconProvider.h"
#include "PipesAndSockets.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// The enabled rows the dialog lists for its current folder.
QStringList listedFiles(QFileDialog& dialog)
{
    QStringList names;
    // Finds Qt's own list widget by its object name. A dialog without that child gives an empty
    // list, so a caller waiting for names fails its check instead of crashing.
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->model()) {
        return names;
    }
    const QAbstractItemModel* model = view->model();
    // Rows are counted under the view's root index, which is the folder on show; without that
    // parent the model would give its top level instead.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (model->flags(index) & Qt::ItemIsEnabled) {
            names << index.data().toString();
        }
    }
    return names;
}

// An empty `bytes` still makes the file: write() returns 0, which equals the size. A short write
// or an error (-1) gives false.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Last read long ago: the system notes the time of a later read (relatime
// does so whenever the last read is older than the last change).
bool markUnread(const QString& path)
{
    // ReadWrite keeps the content, where WriteOnly would empty the file; the time can be set only
    // while the file is open.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC),
                            QFileDevice::FileAccessTime);
}

QDateTime lastRead(const QString& path)
{
    // A new QFileInfo for each call, so that the time comes from the file system and not from an
    // earlier object's cache.
    return QFileInfo(path).fileTime(QFileDevice::FileAccessTime);
}

// Ends the test with a message if the event loop stops for `limit`: a
// dialog that waits on a file for good would otherwise hold the test until
// the test runner gives up, and say nothing.
class StallGuard
{
public:
    // The timer counts beats in the event loop's thread, and a second thread compares the count
    // once every `limit`. With 20 seconds: 900 beats at the first check are noted, and 900 again
    // at the next end the program. The first check cannot fail, as `seen` starts at -1. A stall
    // that begins just after a check is reported after nearly twice the limit. Whoever holds a
    // guard must keep the event loop running.
    explicit StallGuard(std::chrono::seconds limit)
    {
        QObject::connect(&m_beat, &QTimer::timeout, &m_beat, [this] { ++m_beats; });
        m_beat.start(20);
        m_thread = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            int seen = -1;
            // wait_for gives up the mutex while it waits and returns the predicate's value: true
            // once the destructor has set the flag, false when the limit has passed. A spurious
            // wake-up just goes on waiting.
            while (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                if (m_beats == seen) {
                    std::fputs("FAIL: the event loop stopped: the dialog waits on a file\n",
                               stderr);
                    // The stalled thread is stuck inside the dialog and cannot return from the
                    // test, so no failed check could end it from here; the whole process has to
                    // stop.
                    std::abort();
                }
                seen = m_beats;
            }
        });
    }
    ~StallGuard()
    {
        {
            // Set under the mutex, so that the change cannot fall between the thread's look at the
            // flag and its going to sleep. The wake-up would then be lost and the join would last
            // until the limit ran out.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        // A std::thread destroyed while still joinable terminates the program, and this one uses
        // the members that are about to go.
        m_thread.join();
    }
    StallGuard(const StallGuard&) = delete;
    StallGuard& operator=(const StallGuard&) = delete;

    // Take the count twice: a difference shows that the event loop ran in between.
    int beats() const { return m_beats; }

private:
    QTimer m_beat;
    // Atomic because the event loop's thread writes it while the watching thread and callers of
    // beats() read it without the mutex.
    std::atomic<int> m_beats{0};
    std::mutex m_mutex;
    std::condition_variable m_done;
    // Read and written under m_mutex once the thread runs.
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace

// Drives the real file dialog. Each test that opens one first registers a handler and then calls
// chooseFileToOpen(), which returns when the dialog is gone, so the handler may use the test's
// locals by reference. A failed QVERIFY inside a handler leaves just the handler; that is why
// handlers copy what they see into locals, whose starting values would fail the checks made
// afterwards. Where a handler leaves the dialog open, the test expects the same empty text as
// after a cancel.
class RecordFileDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void offersAllFilesUnderTheJapaneseDescription();
    void cancelGivesEmptyText();
    void datesInTheProgramsForms();
    void typesComeFromTheNameAlone_data();
    void typesComeFromTheNameAlone();
    void listsEveryFileWithoutReadingOne();
    void typingProcKeepsTheDialogAnswering();
    void offersNoWayToChangeFiles();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousCurrent;
};

// Runs before every test function and data row, so each starts with a new folder holding two empty
// files. One has no suffix, so a filter that goes by suffix would hide it.
void RecordFileDialogTest::init()
{
    // The dialog opens in the current folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The current folder belongs to the whole process, so the old one is noted before the change
    // for cleanup() to restore.
    m_previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    for (const char* name : {"record", "record.txt"}) {
        QVERIFY(writeFile(m_dir->filePath(QString::fromLatin1(name)), QByteArray()));
    }
}

void RecordFileDialogTest::cleanup()
{
    // The process leaves the folder before it is removed; Windows refuses to delete a current
    // folder, and elsewhere the process would be left in one that no longer exists.
    QDir::setCurrent(m_previousCurrent);
    m_dir.reset();
}

void RecordFileDialogTest::offersAllFilesUnderTheJapaneseDescription()
{
    QString description;
    QString title;
    QStringList listed;
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        if (const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            description = types->currentText();
        }
        (void)QTest::qWaitFor([&] { return listedFiles(dialog).size() >= 2; });
        // Taken even if the wait ran out, so that the comparison below shows which names were
        // missing.
        listed = listedFiles(dialog);
        // As the user would: type the name, press Enter.
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            // The name typed is also the beginning of "record.txt"; the result must be the file
            // named exactly so.
            QTest::keyClicks(name, QStringLiteral("record"));
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    RecordFileDialog chooser;
    const QString chosen = chooser.chooseFileToOpen(nullptr);

    QCOMPARE(description, QStringLiteral("すべてのファイル (*)"));
    QCOMPARE(title, QStringLiteral("記録ファイルを開く"));
    // The order of the rows is not under test.
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("record"), QStringLiteral("record.txt")}));
    QCOMPARE(chosen, QDir(m_dir->path()).absoluteFilePath(QStringLiteral("record")));
}

void RecordFileDialogTest::cancelGivesEmptyText()
{
    DialogDriving::whenTheFileDialogIsUp([](QFileDialog& dialog) { dialog.reject(); });
    RecordFileDialog chooser;
    // QString() compares equal to any empty text, null or not.
    QCOMPARE(chooser.chooseFileToOpen(nullptr), QString());
}

// In the C locale of the tests, where Qt would write an English date.
void RecordFileDialogTest::datesInTheProgramsForms()
{
    const QString path = m_dir->filePath(QStringLiteral("record.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // An hour of one digit, to show that it is written without a leading zero: 3:45:39, not
    // 03:45:39.
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 29), QTime(3, 45, 39), Qt::UTC),
                             QFileDevice::FileModificationTime));
    file.close();
    QString shown;
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        dialog.setDirectory(m_dir->path());
        const auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        QVERIFY(view && view->model());
        const QAbstractItemModel* model = view->model();
        QTRY_VERIFY(model->rowCount(view->rootIndex()) >= 2);
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            if (model->index(row, 0, view->rootIndex()).data() == QStringLiteral("record.txt")) {
                // Column 3 of Qt's file system model is the modification date; the columns before
                // it are name, size and type.
                shown = model->index(row, 3, view->rootIndex()).data().toString();
            }
        }
    });
    RecordFileDialog chooser;
    QCOMPARE(chooser.chooseFileToOpen(nullptr), QString());
    // TZ=UTC.
    QCOMPARE(shown, QStringLiteral("2026/12/29 3:45:39"));
}

void RecordFileDialogTest::typesComeFromTheNameAlone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("typeByName");
    QTest::addColumn<QString>("shown");

    QTest::newRow("PDF bytes, no type in the name")
        << QStringLiteral("notes") << QByteArray("%PDF-1.4\n%\xe2\xe3\n")
        << QStringLiteral("application/octet-stream") << QStringLiteral("ファイル");
    QTest::newRow("text under a .pdf name")
        << QStringLiteral("report.pdf") << QByteArray("just text\n")
        << QStringLiteral("application/pdf") << QStringLiteral("PDF ファイル");
    // The length is given because the bytes hold zeros: without it the array would end at the
    // first one, after 4 of its 11 bytes.
    QTest::newRow("a JPEG under a .txt name")
        << QStringLiteral("photo.txt") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11)
        << QStringLiteral("text/plain") << QStringLiteral("TXT ファイル");
}

void RecordFileDialogTest::typesComeFromTheNameAlone()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, typeByName);
    QFETCH(QString, shown);
    const QString path = m_dir->filePath(name);
    QVERIFY(writeFile(path, content));
    // What reading would have said instead: each row tells the two apart.
    QVERIFY(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent).name() !=
            typeByName);

    const NameOnlyIconProvider icons;
    QCOMPARE(icons.type(QFileInfo(path)), shown);
    // Japanese in every locale, where Qt says "Folder".
    QCOMPARE(icons.type(QFileInfo(m_dir->path())), QStringLiteral("フォルダー"));
}

// The dialog asks for the type and icon of every file it lists; a named pipe
// nobody writes to is listed like any other file, and nothing is read.
void RecordFileDialogTest::listsEveryFileWithoutReadingOne()
{
    const QString notes = m_dir->filePath(QStringLiteral("notes"));
    const QString report = m_dir->filePath(QStringLiteral("report.pdf"));
    QVERIFY(writeFile(notes, QByteArray("%PDF-1.4\n")));
    QVERIFY(writeFile(report, QByteArray("just text\n")));
    // Opening a pipe to read it blocks until somebody opens it for writing, so a dialog that
    // looked into this one would stop its event loop or a thread of its own.
    if (!PipesAndSockets::makeFifo(m_dir->filePath(QStringLiteral("pipe")))) {
        QSKIP("this system cannot make a named pipe");
    }
    for (const QString& path : {notes, report}) {
        QVERIFY(markUnread(path));
    }
    // One value serves both files, since markUnread() gave them the same time. It is read back,
    // not written out here, so that a file system's rounding of times does not matter.
    const QDateTime before = lastRead(notes);

    const StallGuard guard(std::chrono::seconds(20));
    QStringList listed;
    QString notesType;
    QString reportType;
    int beatsWhileListed = 0;
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        // Where an earlier dialog was left would be shown otherwise.
        dialog.setDirectory(m_dir->path());
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        // The Type column of the dialog's detail view.
        const auto typeOf = [model](const QString& path) {
            return model->index(path, 2).data().toString();
        };
        // Five entries: the two files from init(), the two written above and the pipe. The types
        // are waited for as well, because they may be filled in after the names.
        QTRY_VERIFY_WITH_TIMEOUT(listedFiles(dialog).size() >= 5 && !typeOf(notes).isEmpty() &&
                                     !typeOf(report).isEmpty(),
                                 10000);
        listed = listedFiles(dialog);
        notesType = typeOf(notes);
        reportType = typeOf(report);
        const int beats = guard.beats();
        // At one beat every 20 ms, six more take about 120 ms: from 100 the count must reach 106.
        // This shows the loop still turning after the types were asked for.
        QTRY_VERIFY_WITH_TIMEOUT(guard.beats() > beats + 5, 5000);
        beatsWhileListed = guard.beats() - beats;
    });
    RecordFileDialog chooser;
    QCOMPARE(chooser.chooseFileToOpen(nullptr), QString());

    listed.sort();
    QCOMPARE(listed,
             (QStringList{QStringLiteral("notes"), QStringLiteral("pipe"), QStringLiteral("record"),
                          QStringLiteral("record.txt"), QStringLiteral("report.pdf")}));
    QCOMPARE(notesType, QStringLiteral("ファイル"));
    QCOMPARE(reportType, QStringLiteral("PDF ファイル"));
    QVERIFY(beatsWhileListed > 5);
    QCOMPARE(lastRead(notes), before);
    QCOMPARE(lastRead(report), before);
}

// /proc/kmsg reads as a regular file whose read waits for the next kernel
// message, for good; typing its folder into the dialog lists it.
void RecordFileDialogTest::typingProcKeepsTheDialogAnswering()
{
    if (!QFileInfo(QStringLiteral("/proc/kmsg")).isReadable()) {
        QSKIP("/proc/kmsg cannot be read here, so nothing could wait on it");
    }
    const StallGuard guard(std::chrono::seconds(20));
    bool listedKmsg = false;
    int beatsAfter = 0;
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(name);
        QVERIFY(model);
        // Typing stops short of the full name, so the file itself is not named and its folder has
        // to be looked up to complete it.
        QTest::keyClicks(name, QStringLiteral("/proc/km"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !model->index(QStringLiteral("/proc/kmsg"), 2).data().toString().isEmpty(), 10000);
        // Reached only when the wait above succeeded, as the macro otherwise returns from the
        // handler.
        listedKmsg = true;
        const int beats = guard.beats();
        QTRY_VERIFY_WITH_TIMEOUT(guard.beats() > beats + 5, 5000);
        beatsAfter = guard.beats() - beats;
    });
    RecordFileDialog chooser;
    QCOMPARE(chooser.chooseFileToOpen(nullptr), QString());
    QVERIFY(listedKmsg);
    QVERIFY(beatsAfter > 5);
}

// A viewer that only opens files: no renaming, deleting or new folders, by
// menu, button or key.
void RecordFileDialogTest::offersNoWayToChangeFiles()
{
    const QString record = m_dir->filePath(QStringLiteral("record.txt"));
    QStringList offered;
    QStringList found;
    // Starts as true, so that a dialog in which the button is not found fails the test.
    bool newFolderButtonEnabled = true;
    QStringList questions;
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        dialog.setDirectory(m_dir->path());
        // The view on show, the list or the detail one.
        auto* view = dialog.findChild<QAbstractItemView*>(dialog.viewMode() == QFileDialog::Detail
                                                              ? QStringLiteral("treeView")
                                                              : QStringLiteral("listView"));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(listedFiles(dialog).contains(QStringLiteral("record.txt")), 10000);
        if (auto* button = dialog.findChild<QAbstractButton*>(QStringLiteral("newFolderButton"))) {
            newFolderButtonEnabled = button->isEnabled();
        }
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        const QModelIndex current = model->index(record);
        QVERIFY(current.isValid());
        view->setCurrentIndex(current);
        // Queued before the menu is asked for: an open menu runs an event loop of its own, and
        // this call has to come from inside it. Closing the menu lets the signal's emission
        // return.
        QTimer::singleShot(0, &dialog, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            for (const QAction* action : menu->actions()) {
                // Matched by object name, as the texts change with the language.
                if (action->objectName() == QLatin1String("qt_rename_action") ||
                    action->objectName() == QLatin1String("qt_delete_action") ||
                    action->objectName() == QLatin1String("qt_new_folder_action")) {
                    found << action->objectName();
                    if (action->isEnabled()) {
                        offered << action->text();
                    }
                }
            }
            menu->close();
        });
        // Stands in for a right click at the middle of the file's own row, so that the menu is the
        // one for that file.
        Q_EMIT view->customContextMenuRequested(view->visualRect(current).center());
        // Were deleting allowed, the key would ask first; that question is
        // noted and answered no.
        QTimer::singleShot(0, &dialog, [&] {
            // With no question up, the active modal widget is not a message box; the cast then
            // gives null and nothing is noted.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                questions << box->text();
                box->reject();
            }
        });
        QTest::keyClick(view, Qt::Key_Delete);
        // Lets the queued look for a question run before the handler ends, even when the key
        // opened nothing.
        QTest::qWait(0);
    });
    RecordFileDialog chooser;
    QCOMPARE(chooser.chooseFileToOpen(nullptr), QString());

    found.sort();
    // All three actions must have been seen; otherwise the empty `offered` below would also pass
    // with no menu at all.
    QCOMPARE(found, (QStringList{QStringLiteral("qt_delete_action"),
                                 QStringLiteral("qt_new_folder_action"),
                                 QStringLiteral("qt_rename_action")}));
    QCOMPARE(offered, QStringList());
    QVERIFY(!newFolderButtonEnabled);
    QCOMPARE(questions, QStringList());
    QVERIFY(QFileInfo::exists(record));
}

QTEST_MAIN(RecordFileDialogTest)
#include "tst_recordfiledialog.moc"
