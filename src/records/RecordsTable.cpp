// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordsTable.h"

#include "BinomialTail.h"
#include "ChanceProbability.h"
#include "DisplayWidth.h"
#include "MarkExtraction.h"
#include "Marks.h"
#include "RecordFile.h"
#include "RecordSummary.h"

#include <QLocale>

#include <cmath>

namespace {

// What the record file's own labels and the program's boxes call them.
const QStringList headers = {
    QStringLiteral("ファイル"),
    QStringLiteral("試行数"),
    QStringLiteral("的中数"),
    QStringLiteral("○の数"),
    QStringLiteral("×の数"),
    QStringLiteral("記録との食い違い"),
    QStringLiteral("偶然で出る率（記録）"),
    QStringLiteral("偶然で出る率（再計算）"),
    QStringLiteral("正確な確率"),
    QStringLiteral("z"),
    QStringLiteral("Stouffer の Z"),
    QStringLiteral("Z の片側確率"),
    QStringLiteral("備考"),
};
// Columns holding numbers, right-aligned in the terminal.
const QList<bool> numeric = {false, true, true, true, true, false, false,
                             true,  true, true, true, true, false};

enum class Style { Terminal, Csv };

// A stored count: empty text is no value yet, which counts as 0.
std::optional<qint64> parseCount(const QString& text)
{
    if (text.isEmpty()) {
        return 0;
    }
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value > maxTrials) {
        return std::nullopt;
    }
    return value;
}

QString countError(const QString& what, const QString& text)
{
    return QStringLiteral("%1「%2」が 0 から %3 までの整数ではありません。")
        .arg(what, text, QString::number(maxTrials));
}

// The system's reason without the first line, which names the file the
// row already names.
QString reasonOf(const QString& error)
{
    const qsizetype lineBreak = error.indexOf(u'\n');
    return lineBreak < 0 ? error : error.mid(lineBreak + 1);
}

QString count(qint64 value)
{
    return QString::number(value);
}

// Plain C-locale numbers in both forms: short for reading, shortest
// round-trip for a spreadsheet or R.
QString probability(double value, Style style)
{
    return style == Style::Terminal ? QString::number(value, 'g', 6)
                                    : QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString score(double value, Style style)
{
    return style == Style::Terminal ? QString::number(value, 'f', 3)
                                    : QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QStringList cellsOf(const FileRow& row, Style style)
{
    if (!row.ok()) {
        return {row.file, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, row.error};
    }
    return {row.file,
            count(row.trials),
            count(row.hits),
            count(row.circleMarks),
            count(row.crossMarks),
            row.marksDisagree ? QStringLiteral("あり") : QString(),
            row.storedProbability,
            probability(row.normalProbability, style),
            probability(row.exactProbability, style),
            row.z ? score(*row.z, style) : QString(),
            {},
            {},
            row.z ? QString() : QStringLiteral("試行がなく、合計にだけ入ります。")};
}

QStringList cellsOf(const PooledRow& pooled, Style style)
{
    QString note;
    if (pooled.failedFiles > 0) {
        note = QStringLiteral("読めなかった %1 ファイルは入っていません。").arg(pooled.failedFiles);
    }
    return {QStringLiteral("合計（%1 ファイル）").arg(pooled.files),
            count(pooled.trials),
            count(pooled.hits),
            count(pooled.circleMarks),
            count(pooled.crossMarks),
            {},
            {},
            {},
            probability(pooled.exactProbability, style),
            {},
            pooled.stoufferZ ? score(*pooled.stoufferZ, style) : QString(),
            pooled.stoufferProbability ? probability(*pooled.stoufferProbability, style)
                                       : QString(),
            note};
}

QList<QStringList> allCells(const QList<FileRow>& rows, const PooledRow& pooled, Style style)
{
    QList<QStringList> cells;
    cells.reserve(rows.size() + 2);
    cells.append(headers);
    for (const FileRow& row : rows) {
        cells.append(cellsOf(row, style));
    }
    cells.append(cellsOf(pooled, style));
    return cells;
}

// A spreadsheet takes a cell that starts with one of these for a formula;
// file names and stored texts come from outside.
QString asInertText(const QString& text)
{
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front())) {
        return u'\'' + text;
    }
    return text;
}

QString csvField(const QString& text)
{
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
        text.contains(u'\r')) {
        QString quoted = text;
        quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    return text;
}

} // namespace

FileRow rowOfText(const QString& file, const QString& text)
{
    FileRow row;
    row.file = file;
    const SummaryReading reading = readSummary(text);
    if (!reading.ok) {
        row.error = reading.error;
        return row;
    }
    const std::optional<qint64> trials = parseCount(reading.summary.trials);
    if (!trials) {
        row.error = countError(QStringLiteral("試行数"), reading.summary.trials);
        return row;
    }
    const std::optional<qint64> hits = parseCount(reading.summary.hits);
    if (!hits) {
        row.error = countError(QStringLiteral("的中数"), reading.summary.hits);
        return row;
    }
    if (*hits > *trials) {
        row.error = QStringLiteral("的中数（%1）が試行数（%2）より多くなっています。")
                        .arg(count(*hits), count(*trials));
        return row;
    }
    row.trials = *trials;
    row.hits = *hits;

    const QString marks = MarkExtraction::extractMarks(text, 3);
    row.circleMarks = marks.count(Marks::hit);
    row.crossMarks = marks.size() - row.circleMarks;
    row.marksDisagree =
        row.circleMarks != row.hits || row.circleMarks + row.crossMarks != row.trials;

    row.storedProbability = reading.summary.chanceProbability;
    row.normalProbability = ChanceProbability::tailProbability(static_cast<double>(row.trials),
                                                               static_cast<float>(row.hits));
    row.exactProbability = binomialUpperTail(row.trials, row.hits);
    if (row.trials > 0) {
        const double n = static_cast<double>(row.trials);
        row.z = (2 * static_cast<double>(row.hits) - n) / std::sqrt(n);
    }
    return row;
}

FileRow rowOfFile(const QString& path)
{
    const RecordFile::ReadResult read = RecordFile::read(path);
    if (!read.ok) {
        FileRow row;
        row.file = path;
        row.error = reasonOf(read.error);
        return row;
    }
    return rowOfText(path, read.text);
}

PooledRow pool(const QList<FileRow>& rows)
{
    PooledRow pooled;
    double zSum = 0;
    int scored = 0;
    for (const FileRow& row : rows) {
        if (!row.ok()) {
            ++pooled.failedFiles;
            continue;
        }
        ++pooled.files;
        pooled.trials += row.trials;
        pooled.hits += row.hits;
        pooled.circleMarks += row.circleMarks;
        pooled.crossMarks += row.crossMarks;
        if (row.z) {
            zSum += *row.z;
            ++scored;
        }
    }
    pooled.exactProbability = binomialUpperTail(pooled.trials, pooled.hits);
    if (scored > 0) {
        pooled.stoufferZ = zSum / std::sqrt(static_cast<double>(scored));
        pooled.stoufferProbability = normalUpperTail(*pooled.stoufferZ);
    }
    return pooled;
}

QString terminalTable(const QList<FileRow>& rows, const PooledRow& pooled)
{
    QList<QStringList> cells = allCells(rows, pooled, Style::Terminal);
    QList<int> widths(headers.size(), 0);
    for (QStringList& line : cells) {
        for (qsizetype c = 0; c < line.size(); ++c) {
            line[c] = withoutControls(line[c]);
            widths[c] = std::max(widths[c], displayWidth(line[c]));
        }
    }
    QString table;
    const auto appendLine = [&](const QStringList& line) {
        QString text;
        for (qsizetype c = 0; c < line.size(); ++c) {
            const QString padding(widths[c] - displayWidth(line[c]), u' ');
            if (c > 0) {
                text += QStringLiteral("  ");
            }
            text += numeric[c] ? padding + line[c] : line[c] + padding;
        }
        // The last column is text; its padding would only trail.
        while (text.endsWith(u' ')) {
            text.chop(1);
        }
        table += text + u'\n';
    };
    appendLine(cells.front());
    QStringList rule;
    for (const int w : widths) {
        rule.append(QString(w, u'-'));
    }
    appendLine(rule);
    for (qsizetype i = 1; i < cells.size(); ++i) {
        appendLine(cells[i]);
    }
    return table;
}

QByteArray csvTable(const QList<FileRow>& rows, const PooledRow& pooled)
{
    QString text;
    for (const QStringList& line : allCells(rows, pooled, Style::Csv)) {
        for (qsizetype c = 0; c < line.size(); ++c) {
            if (c > 0) {
                text += u',';
            }
            text += csvField(numeric[c] ? line[c] : asInertText(line[c]));
        }
        text += QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
