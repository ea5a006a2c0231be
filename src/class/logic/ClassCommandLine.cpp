// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassCommandLine.h"

#include "MessageText.h"
#include "ProgramFolders.h"
#include "QtJapanese.h"
#include "StandardOptions.h"
#include "StandardStreams.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace ClassCommandLine {

namespace {

// As esp-records writes them: UTF-8 to a file or a pipe, the characters to
// a Windows console. False where the output could not be written, which is
// then told on standard error.
bool print(const Parsed& parsed)
{
    // Tells only of standard output: a failure to write parsed.err is not passed on. Both texts
    // are empty on an ordinary start, and then nothing is written.
    bool written = true;
    if (!parsed.out.isEmpty()) {
        const QString failure = StandardStreams::writeOutput(parsed.out.toUtf8());
        if (!failure.isEmpty()) {
            StandardStreams::writeError((failure + u'\n').toUtf8());
            written = false;
        }
    }
    if (!parsed.err.isEmpty()) {
        StandardStreams::writeError(parsed.err.toUtf8());
    }
    return written;
}

} // namespace

Parsed parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-platform" is one unknown option, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("実験の記録ファイルをまとめて開き、ファイルごとの結果の表と、z の分布を"
                       "偶然だけの場合と比べる図を示します。表は CSV に保存でき、表と図は"
                       "印刷できます。"));
    const StandardOptions::Options options = StandardOptions::add(parser);
    const QCommandLineOption documents = ProgramFolders::documentsOption();
    parser.addOption(documents);
    parser.addPositionalArgument(
        QStringLiteral("ファイル"),
        QStringLiteral("記録ファイル、またはそれを入れたフォルダ。いくつでも指定できます。"),
        QStringLiteral("[ファイル...]"));
    // The last argument, the value's name, is what makes the option take a value; without it the
    // parser would treat --folder as a plain switch and the folder as one more file.
    const QCommandLineOption folder(
        QStringLiteral("folder"),
        QStringLiteral("<フォルダ> をクラスのフォルダにします。その中の記録は保存される"
                       "たびに表に出て、「次の人」の記録もそこに保存されます。"),
        QStringLiteral("フォルダ"));
    parser.addOption(folder);

    Parsed parsed;
    // parse() only reports an error, where QCommandLineParser::process() would print and end the
    // program itself. The error is looked at first, so an unknown option beside --help gives the
    // usage error and not the help.
    if (!parser.parse(arguments)) {
        parsed.exitCode = StandardOptions::usageErrorStatus;
        parsed.err = StandardOptions::usageError(parser.errorText());
        return parsed;
    }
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
    parsed.files = parser.positionalArguments();
    parsed.classFolder = parser.value(folder);
    // Checked only where the option was given, as an ordinary start has no class folder. There is
    // no early return here: the remaining fields are still filled in, and the exit code tells the
    // caller that no window is to open.
    if (parser.isSet(folder) && !QFileInfo(parsed.classFolder).isDir()) {
        parsed.exitCode = StandardOptions::usageErrorStatus;
        parsed.err = StandardOptions::usageError(QStringLiteral("フォルダがありません: ") +
                                                 MessageText::path(parsed.classFolder));
    }
    parsed.documents = parser.isSet(documents);
    return parsed;
}

std::optional<int> handle(int& argc, char* argv[], QStringList& files, QString* classFolder)
{
    // With no arguments there is nothing to parse or print, so no application object is made, and
    // `files` and `classFolder` stay as the caller set them.
    if (argc <= 1) {
        return std::nullopt;
    }
    // An application without a GUI is enough for parsing. It is local, so it is gone when handle()
    // returns and the caller can make the window's own; Qt allows one application object at a
    // time.
    QCoreApplication application(argc, argv);
    QtJapanese::install(application);
    QCoreApplication::setApplicationVersion(QStringLiteral(ESP_VERSION));
    const Parsed parsed = parse(QCoreApplication::arguments());
    const bool written = print(parsed);
    files = parsed.files;
    if (classFolder != nullptr) {
        *classFolder = parsed.classFolder;
    }
    // This asks whether an exit code is set, not whether it is 0: --help sets 0, and it too leaves
    // the working folder alone.
    if (parsed.documents && !parsed.exitCode) {
        ProgramFolders::enter(ProgramFolders::documentsFolder());
    }
    // Help that could not be written must not count as success: its 0 becomes 1, while a higher
    // status, such as that of a usage error, is kept.
    if (!written && parsed.exitCode) {
        return std::max(*parsed.exitCode, 1);
    }
    return parsed.exitCode;
}

} // namespace ClassCommandLine
