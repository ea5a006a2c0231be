// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFileDialog.h"

#include "DialogDriving.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

// Qt's file dialog keeps its history, last folder and view in the user's
// QtProject settings; the program keeps nothing between runs. HOME and
// XDG_CONFIG_HOME point at folders of the test's own, set before anything
// reads them. On Windows the settings are in the registry, of a wine prefix
// of the test's own (tests/app/CMakeLists.txt).
class NothingKeptTest : public QObject
{
    Q_OBJECT

public:
    NothingKeptTest(const QString& home, const QString& config) : m_home(home), m_config(config) {}

private Q_SLOTS:
    void initTestCase();
    void dialogWritesNothing();
    void dialogReadsNothing();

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
    const auto takeAway = qScopeGuard([] {
        QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
        software.remove(QStringLiteral("QtProject"));
    });
#else
    const QString settingsPath = m_config + QStringLiteral("/QtProject.conf");
    QFile settings(settingsPath);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    const QByteArray planted = "[FileDialog]\nhistory=" + elsewhereUrl.toUtf8() +
                               "\nlastVisited=" + elsewhereUrl.toUtf8() + "\nviewMode=List\n";
    settings.write(planted);
    settings.close();
    const QDateTime written = QFileInfo(settingsPath).lastModified();
#endif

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

#ifdef Q_OS_WIN
    settings.sync();
    QCOMPARE(settings.allKeys(), plantedKeys);
    QCOMPARE(settings.value(QStringLiteral("FileDialog/lastVisited")).toString(), elsewhereUrl);
#else
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), planted);
    QCOMPARE(QFileInfo(settingsPath).lastModified(), written);
    QVERIFY(QFile::remove(settingsPath));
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
