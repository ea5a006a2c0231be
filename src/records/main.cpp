// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileNames.h"
#include "QtJapanese.h"
#include "RecordsCommand.h"
#include "StandardStreams.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    StandardStreams::prepare();
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ESP_VERSION));
    QtJapanese::install(application);
    QStringList arguments = QCoreApplication::arguments();
#ifndef Q_OS_WIN
    // The bytes as given: a file name that is no UTF-8 still names its file.
    arguments.clear();
    for (int i = 0; i < argc; ++i) {
        arguments.append(FileNames::decode(QByteArray(argv[i])));
    }
#endif
    return deliver(runRecordsCommand(arguments, StandardStreams::outputColumns()));
}
