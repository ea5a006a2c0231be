// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// The conventions every executable of this project follows on its command
// line, so that they read alike:
//  - QtJapanese::install before anything is parsed, so that Qt's own texts
//    (QCommandLineParser's help and errors) are Japanese too;
//  - the help and the descriptions are Japanese; -h/--help prints the help
//    and -v/--version prints "name version" with the CMake project version,
//    both to standard output with exit code 0;
//  - a usage error (an unknown option, an unexpected argument) prints the
//    reason and a pointer to --help to standard error and exits with 2.
#include "CommandLine.h"

#include "QtJapanese.h"
#include "StandardOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace CommandLine {

namespace {

constexpr int usageError = 2;

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

std::optional<int> handle(int& argc, char* argv[])
{
    // Without arguments the windows open as they always have; the check
    // comes before any application object, so that asking for the help needs
    // no display.
    if (argc <= 1) {
        return std::nullopt;
    }
    QCoreApplication application(argc, argv);
    QtJapanese::install(application);
    QCoreApplication::setApplicationVersion(QStringLiteral(ESP_VERSION));

    QCommandLineParser parser;
    // "-platform" is one unknown option, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("○×の二択で当てる超能力の実験を行います。\n"
                       "引数なしで起動すると試行のウィンドウが開きます。"));
    const StandardOptions::Options options = StandardOptions::add(parser);

    const QString name = QCoreApplication::applicationName();
    const QString seeHelp =
        QStringLiteral("「") + name + QStringLiteral(" --help」で使い方を表示します。\n");
    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr,
              name + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n') + seeHelp);
        return usageError;
    }
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, name + QStringLiteral(": 引数は受け付けません: ") +
                          parser.positionalArguments().join(QLatin1Char(' ')) + QLatin1Char('\n') +
                          seeHelp);
        return usageError;
    }
    if (parser.isSet(options.help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(options.version)) {
        print(stdout, StandardOptions::versionLine());
        return 0;
    }
    return std::nullopt;
}

} // namespace CommandLine
