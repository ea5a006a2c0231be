// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFileDialog.h"

#include "App.h"
#include "DialogDriving.h"
#include "FakeServices.h"
#include "IntervalTimer.h"
#include "RecoveryStore.h"
#include "TextBox.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

// Qt's file dialog keeps its history, last folder and view in the user's
// QtProject settings, and a run's unsaved trials stay in the user's state
// folder until they are saved or dropped; the program keeps nothing between
// runs that end normally. HOME and XDG_CONFIG_HOME point at folders of the
// test's own, set before anything reads them. On Windows the settings are in
// the registry, and the state folder in %LOCALAPPDATA%, of a wine prefix of
// the test's own (tests/app/CMakeLists.txt).
class NothingKeptTest : public QObject
{
    Q_OBJECT

public:
    // The paths are copies: the folders belong to the QTemporaryDir objects in main(), which
    // outlive the test and delete them at the end.
    NothingKeptTest(const QString& home, const QString& config) : m_home(home), m_config(config) {}

private Q_SLOTS:
    void initTestCase();
    void dialogWritesNothing();
    void dialogReadsNothing();
    void normalRunLeavesNoStateFolder_data();
    void normalRunLeavesNoStateFolder();

private:
    QString m_home;
    QString m_config;
};

namespace {

// Lists files and folders at every depth, hidden ones included, so an empty folder left behind
// counts as well. A folder that does not exist gives an empty list too, which is why the callers
// pass folders known to exist.
QStringList everythingIn(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << it.next();
    }
    return found;
}

} // namespace

void NothingKeptTest::initTestCase()
{
#ifdef Q_OS_WIN
    // The test's own wine prefix: what an earlier run left there must not
    // count against this one.
    QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
    software.remove(QStringLiteral("QtProject"));
#endif
}

void NothingKeptTest::dialogWritesNothing()
{
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString chosen = files.filePath(QStringLiteral("chosen.txt"));
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    RecordFileDialog chooser;
    // The answer is set up before the call, because chooseFileToOpen() returns only after the
    // dialog has been dealt with. The first round turns the dialog down and must give an empty
    // name, the second picks a file; both ways of ending come before the folders are examined.
    DialogDriving::whenTheFileDialogIsUp([](QFileDialog& dialog) { dialog.reject(); });
    QCOMPARE(chooser.chooseFileToOpen(nullptr), QString());
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        dialog.setDirectory(files.path());
        dialog.selectFile(chosen);
        // QFileDialog::accept() is protected while QDialog::accept() is public. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog&>(dialog).accept();
    });
    QCOMPARE(chooser.chooseFileToOpen(nullptr), chosen);

    // The chosen file lies in a third temporary folder, so it cannot turn up in either list. This
    // relies on running before dialogReadsNothing(), which puts a settings file of its own into
    // m_config.
    QCOMPARE(everythingIn(m_home), QStringList());
    QCOMPARE(everythingIn(m_config), QStringList());
#ifdef Q_OS_WIN
    for (const char* root : {"HKEY_CURRENT_USER\\Software", "HKEY_LOCAL_MACHINE\\Software"}) {
        const QSettings software(QString::fromLatin1(root), QSettings::NativeFormat);
        QVERIFY2(!software.childGroups().contains(QStringLiteral("QtProject")), root);
    }
#endif
}

void NothingKeptTest::dialogReadsNothing()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString elsewhereUrl = QUrl::fromLocalFile(elsewhere.path()).toString();
#ifdef Q_OS_WIN
    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    settings.setValue(QStringLiteral("history"), QStringList{elsewhereUrl});
    settings.setValue(QStringLiteral("lastVisited"), elsewhereUrl);
    settings.setValue(QStringLiteral("viewMode"), QStringLiteral("List"));
    settings.endGroup();
    settings.sync();
    const QStringList plantedKeys = settings.allKeys();
    QCOMPARE(plantedKeys.size(), 3);
    // A failed check returns from the function at once; the guard removes the planted keys on that
    // path too.
    const auto takeAway = qScopeGuard([] {
        QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
        software.remove(QStringLiteral("QtProject"));
    });
#else
    const QString settingsPath = m_config + QStringLiteral("/QtProject.conf");
    QFile settings(settingsPath);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The exact bytes are kept in a variable, because the end of the test compares the file with
    // them. The values are ones the dialog would visibly follow: another folder, a history entry
    // and the List view.
    const QByteArray planted = "[FileDialog]\nhistory=" + elsewhereUrl.toUtf8() +
                               "\nlastVisited=" + elsewhereUrl.toUtf8() + "\nviewMode=List\n";
    settings.write(planted);
    settings.close();
    const QDateTime written = QFileInfo(settingsPath).lastModified();
#endif

    RecordFileDialog chooser;
    QString folder;
    QStringList history;
    // Starts as List, the planted value, so the comparison with Detail fails both when the dialog
    // followed the settings and when the callback never ran. The empty folder name does the same
    // job for the folder check.
    QFileDialog::ViewMode mode = QFileDialog::List;
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        history = dialog.history();
        mode = dialog.viewMode();
    });
    chooser.chooseFileToOpen(nullptr);
    QVERIFY(!folder.isEmpty());
    QVERIFY(folder != QDir(elsewhere.path()).absolutePath());
    QVERIFY(!history.contains(elsewhere.path()));
    QCOMPARE(mode, QFileDialog::Detail);

#ifdef Q_OS_WIN
    settings.sync();
    QCOMPARE(settings.allKeys(), plantedKeys);
    QCOMPARE(settings.value(QStringLiteral("FileDialog/lastVisited")).toString(), elsewhereUrl);
#else
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // The contents show whether anything was changed, and the modification time catches a file
    // written again with the same text. The file is then removed so that m_config is left as it
    // was found.
    QCOMPARE(settings.readAll(), planted);
    QCOMPARE(QFileInfo(settingsPath).lastModified(), written);
    QVERIFY(QFile::remove(settingsPath));
#endif
}

void NothingKeptTest::normalRunLeavesNoStateFolder_data()
{
    QTest::addColumn<QString>("stateHome"); // under HOME; empty: unset
    QTest::addColumn<QString>("end");
    QTest::newRow("saved") << QString() << QStringLiteral("saved");
    QTest::newRow("dropped at the end question") << QString() << QStringLiteral("dropped");
    // The value is put below HOME, giving m_home/xdg/state. Neither level exists beforehand, so
    // the program has to make both, and the final check on an empty HOME fails if it takes away
    // only the innermost one.
    QTest::newRow("XDG_STATE_HOME names a folder not yet made")
        << QStringLiteral("xdg/state") << QStringLiteral("saved");
}

void NothingKeptTest::normalRunLeavesNoStateFolder()
{
    QFETCH(QString, stateHome);
    QFETCH(QString, end);
#ifdef Q_OS_WIN
    if (!stateHome.isEmpty()) {
        QSKIP("Windows keeps unsaved trials in %LOCALAPPDATA%, whatever XDG_STATE_HOME says");
    }
    // The wine prefix is the test's own: nothing of the program's is there yet.
    const QString watched = RecoveryStore::defaultFolder();
    QVERIFY(!QFileInfo::exists(watched));
#else
    // All of HOME is watched rather than the recovery folder alone, so parent folders made on the
    // way are noticed as well.
    const QString watched = m_home;
#endif
    QTemporaryDir files;
    QVERIFY(files.isValid());
    if (stateHome.isEmpty()) {
        qunsetenv("XDG_STATE_HOME");
    } else {
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home + QLatin1Char('/') + stateHome));
    }
    // The environment belongs to the whole process; without this a row that fails half-way would
    // hand its XDG_STATE_HOME on.
    const auto unset = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
    {
        // The inner block ends the run: App and its services are destroyed before the folders are
        // looked at, so whatever they do on their way out is covered too.
        FakeServices fake;
        fake.services.recoveryFolder = RecoveryStore::defaultFolder();
        App app(fake.services);
        app.start();
        fake.random.queueStart(98);
        QTest::mouseClick(app.trialWindow().startButton(), Qt::LeftButton);
        app.trialWindow().flashTimer().advance();
        QTest::mouseClick(app.trialWindow().circleButton(), Qt::LeftButton);
        // These two checks give the last one its meaning. An empty folder proves something only if
        // a recovery file did exist during the run, and did so below the watched folder.
        QVERIFY(app.recovery().holdsFile());
        QVERIFY(app.recovery().ownPath().startsWith(watched));
        if (end == QLatin1String("saved")) {
            // The record goes to a separate temporary folder, since a file saved below HOME would
            // itself break the check for emptiness.
            app.trialWindow().recordFileBox()->setText(files.filePath(QStringLiteral("r.txt")));
            QTest::mouseClick(app.trialWindow().saveButton(), Qt::LeftButton);
        } else {
            fake.endQuestion.answer = true;
            QVERIFY(app.trialWindow().close());
        }
        QVERIFY(!app.recovery().holdsFile());
    }
#ifdef Q_OS_WIN
    QVERIFY(!QFileInfo::exists(watched));
#else
    QCOMPARE(everythingIn(watched), QStringList());
#endif
}

// Written out instead of QTEST_MAIN, because the environment must be changed before QApplication
// is constructed. The two folders are declared first and so destroyed last, after the application
// and the test that use them. If either cannot be made the program returns 1 without running a
// test.
int main(int argc, char* argv[])
{
    QTemporaryDir home;
    QTemporaryDir config;
    if (!home.isValid() || !config.isValid()) {
        return 1;
    }
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);
    NothingKeptTest test(home.path(), config.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nothingkept.moc"
