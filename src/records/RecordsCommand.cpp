// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordsCommand.h"

#include "MessageText.h"
#include "RecordsTable.h"
#include "StandardOptions.h"
#include "StandardStreams.h"

#include <QCommandLineParser>

#include <algorithm>

namespace {

// Qt names an unknown option without its dashes; the message shows it as
// typed, and how to give a file whose name starts with one.
QString unknownOptionError(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList names = parser.unknownOptionNames();
    // Parsing can fail for other reasons than an unknown option; Qt's own text serves for those.
    if (names.isEmpty()) {
        return parser.errorText();
    }
    const QString& name = names.front();
    QString typed = QStringLiteral("--") + name;
    // Skips the program name and looks for the name with one or two dashes, alone or followed by
    // "=value". For "-x.txt" Qt reports "x.txt", and the message then suggests "./-x.txt". If
    // nothing matches, the form with two dashes is shown.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == u'-' + name || argument.startsWith(u'-' + name + u'=') ||
            argument == typed || argument.startsWith(typed + u'=')) {
            typed = argument;
            break;
        }
    }
    const QString shown = MessageText::path(typed);
    return QStringLiteral("「%1」は未知のオプションです。"
                          "その名前のファイルなら「./%1」と書いてください。")
        .arg(shown);
}

// The trial rows have no room for why a file gave none.
QByteArray trialsNotes(const QList<FileRow>& rows)
{
    QString notes;
    for (const FileRow& row : rows) {
        // A failed row keeps its error even if it is also a repeat. A row with neither adds no
        // note.
        QString reason = row.error;
        if (row.ok() && !row.repeatOf.isEmpty()) {
            reason = QStringLiteral("「%1」と同じファイルなので、一度だけ出しています。")
                         .arg(MessageText::path(row.repeatOf));
        }
        if (!reason.isEmpty()) {
            notes += QStringLiteral("「%1」：%2\n").arg(MessageText::path(row.file), reason);
        }
    }
    return notes.toUtf8();
}

} // namespace

// Writes to no stream itself: the text for both streams and the exit status go back in
// CommandOutput, which deliver() then writes. Usage is settled before any record file is read.
CommandOutput runRecordsCommand(const QStringList& arguments, std::optional<int> terminalColumns)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("実験の記録ファイルをまとめて一つの表にします。ファイルごとに試行数、"
                       "的中数、記録から数えた○と×、偶然で出る率（記録の値とプログラムの"
                       "正規近似による再計算）、二項分布による正確な片側確率 P(X ≥ 的中数) "
                       "と z を、最後の行に合計、その正確な確率と Stouffer の Z を示します。"
                       "端末の幅に収まらないときは、ファイル、試行数、的中数、正確な確率と z "
                       "だけの狭い表にします。"));
    // "-x.txt" is one unknown option, not the five options -x -. -t -x -t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const StandardOptions::Options options = StandardOptions::add(parser);
    const QCommandLineOption csvOption(
        QStringLiteral("csv"),
        QStringLiteral("表の代わりに CSV（UTF-8、BOM 付き、見出し 1 行）を出力します。"));
    parser.addOption(csvOption);
    const QCommandLineOption trialsOption(
        QStringLiteral("trials"),
        QStringLiteral("ファイルごとの表の代わりに、試行ごとに 1 行の CSV（ファイル、試行、答え、"
                       "正解、的中）を出力します。"));
    parser.addOption(trialsOption);
    const QCommandLineOption wideOption(
        QStringLiteral("wide"), QStringLiteral("端末の幅に収まらなくても、すべての列を出します。"));
    parser.addOption(wideOption);
    parser.addPositionalArgument(QStringLiteral("ファイル"),
                                 QStringLiteral("記録ファイル。いくつでも指定できます。"),
                                 QStringLiteral("ファイル..."));

    CommandOutput output;
    // parse(), not process(): process() ends the program with status 1 on
    // a usage error, and the usage error status here is 2.
    if (!parser.parse(arguments)) {
        output.exitCode = StandardOptions::usageErrorStatus;
        output.err = StandardOptions::usageError(unknownOptionError(parser, arguments)).toUtf8();
        return output;
    }
    // Help and version are answered before the files are counted, so neither needs a file
    // argument.
    if (parser.isSet(options.help)) {
        output.out = parser.helpText().toUtf8();
        return output;
    }
    if (parser.isSet(options.version)) {
        output.out = StandardOptions::versionLine().toUtf8();
        return output;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        output.exitCode = StandardOptions::usageErrorStatus;
        output.err =
            StandardOptions::usageError(QStringLiteral("記録ファイルを一つ以上指定してください。"))
                .toUtf8();
        return output;
    }

    const bool trials = parser.isSet(trialsOption);
    // The single trials are collected only when they will be printed; the other outputs need just
    // the counts.
    const QList<FileRow> rows = rowsOfFiles(files, trials ? Detail::Trials : Detail::Counts);
    // One unreadable or invalid file sets status 1, yet the rest are still shown. A repeated file
    // alone does not change the status.
    if (std::any_of(rows.cbegin(), rows.cend(), [](const FileRow& row) { return !row.ok(); })) {
        output.exitCode = 1;
    }
    // This comes first, so --trials wins over --csv and --wide when they are combined. It returns
    // before pooling, as its output has no total row.
    if (trials) {
        output.out = trialsCsv(rows);
        output.err = trialsNotes(rows);
        return output;
    }
    const PooledRow pooled = pool(rows);
    // The CSV form takes no account of --wide or the terminal width.
    if (parser.isSet(csvOption)) {
        output.out = csvTable(rows, pooled);
    } else {
        // With --wide the width is withheld, which lifts the limit that would lead to the narrow
        // table.
        output.out =
            terminalTable(rows, pooled, parser.isSet(wideOption) ? std::nullopt : terminalColumns)
                .toUtf8();
    }
    return output;
}

// Writes the result to the standard streams and returns the status for the process. An empty
// string from the stream functions means success.
int deliver(const CommandOutput& output)
{
    QString failure = StandardStreams::writeOutput(output.out);
    // Closing is tried only after a successful write, so the first failure is the one reported.
    // Its result counts too, since buffered output may fail only then.
    if (failure.isEmpty()) {
        failure = StandardStreams::closeOutput();
    }
    // The notes go out even if the output failed, ahead of the failure message.
    StandardStreams::writeError(output.err);
    if (!failure.isEmpty()) {
        StandardStreams::writeError((failure + u'\n').toUtf8());
        // A failed write turns status 0 into 1 but leaves a usage error's 2 as it is.
        return std::max(output.exitCode, 1);
    }
    return output.exitCode;
}
