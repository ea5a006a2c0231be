// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QStringList>

// The command "esp-records [--csv] FILE...": what it prints and the exit
// status, for main to pass on. 0: every file read; 1: some file failed
// (its row says why); 2: a usage error.
struct CommandOutput
{
    int exitCode = 0;
    QByteArray out;
    QByteArray err;
};

// `arguments` as QCoreApplication::arguments() gives them, the program's
// name first. Help and version texts name the application as
// QCoreApplication has it.
CommandOutput runRecordsCommand(const QStringList& arguments);
