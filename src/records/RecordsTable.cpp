// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordsTable.h"

#include "DisplayWidth.h"
#include "MessageText.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace {

// Turns file rows and the pooled row into text: an aligned table for a terminal, a CSV of the same
// data, and a CSV with one line per trial. Both tables start in cellsOf, which fills an array
// indexed by this enum. The terminal forms pick some of its columns, while csvTable writes the
// whole array in enum order. terminalTable builds the wide form first and takes the narrow one
// only if that does not fit. Terminal cells pass through shown before they are measured, so the
// widths are those of the text as printed.
enum Column {
    Kind,
    File,
    Name,
    BirthDate,
    Date,
    Trials,
    Hits,
    Circles,
    Crosses,
    Disagree,
    StoredProbability,
    StoredProbabilityValue,
    NormalProbability,
    ExactProbability,
    Z,
    StoufferZ,
    StoufferProbability,
    Comment,
    Note,
    ColumnCount
};

struct ColumnInfo
{
    QString header; // what the record file's own labels and the program's boxes call it
    bool numeric;   // right-aligned in the terminal
};

// Indexed by Column, so the entries must stand in the enum's order. A new column needs its
// enumerator and its entry at the same place, and cellsOf has to fill it.
const std::array<ColumnInfo, ColumnCount> columnInfo = {{
    {QStringLiteral("種類"), false},
    {QStringLiteral("ファイル"), false},
    {QStringLiteral("氏名"), false},
    {QStringLiteral("生年月日"), false},
    {QStringLiteral("実験日"), false},
    {QStringLiteral("試行数"), true},
    {QStringLiteral("的中数"), true},
    {QStringLiteral("○の数"), true},
    {QStringLiteral("×の数"), true},
    {QStringLiteral("記録との食い違い"), false},
    {QStringLiteral("偶然で出る率（記録）"), false},
    {QStringLiteral("偶然で出る率（記録の値）"), true},
    {QStringLiteral("偶然で出る率（再計算）"), true},
    {QStringLiteral("正確な確率"), true},
    {QStringLiteral("z"), true},
    {QStringLiteral("Stouffer の Z"), true},
    {QStringLiteral("Z の片側確率"), true},
    {QStringLiteral("コメント"), false},
    {QStringLiteral("備考"), false},
}};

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
// File has to stay first: narrowTable shrinks widths[0] and shortens the front cell of each line,
// taking the other columns for figures.
const QList<Column> narrowColumns = {File, Trials, Hits, ExactProbability, Z};

// The narrow form's file column gives way down to this, whatever the
// terminal's width.
constexpr int narrowestFileColumn = 8;

// narrowTable adds gap.size() as a number of screen columns, so this must be made of characters
// one column wide.
const QString gap = QStringLiteral("  ");

enum class Style { Terminal, Csv };

using Cells = std::array<QString, ColumnCount>;

QString count(qint64 value)
{
    return QString::number(value);
}

// Plain C-locale numbers in both forms: short for reading, shortest
// round-trip for a spreadsheet or R.
QString probability(double value, Style style)
{
    // Six significant digits for the terminal, so 0.0123456789 reads 0.0123457 there and stays
    // 0.0123456789 in the CSV.
    return style == Style::Terminal ? QString::number(value, 'g', 6)
                                    : QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString score(double value, Style style)
{
    // A fixed three decimals keep the decimal points of a right-aligned column under each other:
    // 1.64485 is shown as 1.645.
    return style == Style::Terminal ? QString::number(value, 'f', 3)
                                    : QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString repeatNote(const FileRow& row)
{
    // A single arg call, so a file name that itself contains "%1" comes through unchanged.
    return QStringLiteral("「%1」と同じファイルです。合計には一度だけ入ります。").arg(row.repeatOf);
}

// What a row without figures says instead; empty for a row with them.
QString reasonWithoutFigures(const FileRow& row)
{
    // Failure goes before repetition. The callers take an empty string to mean that the row has
    // figures, so a failed row needs a non-empty error.
    if (!row.ok()) {
        return row.error;
    }
    return row.repeatOf.isEmpty() ? QString() : repeatNote(row);
}

// Cells that are not set stay empty strings, which is how a missing figure appears in each form.
// The two Stouffer columns are left so here, as they belong to the pooled row.
Cells cellsOf(const FileRow& row, Style style)
{
    Cells cells;
    cells[Kind] = QStringLiteral("ファイル");
    cells[File] = row.file;
    const QString reason = reasonWithoutFigures(row);
    // A row with a reason keeps only its kind, file and note. Zeros in the figure columns would
    // read as a file with no hits.
    if (!reason.isEmpty()) {
        cells[Note] = reason;
        return cells;
    }
    cells[Name] = row.name;
    cells[BirthDate] = row.birthDate;
    cells[Date] = row.date;
    cells[Trials] = count(row.trials);
    cells[Hits] = count(row.hits);
    cells[Circles] = count(row.circleMarks);
    cells[Crosses] = count(row.crossMarks);
    cells[Disagree] = row.marksDisagree ? QStringLiteral("あり") : QString();
    cells[StoredProbability] = row.storedProbability;
    if (row.storedProbabilityValue) {
        // Neither terminal form has this column, so its text is printed in the CSV alone and takes
        // full precision whatever the style.
        cells[StoredProbabilityValue] = probability(*row.storedProbabilityValue, Style::Csv);
    }
    cells[NormalProbability] = probability(row.normalProbability, style);
    cells[ExactProbability] = probability(row.exactProbability, style);
    // A row without z still has its counts and probabilities; the note explains the one blank.
    if (row.z) {
        cells[Z] = score(*row.z, style);
    } else {
        cells[Note] = QStringLiteral("試行がなく、合計にだけ入ります。");
    }
    cells[Comment] = row.comment;
    return cells;
}

// Empty when there is nothing to say. Both sentences can apply, and then follow each other without
// a space, as Japanese text runs.
QString pooledNote(const PooledRow& pooled)
{
    QString note;
    if (pooled.failedFiles > 0) {
        note = QStringLiteral("読めなかった %1 ファイルは入っていません。").arg(pooled.failedFiles);
    }
    // A missing exact probability is put down to the trial limit alone, so PooledRow must not
    // leave it out for another reason.
    if (!pooled.exactProbability) {
        note += QStringLiteral("試行数の合計が %1 を超えるため、正確な確率は出していません。")
                    .arg(count(maxTailTrials));
    }
    return note;
}

// Name, dates, stored and normal probabilities stay empty, and so does z: the combined score goes
// to the Stouffer column, from which narrowTable copies it.
Cells cellsOf(const PooledRow& pooled, Style style)
{
    Cells cells;
    cells[Kind] = QStringLiteral("合計");
    cells[File] = QStringLiteral("合計（%1 ファイル）").arg(pooled.files);
    cells[Trials] = count(pooled.trials);
    cells[Hits] = count(pooled.hits);
    cells[Circles] = count(pooled.circleMarks);
    cells[Crosses] = count(pooled.crossMarks);
    if (pooled.exactProbability) {
        cells[ExactProbability] = probability(*pooled.exactProbability, style);
    }
    if (pooled.stoufferZ) {
        cells[StoufferZ] = score(*pooled.stoufferZ, style);
    }
    if (pooled.stoufferProbability) {
        cells[StoufferProbability] = probability(*pooled.stoufferProbability, style);
    }
    cells[Note] = pooledNote(pooled);
    return cells;
}

enum class LineBreaks { AsCodePoints, Kept };

// File names and texts from a file, with every character that would not
// show as itself (controls, U+202E and the like) as its code point, as the
// program's messages show them: nothing from outside can move the cursor,
// send an escape sequence or turn the rest of a line around. A CSV field
// keeps its line breaks, which a spreadsheet shows as such.
QString shown(const QString& text, LineBreaks lineBreaks)
{
    QString result;
    result.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF reaches MessageText::character
    // whole and not as two halves.
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (lineBreaks == LineBreaks::Kept && (c == U'\r' || c == U'\n')) {
            result += QChar(c);
        } else {
            result += MessageText::character(c);
        }
    }
    return result;
}

// The widest cell of each column, in screen columns and not characters. Lines may differ in
// length: a short one widens only the columns it has, as narrowTable needs for a row that consists
// of its file name.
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
        // A cell wider than its column is kept whole and gets no padding: width 0 and a text of 20
        // give -20, raised to 0. narrowTable relies on this when it passes 0 as the width of a
        // reason.
        const QString padding(std::max(widths[c] - displayWidth(cells[c]), 0), u' ');
        text += numeric[c] ? padding + cells[c] : cells[c] + padding;
    }
    // Empty cells at the end go too, with the gaps before them, so tableWidth does not count
    // blanks that a row merely ends with.
    while (text.endsWith(u' ')) {
        text.chop(1);
    }
    return text + u'\n';
}

QString ruleLine(const QList<int>& widths)
{
    QStringList rule;
    for (const int w : widths) {
        rule.append(QString(w, u'-'));
    }
    // Going through alignedLine puts the gaps between the dashes exactly where the rows have
    // theirs.
    return alignedLine(rule, widths, QList<bool>(widths.size(), false));
}

int tableWidth(const QString& table)
{
    int widest = 0;
    for (const QStringView line : QStringView(table).split(u'\n')) {
        widest = std::max(widest, displayWidth(line.toString()));
    }
    return widest;
}

// numericOf, headersOf and pick walk the same column list, so their results agree index by index,
// as alignedLine requires.
QList<bool> numericOf(const QList<Column>& columns)
{
    QList<bool> numeric;
    for (const Column c : columns) {
        numeric.append(columnInfo[c].numeric);
    }
    return numeric;
}

QStringList headersOf(const QList<Column>& columns)
{
    QStringList headers;
    for (const Column c : columns) {
        headers.append(columnInfo[c].header);
    }
    return headers;
}

// Filters the text before columnWidths sees it: a character that is printed as "U+202E" takes six
// columns and has to be measured as six.
QStringList pick(const Cells& cells, const QList<Column>& columns)
{
    QStringList picked;
    for (const Column c : columns) {
        picked.append(shown(cells[c], LineBreaks::AsCodePoints));
    }
    return picked;
}

QString wideTable(const QList<FileRow>& rows, const PooledRow& pooled)
{
    QList<QStringList> lines = {headersOf(wideColumns)};
    for (const FileRow& row : rows) {
        lines.append(pick(cellsOf(row, Style::Terminal), wideColumns));
    }
    lines.append(pick(cellsOf(pooled, Style::Terminal), wideColumns));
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
    struct Line
    {
        QStringList cells; // the file alone where there is a reason
        QString reason;
    };
    QList<Line> lines;
    for (const FileRow& row : rows) {
        const QString reason = shown(reasonWithoutFigures(row), LineBreaks::AsCodePoints);
        lines.append({reason.isEmpty() ? pick(cellsOf(row, Style::Terminal), narrowColumns)
                                       : QStringList{shown(row.file, LineBreaks::AsCodePoints)},
                      reason});
    }
    Cells pooledCells = cellsOf(pooled, Style::Terminal);
    // The narrow form has no Stouffer column, so the pooled score takes the z cell that cellsOf
    // left blank.
    pooledCells[Z] = pooledCells[StoufferZ];
    lines.append({pick(pooledCells, narrowColumns), {}});

    // Only the cells are measured, not the reasons: a reason runs across the figure columns and
    // must not widen them.
    QList<QStringList> measured = {headersOf(narrowColumns)};
    for (const Line& line : std::as_const(lines)) {
        measured.append(line.cells);
    }
    QList<int> widths = columnWidths(measured);
    int figures = 0;
    for (qsizetype c = 1; c < widths.size(); ++c) {
        figures += static_cast<int>(gap.size()) + widths[c];
    }
    // With figure columns of 6, 6, 10 and 6 and four gaps of 2, figures is 36. A terminal of 60
    // leaves 24 for the file names; one of 40 leaves 4, which is raised to 8, so the lines are
    // then 44 wide. A column that needs less than its share keeps its own width.
    widths[0] = std::min(widths[0], std::max(columns - figures, narrowestFileColumn));
    // "合計（2 ファイル）" would lose its count to the ellipsis; plain "合計" does not.
    QString& pooledLabel = lines.back().cells.front();
    if (displayWidth(pooledLabel) > widths[0]) {
        pooledLabel = QStringLiteral("合計");
    }

    const QList<bool> numeric = numericOf(narrowColumns);
    QString table = alignedLine(measured.front(), widths, numeric) + ruleLine(widths);
    for (Line& line : lines) {
        line.cells.front() = elidedInMiddle(line.cells.front(), widths[0]);
        if (line.reason.isEmpty()) {
            table += alignedLine(line.cells, widths, numeric);
        } else {
            // A terminal of 60 with a file column of 24 leaves 34 for the reason. The result falls
            // below zero when the terminal is narrower than the file column and the gap.
            const int room = columns - widths[0] - static_cast<int>(gap.size());
            table += alignedLine({line.cells.front(), elidedAtEnd(line.reason, room)},
                                 {widths[0], 0}, {false, false});
        }
    }
    const QString note = shown(pooledNote(pooled), LineBreaks::AsCodePoints);
    if (!note.isEmpty()) {
        table += elidedAtEnd(note, columns) + u'\n';
    }
    return table;
}

// A spreadsheet takes a cell that starts with one of these for a formula;
// file names and stored texts come from outside.
QString asInertText(const QString& text)
{
    // Looks at the first character only: "=1+1" becomes "'=1+1", while "a=1" stays. It has to run
    // before csvField, whose opening quote would hide that character.
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front())) {
        return u'\'' + text;
    }
    return text;
}

// The field a,b becomes "a,b" and a"b becomes "a""b". Inner quotes are doubled before the outer
// ones are added, or those would be doubled as well.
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

void appendCsvLine(QString& text, const QStringList& fields, const QList<bool>& numeric)
{
    for (qsizetype c = 0; c < fields.size(); ++c) {
        if (c > 0) {
            text += u',';
        }
        // Numeric columns hold a header, a number formatted here or nothing, so they skip both
        // filters. With asInertText a z of -1.5 would gain an apostrophe and turn into text.
        text += csvField(numeric[c] ? fields[c] : asInertText(shown(fields[c], LineBreaks::Kept)));
    }
    text += QStringLiteral("\r\n");
}

// Called once on the finished text, since the mark counts only at the very start. Without it a
// spreadsheet may read the bytes in the system's own encoding and garble the Japanese.
QByteArray csvBytes(const QString& text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

// A letter other than o and x is not dropped: it appears as itself, or as its code point if it
// would not show.
QString symbolOf(QChar letter)
{
    if (letter == u'o') {
        return QStringLiteral("○");
    }
    if (letter == u'x') {
        return QStringLiteral("×");
    }
    return shown(QString(letter), LineBreaks::AsCodePoints);
}

} // namespace

QString terminalTable(const QList<FileRow>& rows, const PooledRow& pooled,
                      std::optional<int> columns)
{
    QString wide = wideTable(rows, pooled);
    // The width depends on the contents, so the wide table has to be built before it can be
    // judged. One exactly as wide as the terminal still fits.
    if (!columns || tableWidth(wide) <= *columns) {
        return wide;
    }
    return narrowTable(rows, pooled, *columns);
}

QByteArray csvTable(const QList<FileRow>& rows, const PooledRow& pooled)
{
    QList<bool> numeric;
    QStringList headers;
    // Headers and flags come in the order of columnInfo and the cells in that of Column; as the
    // two match, each line has the same fields under the same headers.
    for (const ColumnInfo& info : columnInfo) {
        numeric.append(info.numeric);
        headers.append(info.header);
    }
    QString text;
    appendCsvLine(text, headers, numeric);
    for (const FileRow& row : rows) {
        const Cells cells = cellsOf(row, Style::Csv);
        appendCsvLine(text, QStringList(cells.cbegin(), cells.cend()), numeric);
    }
    const Cells cells = cellsOf(pooled, Style::Csv);
    appendCsvLine(text, QStringList(cells.cbegin(), cells.cend()), numeric);
    return csvBytes(text);
}

QByteArray trialsCsv(const QList<FileRow>& rows)
{
    QString text;
    appendCsvLine(text,
                  {QStringLiteral("ファイル"), QStringLiteral("試行"), QStringLiteral("答え"),
                   QStringLiteral("正解"), QStringLiteral("的中")},
                  {false, false, false, false, false});
    for (const FileRow& row : rows) {
        // A repeated file's trials would otherwise count twice in any analysis of the output.
        if (!row.ok() || !row.repeatOf.isEmpty()) {
            continue;
        }
        // A million trials make a million lines: the file's field is made once.
        const QString file = csvField(asInertText(shown(row.file, LineBreaks::Kept))) + u',';
        for (qsizetype i = 0; i < row.triplets.size(); ++i) {
            const Trial& trial = row.triplets[i];
            // The third trial of a.txt with guess o, target x and no hit gives "a.txt,3,○,×,0".
            // The last field is the stored hit flag; guess and target are not compared here.
            text += file + QString::number(i + 1) + u',' + csvField(symbolOf(trial.guess)) + u',' +
                    csvField(symbolOf(trial.target)) + (trial.hit ? u",1\r\n" : u",0\r\n");
        }
    }
    return csvBytes(text);
}
