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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Qt's file dialog keeps its history, last folder and view in the user's
// QtProject settings, and a run's unsaved trials stay in the user's state
// folder until they are saved or dropped; the program keeps nothing between
// runs that end normally. HOME and XDG_CONFIG_HOME point at folders of the
// test's own, set before anything reads them.
class NothingKeptTest : public QObject
{
    Q_OBJECT

public:
    NothingKeptTest(const QString& home, const QString& config) : m_home(home), m_config(config) {}

private Q_SLOTS:
    void dialogWritesNothing();
    void dialogReadsNothing();
    void normalRunLeavesNoStateFolder_data();
    void normalRunLeavesNoStateFolder();

private:
    QString m_home;
    QString m_config;
};

namespace {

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

void NothingKeptTest::dialogWritesNothing()
{
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString chosen = files.filePath(QStringLiteral("chosen.txt"));
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    RecordFileDialog chooser;
    DialogDriving::whenTheFileDialogIsUp([](QFileDialog& dialog) { dialog.reject(); });
    QCOMPARE(chooser.chooseFileToOpen(nullptr), QString());
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        dialog.setDirectory(files.path());
        dialog.selectFile(chosen);
        static_cast<QDialog&>(dialog).accept();
    });
    QCOMPARE(chooser.chooseFileToOpen(nullptr), chosen);

    QCOMPARE(everythingIn(m_home), QStringList());
    QCOMPARE(everythingIn(m_config), QStringList());
}

void NothingKeptTest::dialogReadsNothing()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString settingsPath = m_config + QStringLiteral("/QtProject.conf");
    QFile settings(settingsPath);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    const QByteArray planted = "[FileDialog]\nhistory=file://" +
                               QFile::encodeName(elsewhere.path()) + "\nlastVisited=file://" +
                               QFile::encodeName(elsewhere.path()) + "\nviewMode=List\n";
    settings.write(planted);
    settings.close();
    const QDateTime written = QFileInfo(settingsPath).lastModified();

    RecordFileDialog chooser;
    QString folder;
    QStringList history;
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

    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), planted);
    QCOMPARE(QFileInfo(settingsPath).lastModified(), written);
    QVERIFY(QFile::remove(settingsPath));
}

void NothingKeptTest::normalRunLeavesNoStateFolder_data()
{
    QTest::addColumn<QString>("stateHome"); // under HOME; empty: unset
    QTest::addColumn<QString>("end");
    QTest::newRow("saved") << QString() << QStringLiteral("saved");
    QTest::newRow("dropped at the end question") << QString() << QStringLiteral("dropped");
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
    const QString watched = m_home;
#endif
    QTemporaryDir files;
    QVERIFY(files.isValid());
    if (stateHome.isEmpty()) {
        qunsetenv("XDG_STATE_HOME");
    } else {
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_home + QLatin1Char('/') + stateHome));
    }
    const auto unset = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
    {
        FakeServices fake;
        fake.services.recoveryFolder = RecoveryStore::defaultFolder();
        App app(fake.services);
        app.start();
        fake.random.queueStart(98);
        QTest::mouseClick(app.trialWindow().startButton(), Qt::LeftButton);
        app.trialWindow().flashTimer().advance();
        QTest::mouseClick(app.trialWindow().circleButton(), Qt::LeftButton);
        QVERIFY(app.recovery().holdsFile());
        QVERIFY(app.recovery().ownPath().startsWith(watched));
        if (end == QLatin1String("saved")) {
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
