// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFileDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QSettings>

RecordFileDialog::RecordFileDialog()
{
    // Qt's own file dialog reads its last folder, history and view from the
    // user's "QtProject" settings when it is built and writes them back when
    // it is destroyed, and offers no option to do neither; the program keeps
    // nothing between runs. Those settings are pointed below a file, which
    // is never a folder: every read finds nothing, and every write fails
    // before it creates a folder or a lock file. /dev/null serves here; on
    // Windows, where the settings would go to the registry, they are made
    // files first and put below the program's own executable.
#ifdef Q_OS_WIN
    QSettings::setDefaultFormat(QSettings::IniFormat);
    const QString belowAFile = QCoreApplication::applicationFilePath();
    const QSettings::Format format = QSettings::IniFormat;
#else
    const QString belowAFile = QStringLiteral("/dev/null");
    const QSettings::Format format = QSettings::NativeFormat;
#endif
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(format, scope, belowAFile);
    }
}

QString RecordFileDialog::chooseFileToOpen(QWidget* parent)
{
    // The filter is described as "スベテノファイル(*.*)", the pattern that
    // means every file on Windows. Applied here it would hide files without
    // a dot, so the dialog applies "*" and shows only the description. Qt's
    // own dialog shows the description as given; the platform dialogs
    // rewrite it.
    QFileDialog dialog(parent);
    // Before anything is listed, which happens once the dialog is shown.
    dialog.setIconProvider(&m_icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Read-only: the viewer opens files, it has no business renaming or
    // deleting them, nor making folders.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                      QFileDialog::ReadOnly);
    dialog.setNameFilter(QStringLiteral("スベテノファイル(*.*) (*)"));
    // Every file, named pipes and sockets included: picking one is told why
    // it cannot be a record file, where a hidden one would only be missing.
    dialog.setFilter(dialog.filter() | QDir::System);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}
