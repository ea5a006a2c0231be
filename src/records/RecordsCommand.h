// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The command "esp-records [--csv | --trials | --wide] FILE...": what it
// prints and the exit status, for main to pass on. 0: every file read; 1:
// some file failed (its row says why, or standard error with --trials); 2:
// a usage error.
struct CommandOutput
{
    int exitCode = 0;
    QByteArray out;
    QByteArray err;
};

// `arguments` as QCoreApplication::arguments() gives them, the program's
// name first; `terminalColumns` the width of the terminal that standard
// output is, none where it is no terminal. Help and version texts name the
// application as QCoreApplication has it.
CommandOutput runRecordsCommand(const QStringList& arguments,
                                std::optional<int> terminalColumns = std::nullopt);

// Writes the output to the standard streams and gives the exit status: the
// command's, or 1 where standard output failed, which standard error then
// says.
int deliver(const CommandOutput& output);
