// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

#include <optional>

// esp-class takes record files and folders as arguments, as a file manager
// passes those dropped on its icon, besides -h/--help, -v/--version and
// --documents (ProgramFolders.h), with which its Start-menu entry starts it. The
// conventions are those of the project's other executables (CommandLine.cpp
// of the experiment): Japanese help, usage errors with status 2.
namespace ClassCommandLine {

struct Parsed
{
    std::optional<int> exitCode; // set when no window is to open
    QString out;                 // for standard output
    QString err;                 // for standard error
    QStringList files;           // to open in the window
    QString classFolder;         // --folder: watched, and 「次の人」's
    bool documents = false;      // --documents: start in the Documents folder
};

// Needs an application object, for Qt's Japanese texts.
Parsed parse(const QStringList& arguments);

// Parses the command line before any window exists, so that asking for the
// help needs no display, and prints what parse() gives to print. Returns
// the exit code when no window is to open; otherwise fills `files` and,
// where given, `classFolder`.
std::optional<int> handle(int& argc, char* argv[], QStringList& files,
                          QString* classFolder = nullptr);

} // namespace ClassCommandLine
