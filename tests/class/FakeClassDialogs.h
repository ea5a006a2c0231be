// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ClassDialogs.h"

#include <QPrinter>
#include <QStringList>

// Answers the class window's questions as the test has set them up, and
// notes what was asked and said.
class FakeClassDialogs : public ClassDialogs
{
public:
    QStringList filesToOpen;
    QString csvFile;
    QString pdfFile; // printing goes to this PDF file; empty: cancelled
    QStringList warnings;
    int printerAsked = 0;
    QPageLayout offeredLayout;

    QStringList chooseFilesToOpen(QWidget*) override { return filesToOpen; }
    QString chooseCsvFile(QWidget*) override { return csvFile; }
    bool choosePrinter(QWidget*, QPrinter& printer) override
    {
        ++printerAsked;
        offeredLayout = printer.pageLayout();
        if (pdfFile.isEmpty()) {
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
        return true;
    }
    void warn(QWidget*, const QString& message) override { warnings.append(message); }
    QString classFolder;
    std::optional<PupilProgram::Pupil> nextPupil; // its number 0: take the one proposed
    QList<int> proposedNumbers;
    QString chooseClassFolder(QWidget*) override { return classFolder; }
    std::optional<PupilProgram::Pupil> askNextPupil(QWidget*, int proposed) override
    {
        proposedNumbers.append(proposed);
        std::optional<PupilProgram::Pupil> pupil = nextPupil;
        if (pupil && pupil->number == 0) {
            pupil->number = proposed;
        }
        return pupil;
    }
};
