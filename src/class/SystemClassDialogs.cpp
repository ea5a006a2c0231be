// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SystemClassDialogs.h"

#include "MessageBoxes.h"
#include "PrinterChoice.h"
#include "PupilDialog.h"
#include "QtDialogSettings.h"
#include "ResultSheets.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

QStringList SystemClassDialogs::chooseFilesToOpen(QWidget* parent)
{
    // Qt's own dialog, as the experiment's viewer uses: its texts come in
    // Japanese with Qt's translation on every system.
    QtDialogSettings::FileDialog dialog(parent, QStringLiteral("記録ファイルを開く"));
    // Before anything is listed, which happens once the dialog is shown.
    dialog->setIconProvider(&m_icons);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // Read-only: the window opens files, it has no business renaming or
    // deleting them, nor making folders.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    dialog->setNameFilters(
        {QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("すべてのファイル (*)")});
    dialog->selectNameFilter(QStringLiteral("すべてのファイル (*)"));
    // Named pipes and sockets too: picking one gets a row that says why it
    // is no record file, where a hidden one would only be missing.
    dialog->setFilter(dialog->filter() | QDir::System);
    if (dialog->exec() != QDialog::Accepted) {
        return {};
    }
    return dialog->selectedFiles();
}

QString SystemClassDialogs::chooseCsvFile(QWidget* parent)
{
    QtDialogSettings::FileDialog dialog(parent, QStringLiteral("CSV に保存"));
    dialog->setIconProvider(&m_icons);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOptions(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QStringLiteral("CSV ファイル (*.csv)"));
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(QStringLiteral("集計.csv"));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog->selectedFiles().constFirst();
}

bool SystemClassDialogs::choosePrinter(QWidget* parent, QPrinter& printer)
{
    return PrinterChoice::choose(parent, printer, PrinterChoice::printerless(), [&] {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(printer.docName() == ResultSheets::documentName
                                  ? QStringLiteral("結果シートの印刷")
                                  : QStringLiteral("表と図の印刷"));
        return dialog.exec() == QDialog::Accepted;
    });
}

void SystemClassDialogs::warn(QWidget* parent, const QString& message)
{
    MessageBoxes::warn(parent, MessageBoxes::titleFor(parent), message);
}

QString SystemClassDialogs::chooseClassFolder(QWidget* parent)
{
    QtDialogSettings::FileDialog dialog(parent, QStringLiteral("クラスのフォルダを選ぶ"));
    dialog->setIconProvider(&m_icons);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    // A new class gets a new folder, made here.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog->selectedFiles().constFirst();
}

std::optional<PupilQuestion::Answer> SystemClassDialogs::askNextPupil(QWidget* parent, int proposed)
{
    PupilDialog dialog(proposed, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.pupil();
}
