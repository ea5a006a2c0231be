// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "QtJapanese.h"
#include "RecordsCommand.h"
#include "StandardStreams.h"

#include <QCoreApplication>

// Sets up the standard streams, the Qt application, its version and its Japanese, in that order,
// then runs the command on the arguments and terminal width and exits with the status deliver
// returns.
int main(int argc, char* argv[])
{
    StandardStreams::prepare();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ESP_VERSION));
    QtJapanese::install(application);
    return deliver(
        runRecordsCommand(QCoreApplication::arguments(), StandardStreams::outputColumns()));
}
