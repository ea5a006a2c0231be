// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFileDialog.h"

#include "DialogDriving.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The enabled rows the dialog lists for its current folder.
QStringList listedFiles(QFileDialog& dialog)
{
    QStringList names;
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->model()) {
        return names;
    }
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (model->flags(index) & Qt::ItemIsEnabled) {
            names << index.data().toString();
        }
    }
    return names;
}

} // namespace

class RecordFileDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void offersAllFilesUnderTheJapaneseDescription();
    void cancelGivesEmptyText();

private:
    QTemporaryDir m_folder;
    QString m_previousCurrent;
};

void RecordFileDialogTest::init()
{
    // The dialog opens in the current folder.
    QVERIFY(m_folder.isValid());
    m_previousCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.path()));
    for (const char* name : {"record", "record.txt"}) {
        QFile file(m_folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void RecordFileDialogTest::cleanup()
{
    QDir::setCurrent(m_previousCurrent);
}

void RecordFileDialogTest::offersAllFilesUnderTheJapaneseDescription()
{
    QString description;
    QStringList listed;
    DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
        if (const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            description = types->currentText();
        }
        (void)QTest::qWaitFor([&] { return listedFiles(dialog).size() >= 2; });
        listed = listedFiles(dialog);
        // As the user would: type the name, press Enter.
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            QTest::keyClicks(name, QStringLiteral("record"));
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    RecordFileDialog chooser;
    const QString chosen = chooser.chooseFileToOpen(nullptr);

    QCOMPARE(description, QStringLiteral("スベテノファイル(*.*)"));
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("record"), QStringLiteral("record.txt")}));
    QCOMPARE(chosen, QDir(m_folder.path()).absoluteFilePath(QStringLiteral("record")));
}

void RecordFileDialogTest::cancelGivesEmptyText()
{
    DialogDriving::whenTheFileDialogIsUp([](QFileDialog& dialog) { dialog.reject(); });
    RecordFileDialog chooser;
    QCOMPARE(chooser.chooseFileToOpen(nullptr), QString());
}

QTEST_MAIN(RecordFileDialogTest)
#include "tst_recordfiledialog.moc"
