// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFileDialog.h"

#include "QtDialogSettings.h"

#include <QFileDialog>

RecordFileDialog::RecordFileDialog()
{
    QtDialogSettings::keepAway();
}

QString RecordFileDialog::chooseFileToOpen(QWidget* parent)
{
    // The filter is described as "スベテノファイル(*.*)", the pattern that
    // means every file on Windows. Applied here it would hide files without
    // a dot, so the dialog applies "*" and shows only the description. Qt's
    // own dialog shows the description as given; the platform dialogs
    // rewrite it.
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QStringLiteral("スベテノファイル(*.*) (*)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}
