// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DialogDriving.h"
#include "NameOnlyIconProvider.h"
#include "PipesAndSockets.h"
#include "SystemClassDialogs.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class SystemClassDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void picksSeveralFiles();
    void listsAPipeAndKeepsAnswering();
    void savesUnderACsvName();
    void keepsNoSettings();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousCurrent;
};

namespace {

QStringList listedFiles(QFileDialog& dialog)
{
    QStringList names;
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->model()) {
        return names;
    }
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        names << model->index(row, 0, view->rootIndex()).data().toString();
    }
    names.sort();
    return names;
}

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

void typeAndEnter(QFileDialog& dialog, const QString& text)
{
    // Put in as an input method would: QTest types ASCII only.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->clear();
        name->insert(text);
        QTest::keyClick(name, Qt::Key_Return);
    }
}

} // namespace

void SystemClassDialogsTest::init()
{
    // The dialogs open in the current folder.
    m_dir = std::make_unique<QTemporaryDir>();
    m_previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    for (const char* name : {"記録1.txt", "記録2.txt", "記録10.txt"}) {
        QVERIFY(touch(m_dir->filePath(QString::fromUtf8(name))));
    }
}

void SystemClassDialogsTest::cleanup()
{
    QDir::setCurrent(m_previousCurrent);
    m_dir.reset();
}

void SystemClassDialogsTest::picksSeveralFiles()
{
    bool readOnly = false;
    bool namesOnly = false;
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        dialog.setDirectory(m_dir->path());
        readOnly = dialog.testOption(QFileDialog::ReadOnly);
        namesOnly = dynamic_cast<NameOnlyIconProvider*>(dialog.iconProvider()) != nullptr;
        QTRY_COMPARE(listedFiles(dialog).size(), 3);
        // As Ctrl+A or a shift-click fills the name box.
        typeAndEnter(dialog, QStringLiteral("\"記録10.txt\" \"記録2.txt\""));
    });
    SystemClassDialogs dialogs;
    QStringList chosen = dialogs.chooseFilesToOpen(nullptr);
    chosen.sort();
    QCOMPARE(chosen, (QStringList{m_dir->filePath(QStringLiteral("記録10.txt")),
                                  m_dir->filePath(QStringLiteral("記録2.txt"))}));
    QVERIFY(readOnly);
    QVERIFY(namesOnly);

    DialogDriving::whenTheFileDialogIsUp([](QFileDialog& dialog) { dialog.reject(); });
    QCOMPARE(dialogs.chooseFilesToOpen(nullptr), QStringList());
}

// A named pipe nobody writes to is listed like any file, and the dialog
// goes on answering: nothing reads it to tell its type.
void SystemClassDialogsTest::listsAPipeAndKeepsAnswering()
{
    if (!PipesAndSockets::makeFifo(m_dir->filePath(QStringLiteral("pipe")))) {
        QSKIP("this system cannot make a named pipe");
    }
    QStringList listed;
    int beats = 0;
    QTimer beat;
    connect(&beat, &QTimer::timeout, &beat, [&beats] { ++beats; });
    beat.start(10);
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        // Where an earlier dialog of this run was left would be shown otherwise.
        dialog.setDirectory(m_dir->path());
        QTRY_COMPARE_WITH_TIMEOUT(listedFiles(dialog).size(), 4, 10000);
        listed = listedFiles(dialog);
        const int before = beats;
        QTRY_VERIFY_WITH_TIMEOUT(beats > before + 5, 5000);
    });
    SystemClassDialogs dialogs;
    QCOMPARE(dialogs.chooseFilesToOpen(nullptr), QStringList());
    QVERIFY2(listed.contains(QStringLiteral("pipe")), qPrintable(listed.join(u' ')));
}

void SystemClassDialogsTest::savesUnderACsvName()
{
    QString offered;
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            offered = name->text();
        }
        dialog.setDirectory(m_dir->path());
        typeAndEnter(dialog, QStringLiteral("3年1組"));
    });
    SystemClassDialogs dialogs;
    QCOMPARE(dialogs.chooseCsvFile(nullptr), m_dir->filePath(QStringLiteral("3年1組.csv")));
    QCOMPARE(offered, QStringLiteral("集計.csv"));
}

// Qt's dialogs keep their last folder and history in the "QtProject"
// settings; once the class window's dialogs have been up, those settings
// lie below a file, so that nothing can be read or written there, and on
// Windows, where they would be in the registry, nothing is there.
void SystemClassDialogsTest::keepsNoSettings()
{
    SystemClassDialogs dialogs;
    DialogDriving::whenTheFileDialogIsUp([](QFileDialog& dialog) { dialog.reject(); });
    QCOMPARE(dialogs.chooseFilesToOpen(nullptr), QStringList());
    DialogDriving::whenTheFileDialogIsUp([](QFileDialog& dialog) { dialog.reject(); });
    QCOMPARE(dialogs.chooseCsvFile(nullptr), QString());
#ifdef Q_OS_WIN
    const QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"),
                             QSettings::NativeFormat);
    QVERIFY(!software.childGroups().contains(QStringLiteral("QtProject")));
#else
    const QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    QVERIFY2(settings.fileName().startsWith(QStringLiteral("/dev/null/")),
             qPrintable(settings.fileName()));
#endif
}

QTEST_MAIN(SystemClassDialogsTest)
#include "tst_systemclassdialogs.moc"
