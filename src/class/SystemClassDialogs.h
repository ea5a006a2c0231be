// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "NameOnlyIconProvider.h"
#include "Services.h"

// Qt's own file dialogs, as the experiment's viewer has them: none of their
// settings read or written, no file read to tell its type, nothing renamed,
// deleted or made in them; Qt's print dialog and a message box.
class SystemClassDialogs : public ClassFileChooser,
                           public Printing,
                           public Notifier,
                           public PupilQuestion
{
public:
    ClassServices services() { return {*this, *this, *this, *this}; }

    QStringList chooseFilesToOpen(QWidget* parent) override;
    QString chooseCsvFile(QWidget* parent) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    void warn(QWidget* parent, const QString& message) override;
    QString chooseClassFolder(QWidget* parent) override;
    std::optional<Answer> askNextPupil(QWidget* parent, int proposed) override;

private:
    NameOnlyIconProvider m_icons;
};
