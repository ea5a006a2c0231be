// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordsTable.h"

#include "DisplayWidth.h"
#include "RecordColumns.h"

#include <algorithm>
#include <array>

namespace {

using namespace RecordColumns;

// The terminal's two forms; the CSV has every column.
const QList<Column> wideColumns = {File,
                                   Trials,
                                   Hits,
                                   Circles,
                                   Crosses,
                                   Disagree,
                                   StoredProbability,
                                   NormalProbability,
                                   ExactProbability,
                                   Z,
                                   StoufferZ,
                                   StoufferProbability,
                                   Note};
// File must stay first: narrowTable shrinks and shortens the column at index 0 and takes the
// others as figures of fixed width.
const QList<Column> narrowColumns = {File, Trials, Hits, ExactProbability, Z};

// The narrow form's file column gives way down to this, whatever the
// terminal's width.
constexpr int narrowestFileColumn = 8;

// Stands between columns; narrowTable counts its size when it shares out the terminal's width.
const QString gap = QStringLiteral("  ");

using Cells = std::array<QString, Count>;

// Fills all columns, whichever the caller shows, so that a cell is found by its Column value.
Cells cellsOf(const FileRow& row, Figures figures)
{
    Cells cells;
    for (int c = 0; c < Count; ++c) {
        cells[static_cast<std::size_t>(c)] = fileCell(row, Column(c), figures);
    }
    return cells;
}

// The same layout for the pooled row, so that pick and the CSV treat both kinds alike.
Cells cellsOf(const PooledRow& pooled, Figures figures)
{
    Cells cells;
    for (int c = 0; c < Count; ++c) {
        cells[static_cast<std::size_t>(c)] = pooledCell(pooled, Column(c), figures);
    }
    return cells;
}

// What a row without figures says instead; empty for a row with them.
QString reasonWithoutFigures(const FileRow& row)
{
    // Relies on fileNote giving a sentence for each row without figures, an error or the name of
    // the repeated file; narrowTable takes an empty reason to mean that there are figures.
    return row.hasFigures() ? QString() : fileCell(row, Note, Figures::ForReading);
}

// The widest cell of each column, measured as the terminal shows it and not in characters, since
// Japanese text takes more room than its length tells. Lines may differ in length: a short one
// leaves the later columns as they are.
QList<int> columnWidths(const QList<QStringList>& lines)
{
    QList<int> widths;
    for (const QStringList& line : lines) {
        widths.resize(std::max(widths.size(), line.size()), 0);
        for (qsizetype c = 0; c < line.size(); ++c) {
            widths[c] = std::max(widths[c], displayWidth(line[c]));
        }
    }
    return widths;
}

// The cells padded to their columns' widths, numbers to the right; the
// last cell's padding would only trail.
QString alignedLine(const QStringList& cells, const QList<int>& widths, const QList<bool>& numeric)
{
    QString text;
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0) {
            text += gap;
        }
        // A cell wider than its column gets no padding and is not cut. narrowTable uses this,
        // giving its reason text a width of 0.
        const QString padding(std::max(widths[c] - displayWidth(cells[c]), 0), u' ');
        text += numeric[c] ? padding + cells[c] : cells[c] + padding;
    }
    // Empty cells at the end leave padding and gaps behind; these go too.
    while (text.endsWith(u' ')) {
        text.chop(1);
    }
    return text + u'\n';
}

// Made by alignedLine from cells of dashes, so that the breaks in the rule fall on the gaps of the
// other lines.
QString ruleLine(const QList<int>& widths)
{
    QStringList rule;
    for (const int w : widths) {
        rule.append(QString(w, u'-'));
    }
    return alignedLine(rule, widths, QList<bool>(widths.size(), false));
}

// The table ends in a line feed, so the split yields an empty last piece, which measures 0 and
// changes nothing.
int tableWidth(const QString& table)
{
    int widest = 0;
    for (const QStringView line : QStringView(table).split(u'\n')) {
        widest = std::max(widest, displayWidth(line.toString()));
    }
    return widest;
}

QList<bool> numericOf(const QList<Column>& columns)
{
    QList<bool> numeric;
    for (const Column c : columns) {
        numeric.append(isFigure(c));
    }
    return numeric;
}

QStringList headersOf(const QList<Column>& columns)
{
    QStringList headers;
    for (const Column c : columns) {
        headers.append(header(c));
    }
    return headers;
}

// File names and stored texts become showable here, before anything measures them, so that the
// widths fit what is printed. Line breaks turn into code points, as a real one would split the
// row.
QStringList pick(const Cells& cells, const QList<Column>& columns)
{
    QStringList picked;
    for (const Column c : columns) {
        picked.append(shownText(cells[c], LineBreaks::AsCodePoints));
    }
    return picked;
}

// All lines are gathered before the first is written, because the widths depend on the longest
// cell, the headers and the pooled row included.
QString wideTable(const QList<FileRow>& rows, const PooledRow& pooled)
{
    QList<QStringList> lines = {headersOf(wideColumns)};
    for (const FileRow& row : rows) {
        lines.append(pick(cellsOf(row, Figures::ForReading), wideColumns));
    }
    lines.append(pick(cellsOf(pooled, Figures::ForReading), wideColumns));
    const QList<int> widths = columnWidths(lines);
    const QList<bool> numeric = numericOf(wideColumns);
    QString table = alignedLine(lines.front(), widths, numeric) + ruleLine(widths);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        table += alignedLine(lines[i], widths, numeric);
    }
    return table;
}

// Figures only: a row without them says why across the figure columns, and
// the pooled row's notes follow the table, each cut to the terminal's width.
QString narrowTable(const QList<FileRow>& rows, const PooledRow& pooled, int columns)
{
    // A row of the narrow form before its layout: either all cells and an empty reason, or the
    // file with a reason.
    struct Line
    {
        QStringList cells; // the file alone where there is a reason
        QString reason;
    };
    QList<Line> lines;
    for (const FileRow& row : rows) {
        const QString reason = shownText(reasonWithoutFigures(row), LineBreaks::AsCodePoints);
        lines.append({reason.isEmpty() ? pick(cellsOf(row, Figures::ForReading), narrowColumns)
                                       : QStringList{shownText(row.file, LineBreaks::AsCodePoints)},
                      reason});
    }
    Cells pooledCells = cellsOf(pooled, Figures::ForReading);
    // The narrow form has no column for the Stouffer score, and the pooled row's own Z is empty,
    // so the score is shown there.
    pooledCells[Z] = pooledCells[StoufferZ];
    lines.append({pick(pooledCells, narrowColumns), {}});

    // Reasons are left out of the measuring, or one long error would widen the figure columns.
    QList<QStringList> measured = {headersOf(narrowColumns)};
    for (const Line& line : std::as_const(lines)) {
        measured.append(line.cells);
    }
    QList<int> widths = columnWidths(measured);
    // The room that the figure columns need, each with the gap before it. With widths of 6, 6, 10
    // and 6 that is 36, which leaves the file column at most 24 of 60 columns.
    int figures = 0;
    for (qsizetype c = 1; c < widths.size(); ++c) {
        figures += static_cast<int>(gap.size()) + widths[c];
    }
    // Never wider than its longest cell, and never squeezed below the minimum; on a very narrow
    // terminal the lines are then wider than the screen.
    widths[0] = std::min(widths[0], std::max(columns - figures, narrowestFileColumn));
    // "合計（2 ファイル）" would lose its count to the ellipsis; plain "合計" does not.
    QString& pooledLabel = lines.back().cells.front();
    // Has to come after the final width is known and before the loop below shortens the file
    // cells.
    if (displayWidth(pooledLabel) > widths[0]) {
        pooledLabel = QStringLiteral("合計");
    }

    const QList<bool> numeric = numericOf(narrowColumns);
    QString table = alignedLine(measured.front(), widths, numeric) + ruleLine(widths);
    for (Line& line : lines) {
        // Shortened in the middle, so that both the start of a path and the file's name at its end
        // have a chance to stay.
        line.cells.front() = elidedInMiddle(line.cells.front(), widths[0]);
        if (line.reason.isEmpty()) {
            table += alignedLine(line.cells, widths, numeric);
        } else {
            // What is left of the line after the file column and one gap: 34 columns of 60 when
            // the file column has 24.
            const int room = columns - widths[0] - static_cast<int>(gap.size());
            table += alignedLine({line.cells.front(), elidedAtEnd(line.reason, room)},
                                 {widths[0], 0}, {false, false});
        }
    }
    const QString note =
        shownText(pooledCell(pooled, Note, Figures::ForReading), LineBreaks::AsCodePoints);
    if (!note.isEmpty()) {
        table += elidedAtEnd(note, columns) + u'\n';
    }
    return table;
}

// A spreadsheet takes a cell that starts with one of these for a formula;
// file names and stored texts come from outside.
QString asInertText(const QString& text)
{
    // A leading apostrophe makes the cell a text: "=1+1" becomes "'=1+1". The first character
    // alone decides, so "a=1" stays as it is.
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front())) {
        return u'\'' + text;
    }
    return text;
}

// Quotes a field just where a comma, a quote or a line break would otherwise end or split it, and
// doubles the quotes inside: a "b", c becomes "a ""b"", c".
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

// Figures skip the treatment of texts, or the minus sign of a negative z would earn an apostrophe
// and the spreadsheet would no longer calculate with it.
void appendCsvLine(QString& text, const QStringList& fields, const QList<bool>& numeric)
{
    for (qsizetype c = 0; c < fields.size(); ++c) {
        if (c > 0) {
            text += u',';
        }
        // The quoting comes last: an apostrophe added after it would stand before the opening
        // quote and break the field.
        text +=
            csvField(numeric[c] ? fields[c] : asInertText(shownText(fields[c], LineBreaks::Kept)));
    }
    text += QStringLiteral("\r\n");
}

// The UTF-8 byte order mark goes once before the whole text; without it a spreadsheet may read the
// Japanese in the system's code page.
QByteArray csvBytes(const QString& text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

// An edited record may hold another character in place of "o" or "x"; it is shown as it is, or as
// its code point, not dropped.
QString symbolOf(QChar letter)
{
    if (letter == u'o') {
        return QStringLiteral("○");
    }
    if (letter == u'x') {
        return QStringLiteral("×");
    }
    return shownText(QString(letter), LineBreaks::AsCodePoints);
}

} // namespace

QString terminalTable(const QList<FileRow>& rows, const PooledRow& pooled,
                      std::optional<int> columns)
{
    QString wide = wideTable(rows, pooled);
    // Without a known width, as when the output goes to a file or a pipe, nothing is narrowed. A
    // table exactly as wide as the terminal still counts as fitting.
    if (!columns || tableWidth(wide) <= *columns) {
        return wide;
    }
    return narrowTable(rows, pooled, *columns);
}

// Headers, files and the pooled row go through the same line writer with the same flags, so the
// columns cannot shift against each other.
QByteArray csvTable(const QList<FileRow>& rows, const PooledRow& pooled)
{
    QList<bool> numeric;
    QStringList headers;
    for (int c = 0; c < Count; ++c) {
        numeric.append(isFigure(Column(c)));
        headers.append(header(Column(c)));
    }
    QString text;
    appendCsvLine(text, headers, numeric);
    for (const FileRow& row : rows) {
        const Cells cells = cellsOf(row, Figures::ForCsv);
        appendCsvLine(text, QStringList(cells.cbegin(), cells.cend()), numeric);
    }
    const Cells cells = cellsOf(pooled, Figures::ForCsv);
    appendCsvLine(text, QStringList(cells.cbegin(), cells.cend()), numeric);
    return csvBytes(text);
}

// Needs rows read with Detail::Trials; with Detail::Counts the triplets are empty and nothing
// follows the header.
QByteArray trialsCsv(const QList<FileRow>& rows)
{
    QString text;
    appendCsvLine(text,
                  {QStringLiteral("ファイル"), QStringLiteral("試行"), QStringLiteral("答え"),
                   QStringLiteral("正解"), QStringLiteral("的中")},
                  {false, false, false, false, false});
    for (const FileRow& row : rows) {
        // Failed files have no trials to list, and a file named twice would otherwise have its
        // trials counted twice by whoever sums the lines.
        if (!row.hasFigures()) {
            continue;
        }
        // A million trials make a million lines: the file's field is made once.
        const QString file = csvField(asInertText(shownText(row.file, LineBreaks::Kept))) + u',';
        for (qsizetype i = 0; i < row.triplets.size(); ++i) {
            const Trial& trial = row.triplets[i];
            // Trials are numbered from 1 within their file. A first trial of "o" against "x" in
            // a.txt gives "a.txt,1,○,×,0".
            text += file + QString::number(i + 1) + u',' + csvField(symbolOf(trial.guess)) + u',' +
                    csvField(symbolOf(trial.target)) + (trial.hit ? u",1\r\n" : u",0\r\n");
        }
    }
    return csvBytes(text);
}
