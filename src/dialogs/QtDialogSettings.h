// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>

class QWidget;

// Qt's own file dialogs read their last folder, history and view from the
// user's "QtProject" settings when they are built (and again when they are
// made Qt's own instead of the platform's) and write them back when they are
// destroyed, and offer no option to do neither; the programs keep nothing
// between runs. Qt gives no way either to point those settings elsewhere on
// every system, so the store itself is made one that holds nothing and takes
// nothing while it matters.
namespace QtDialogSettings {

// While one lives, the settings are neither read nor written.
class KeptAway
{
public:
    KeptAway();
    // Empty on Linux, where nothing needs undoing; Windows undoes its view.
    // NOLINTNEXTLINE(performance-trivially-destructible)
    ~KeptAway();
    KeptAway(const KeptAway&) = delete;
    KeptAway& operator=(const KeptAway&) = delete;

private:
    void* m_store = nullptr;
};

// Qt's own file dialog, not the platform's, built and destroyed with the
// settings kept away; everything else is done to it through ->. It lives on
// the heap, so that a parent deleted while it runs takes it along without
// harm: exec() then returns QDialog::Rejected.
class FileDialog
{
public:
    explicit FileDialog(QWidget* parent, const QString& caption = QString());
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    QFileDialog* operator->() const { return m_dialog.data(); }
    QFileDialog& operator*() const { return *m_dialog; }

private:
    QPointer<QFileDialog> m_dialog;
};

} // namespace QtDialogSettings
