// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordsCommand.h"

#include "RecordsTable.h"
#include "StandardOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

QByteArray usageError(const QString& message)
{
    const QString text = message + u'\n' +
                         QStringLiteral("使い方は「%1 --help」で確かめてください。\n")
                             .arg(QCoreApplication::applicationName());
    return text.toUtf8();
}

} // namespace

CommandOutput runRecordsCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("実験の記録ファイルをまとめて一つの表にします。ファイルごとに試行数、"
                       "的中数、記録から数えた○と×、偶然で出る率（記録の値とプログラムの"
                       "正規近似による再計算）、二項分布による正確な片側確率 P(X ≥ 的中数) "
                       "と z を、最後の行に合計、その正確な確率と Stouffer の Z を示します。"));
    const StandardOptions::Options options = StandardOptions::add(parser);
    const QCommandLineOption csvOption(
        QStringLiteral("csv"),
        QStringLiteral("表の代わりに CSV（UTF-8、BOM 付き、見出し 1 行）を出力します。"));
    parser.addOption(csvOption);
    parser.addPositionalArgument(QStringLiteral("ファイル"),
                                 QStringLiteral("記録ファイル。いくつでも指定できます。"),
                                 QStringLiteral("ファイル..."));

    CommandOutput output;
    // parse(), not process(): process() ends the program with status 1 on
    // a usage error, and the usage error status here is 2.
    if (!parser.parse(arguments)) {
        output.exitCode = 2;
        output.err = usageError(parser.errorText());
        return output;
    }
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
        output.exitCode = 2;
        output.err = usageError(QStringLiteral("記録ファイルを一つ以上指定してください。"));
        return output;
    }

    QList<FileRow> rows;
    rows.reserve(files.size());
    for (const QString& file : files) {
        rows.append(rowOfFile(file));
        if (!rows.back().ok()) {
            output.exitCode = 1;
        }
    }
    const PooledRow pooled = pool(rows);
    output.out =
        parser.isSet(csvOption) ? csvTable(rows, pooled) : terminalTable(rows, pooled).toUtf8();
    return output;
}
