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
//    reason and a pointer to --help to standard error and exits with 2
//    (StandardOptions::usageError);
//  - the texts are written as StandardStreams writes them: UTF-8 to a file
//    or a pipe, characters to a Windows console; an output that fails gives
//    exit code 1.
#include "CommandLine.h"

#include "ProgramFolders.h"
#include "QtJapanese.h"
#include "StandardOptions.h"
#include "StandardStreams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace CommandLine {

namespace {

constexpr int outputFailed = 1;

int printOutput(const QString& text)
{
    QString failure = StandardStreams::writeOutput(text.toUtf8());
    if (failure.isEmpty()) {
        failure = StandardStreams::closeOutput();
    }
    if (failure.isEmpty()) {
        return 0;
    }
    StandardStreams::writeError((failure + QLatin1Char('\n')).toUtf8());
    return outputFailed;
}

int printError(const QString& text, int exitCode)
{
    StandardStreams::writeError(text.toUtf8());
    return exitCode;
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
    const QCommandLineOption documents = ProgramFolders::documentsOption();
    parser.addOption(documents);

    if (!parser.parse(QCoreApplication::arguments())) {
        return printError(StandardOptions::usageError(parser.errorText()),
                          StandardOptions::usageErrorStatus);
    }
    if (!parser.positionalArguments().isEmpty()) {
        return printError(
            StandardOptions::usageError(QStringLiteral("引数は受け付けません: ") +
                                        parser.positionalArguments().join(QLatin1Char(' '))),
            StandardOptions::usageErrorStatus);
    }
    if (parser.isSet(options.help)) {
        return printOutput(parser.helpText());
    }
    if (parser.isSet(options.version)) {
        return printOutput(StandardOptions::versionLine());
    }
    // Where Documents cannot be entered, the program starts where it was
    // started; a bare name is then saved there, as on any start.
    if (parser.isSet(documents)) {
        ProgramFolders::enter(ProgramFolders::documentsFolder());
    }
    return std::nullopt;
}

} // namespace CommandLine
