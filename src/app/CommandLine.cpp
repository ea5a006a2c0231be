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

#include "MessageText.h"
#include "ProgramFolders.h"
#include "QtJapanese.h"
#include "StandardOptions.h"
#include "StandardStreams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

Parsed usageError(const QString& reason)
{
    Parsed parsed;
    parsed.exitCode = StandardOptions::usageErrorStatus;
    parsed.err = StandardOptions::usageError(reason);
    return parsed;
}

// A line break would end the experimenter line early and tear the record
// file apart; the other control characters have no place in a box either.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

Parsed parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform" is one unknown option, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("○×の二択で当てる超能力の実験を行います。\n"
                       "起動すると試行のウィンドウが開きます。オプションで記録ファイルの名前と\n"
                       "実験者のお名前・生年月日を入れておけます（あとから直せます）。"));
    const StandardOptions::Options options = StandardOptions::add(parser);
    const QCommandLineOption record(
        QStringLiteral("record"),
        QStringLiteral("記録ファイルの名前を <ファイル> にしておきます。"),
        QStringLiteral("ファイル"));
    const QCommandLineOption name(
        QStringLiteral("name"), QStringLiteral("実験者のウィンドウの「お名前」を入れておきます。"),
        QStringLiteral("名前"));
    const QCommandLineOption birthDate(QStringLiteral("birth-date"),
                                       QStringLiteral("「生年月日」を入れておきます。"),
                                       QStringLiteral("生年月日"));
    const QCommandLineOption folder(
        QStringLiteral("folder"),
        QStringLiteral("フォルダを含まない記録ファイルの名前を <フォルダ> の中に保存します。"),
        QStringLiteral("フォルダ"));
    QCommandLineOption statusPipe(QStringLiteral("status-pipe"));
    statusPipe.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption documents = ProgramFolders::documentsOption();
    parser.addOptions({record, name, birthDate, folder, documents, statusPipe});

    if (!parser.parse(arguments)) {
        return usageError(parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("引数は受け付けません: ") +
                          parser.positionalArguments().join(QLatin1Char(' ')));
    }
    Parsed parsed;
    if (parser.isSet(options.help)) {
        parsed.exitCode = 0;
        parsed.out = parser.helpText();
        return parsed;
    }
    if (parser.isSet(options.version)) {
        parsed.exitCode = 0;
        parsed.out = StandardOptions::versionLine();
        return parsed;
    }
    Start& start = parsed.start;
    start.recordFile = parser.value(record);
    start.name = parser.value(name);
    start.birthDate = parser.value(birthDate);
    start.statusPipe = parser.isSet(statusPipe);
    start.documents = parser.isSet(documents);
    for (const QString& value : {start.recordFile, start.name, start.birthDate}) {
        if (hasControlCharacter(value)) {
            return usageError(QStringLiteral("改行などの制御文字は入れられません: ") +
                              MessageText::path(value));
        }
    }
    if (parser.isSet(folder)) {
        const QFileInfo info(parser.value(folder));
        if (parser.value(folder).isEmpty() || !info.isDir()) {
            return usageError(QStringLiteral("フォルダがありません: ") +
                              MessageText::path(parser.value(folder)));
        }
        start.folder = QDir::cleanPath(info.absoluteFilePath());
    }
    return parsed;
}

std::optional<int> handle(int& argc, char* argv[], Start& start)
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
    const Parsed parsed = parse(QCoreApplication::arguments());
    if (!parsed.err.isEmpty()) {
        StandardStreams::writeError(parsed.err.toUtf8());
    }
    if (!parsed.exitCode) {
        start = parsed.start;
        return std::nullopt;
    }
    if (!parsed.out.isEmpty()) {
        return printOutput(parsed.out);
    }
    return parsed.exitCode;
}

} // namespace CommandLine
