// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "PupilProgram.h"

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;
class QWidget;

// What the class window asks of the user outside its own controls; the
// program uses SystemClassDialogs, tests their own.
class ClassDialogs
{
public:
    virtual ~ClassDialogs() = default;
    // The record files picked, empty when the user cancels.
    virtual QStringList chooseFilesToOpen(QWidget* parent) = 0;
    // Where to save the CSV, empty when the user cancels.
    virtual QString chooseCsvFile(QWidget* parent) = 0;
    // Lets the user set up `printer`; false when the user cancels.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    virtual void warn(QWidget* parent, const QString& message) = 0;
    // The folder the class's records go to, empty when the user cancels.
    virtual QString chooseClassFolder(QWidget* /*parent*/) { return QString(); }
    // The next pupil's number (`proposed` offered), name and, if given,
    // birth date; nothing when the user cancels.
    virtual std::optional<PupilProgram::Pupil> askNextPupil(QWidget* /*parent*/, int /*proposed*/)
    {
        return std::nullopt;
    }
};
