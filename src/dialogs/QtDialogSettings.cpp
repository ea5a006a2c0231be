// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "QtDialogSettings.h"

#include "FileDates.h"

#include <QFileDialog>

namespace QtDialogSettings {

FileDialog::FileDialog(QWidget* parent, const QString& caption)
{
    // Has to last past the option call below, which makes the dialog Qt's own and so reads the
    // settings again.
    const KeptAway away;
    m_dialog = new QFileDialog(parent, caption);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog);
    m_dialog->setProxyModel(new FileDates(m_dialog));
}

FileDialog::~FileDialog()
{
    const KeptAway away;
    // Null when a parent has already deleted the dialog, and then nothing is deleted here.
    delete m_dialog;
}

} // namespace QtDialogSettings
