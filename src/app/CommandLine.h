// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program opens its windows when started without arguments. Its options
// fill in, for a shortcut, a script or the class window, what the user would
// otherwise type: the record file's name and the experimenter's name and
// birth date, which stay editable; and the folder that a record file named
// without one is saved in, which the Start-menu entries make the user's
// Documents folder (--documents).
namespace CommandLine {

struct Start
{
    QString recordFile; // as typed into the record box
    QString name;
    QString birthDate;
    QString folder;         // absolute; relative record names are taken in it
    bool documents = false; // start in the user's Documents folder, wherever it is
    // Started by the class window: tells it of unsaved trials on standard
    // output and comes to the front when it asks on standard input.
    bool statusPipe = false;
};

struct Parsed
{
    std::optional<int> exitCode; // set when no window is to open
    QString out;                 // for standard output
    QString err;                 // for standard error
    Start start;
};

// `arguments` as QCoreApplication::arguments() gives them. Needs an
// application object, for Qt's Japanese texts.
Parsed parse(const QStringList& arguments);

// Handles a start with arguments: prints the help or the version, or says
// what is wrong with the arguments, without opening a window. Returns the
// exit code then; otherwise nothing, with `start` filled in.
std::optional<int> handle(int& argc, char* argv[], Start& start);

} // namespace CommandLine
