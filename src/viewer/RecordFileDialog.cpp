// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFileDialog.h"

#include "QtDialogSettings.h"

#include <QFileDialog>

QString RecordFileDialog::chooseFileToOpen(QWidget* parent)
{
    QtDialogSettings::FileDialog dialog(parent, QStringLiteral("記録ファイルを開く"));
    // Before anything is listed, which happens once the dialog is shown.
    dialog->setIconProvider(&m_icons);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Read-only: the viewer opens files, it has no business renaming or
    // deleting them, nor making folders.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ReadOnly);
    // Every file, in the words today's Japanese dialogs use; "*.*" would
    // hide the files without a dot.
    dialog->setNameFilter(QStringLiteral("すべてのファイル (*)"));
    // Every file, named pipes and sockets included: picking one is told why
    // it cannot be a record file, where a hidden one would only be missing.
    dialog->setFilter(dialog->filter() | QDir::System);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog->selectedFiles().constFirst();
}
