// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "QtDialogSettings.h"

#include <QFileDialog>

namespace QtDialogSettings {

// Guards the dialog's construction and destruction with a local KeptAway each, which ends with the
// function body.
FileDialog::FileDialog(QWidget* parent, const QString& caption)
{
    const KeptAway away;
    m_dialog = new QFileDialog(parent, caption);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
}

FileDialog::~FileDialog()
{
    const KeptAway away;
    // Does nothing if a parent has already deleted the dialog, as the QPointer is then null.
    delete m_dialog;
}

} // namespace QtDialogSettings
