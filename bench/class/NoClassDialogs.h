// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

#include <cstdio>

// The class window's dialogs for a benchmark: nothing chosen, nothing
// printed, warnings on standard error, and every next pupil named alike.
class NoClassDialogs : public ClassFileChooser,
                       public Printing,
                       public Notifier,
                       public PupilQuestion
{
public:
    ClassServices services() { return {*this, *this, *this, *this}; }

    QStringList chooseFilesToOpen(QWidget*) override { return {}; }
    QString chooseCsvFile(QWidget*) override { return {}; }
    QString chooseClassFolder(QWidget*) override { return {}; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    void warn(QWidget*, const QString& message) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    std::optional<Answer> askNextPupil(QWidget*, int proposed) override
    {
        return Answer{proposed, QStringLiteral("山田 花子"), QString()};
    }
};
