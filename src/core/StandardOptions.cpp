// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "StandardOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace StandardOptions {

// Registers the help and version options with a parser and builds the texts that go with them. The
// returned options are the ones to ask the parser about after parsing. Both text functions read
// the application name, so it must be set before they are called.
Options add(QCommandLineParser& parser)
{
    Options options{
        {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("この使い方を表示します。")},
        {{QStringLiteral("v"), QStringLiteral("version")},
         QStringLiteral("バージョンを表示します。")}};
    parser.addOption(options.help);
    parser.addOption(options.version);
    return options;
}

QString versionLine()
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') +
           QCoreApplication::applicationVersion() + QLatin1Char('\n');
}

QString usageError(const QString& reason)
{
    const QString name = QCoreApplication::applicationName();
    // arg() binds to the last literal alone, so a "%1" inside the reason is printed as it stands.
    return name + QStringLiteral(": ") + reason + QLatin1Char('\n') +
           QStringLiteral("「%1 --help」で使い方を表示します。\n").arg(name);
}

} // namespace StandardOptions
