// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordColumns.h"

#include "FileNames.h"
#include "MessageText.h"

#include <QLocale>

#include <array>

namespace RecordColumns {

namespace {

// A column's header and its kind side by side, so that a new column cannot gain one without the
// other.
struct ColumnInfo
{
    QString header;
    bool figure;
};

// Indexed by the value of Column, so the entries must stand in the order of the enum: one out of
// place would put a wrong header over right cells without a compile error. A missing last entry
// would compile too, and leave an empty header.
const std::array<ColumnInfo, Count> columnInfo = {{
    {QStringLiteral("種類"), false},
    {QStringLiteral("ファイル"), false},
    {QStringLiteral("氏名"), false},
    {QStringLiteral("生年月日"), false},
    {QStringLiteral("実験日"), false},
    {QStringLiteral("試行数"), true},
    {QStringLiteral("的中数"), true},
    {QStringLiteral("試行数（記録）"), true},
    {QStringLiteral("的中数（記録）"), true},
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

// Digits alone, with no grouping separators, so that 12000 is "12000" in the table and can be read
// as a number from the CSV.
QString count(qint64 value)
{
    return QString::number(value);
}

// For reading, six significant digits: 0.12345678 gives "0.123457", and a very small value turns
// to an exponent instead of showing as 0. The other form gives the fewest digits that read back as
// the same double.
QString probability(double value, Figures figures)
{
    return figures == Figures::ForReading
               ? QString::number(value, 'g', 6)
               : QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Three fixed decimals for reading keep the decimal points under one another in a right-aligned
// column. With 8 hits in 10 trials z is 6/√10, shown as "1.897".
QString score(double value, Figures figures)
{
    return figures == Figures::ForReading
               ? QString::number(value, 'f', 3)
               : QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A count by the marks, and for reading the stored one beside it where an
// edit made them differ, so that neither figure is hidden.
QString countedCell(qint64 counted, qint64 stored, Figures figures)
{
    // The CSV has the stored counts in columns of their own, and its figure columns must hold a
    // bare number. For reading, 24 marks against a stored 25 give "24（記録 25）".
    if (figures == Figures::ForCsv || counted == stored) {
        return count(counted);
    }
    return QStringLiteral("%1（記録 %2）").arg(count(counted), count(stored));
}

// Why a row has no figures, that its z is missing or that it is counted
// unlike its stored counts; empty for a full row.
QString fileNote(const FileRow& row)
{
    // The error comes first: such a row has no z either, and would otherwise be described as a
    // record without trials.
    if (!row.ok()) {
        return row.error;
    }
    if (!row.repeatOf.isEmpty()) {
        return QStringLiteral("「%1」と同じファイルです。合計には一度だけ入ります。")
            .arg(row.repeatOf);
    }
    // Both sentences can apply: a summary line that says 25 trials over a record without marks
    // disagrees and has no z.
    QString note;
    if (row.marksDisagree) {
        note = QStringLiteral("記録の数（%1 回中 %2 回）は○×の印と食い違うので、印で数えています。")
                   .arg(count(row.storedTrials), count(row.storedHits));
    }
    // In a row that was read, z is missing just when no marks were counted. pool() still counts
    // that file, but leaves it out of the Stouffer sum.
    if (!row.z) {
        note += QStringLiteral("試行がなく、合計にだけ入ります。");
    }
    return note;
}

} // namespace

// The index is not checked: `column` must be a real column, below Count.
QString header(Column column)
{
    return columnInfo[static_cast<std::size_t>(column)].header;
}

bool isFigure(Column column)
{
    return columnInfo[static_cast<std::size_t>(column)].figure;
}

// Works in two steps: first the columns that a row fills even when it failed or repeats a file,
// then, past the check for figures, the rest.
QString fileCell(const FileRow& row, Column column, Figures figures)
{
    switch (column) {
    case Kind:
        return QStringLiteral("ファイル");
    case File:
        return row.file;
    case Note:
        return fileNote(row);
    default:
        break;
    }
    // Without this a failed row would show its defaults, 0 trials and a probability of 1, as if
    // they were results, and a repeated file would show its figures twice.
    if (!row.hasFigures()) {
        return QString();
    }
    switch (column) {
    case Name:
        return row.name;
    case BirthDate:
        return row.birthDate;
    case Date:
        return row.date;
    case Trials:
        return countedCell(row.trials, row.storedTrials, figures);
    case Hits:
        return countedCell(row.hits, row.storedHits, figures);
    case StoredTrials:
        return count(row.storedTrials);
    case StoredHits:
        return count(row.storedHits);
    case Circles:
        return count(row.circleMarks);
    case Crosses:
        return count(row.crossMarks);
    case Disagree:
        return row.marksDisagree ? QStringLiteral("あり") : QString();
    case StoredProbability:
        return row.storedProbability;
    case StoredProbabilityValue:
        // Only the CSV has this column: exact whatever the form.
        return row.storedProbabilityValue
                   ? probability(*row.storedProbabilityValue, Figures::ForCsv)
                   : QString();
    case NormalProbability:
        return probability(row.normalProbability, figures);
    case ExactProbability:
        return probability(row.exactProbability, figures);
    case Z:
        // Empty rather than 0 without trials, as 0 would claim a result exactly at chance.
        return row.z ? score(*row.z, figures) : QString();
    case Comment:
        return row.comment;
    // The Stouffer columns end here: they belong to the pooled row alone.
    default:
        return QString();
    }
}

// Failed records only; files that hold no record are counted apart, in otherFilesNote.
QString unreadFilesNote(const PooledRow& pooled)
{
    return pooled.failedFiles > 0 ? QStringLiteral("読めなかった %1 ファイルは入っていません。")
                                        .arg(pooled.failedFiles)
                                  : QString();
}

QString noExactProbabilityNote(const PooledRow& pooled)
{
    return pooled.exactProbability
               ? QString()
               : QStringLiteral("試行数の合計が %1 を超えるため、正確な確率は出していません。")
                     .arg(count(maxTailTrials));
}

QString disagreeingFilesNote(const PooledRow& pooled)
{
    return pooled.disagreeingFiles > 0
               ? QStringLiteral("記録の数が○×の印と食い違う %1 ファイルは、印で数えています。")
                     .arg(pooled.disagreeingFiles)
               : QString();
}

QString otherFilesNote(const PooledRow& pooled)
{
    return pooled.otherFiles > 0
               ? QStringLiteral("記録ファイルでない %1 ファイルは数えていません。")
                     .arg(pooled.otherFiles)
               : QString();
}

// Columns that make no sense for a sum, such as the name or the stored probability, stay empty. So
// does Z, since the combined score has the column StoufferZ.
QString pooledCell(const PooledRow& pooled, Column column, Figures figures)
{
    switch (column) {
    case Kind:
        return QStringLiteral("合計");
    case File:
        return QStringLiteral("合計（%1 ファイル）").arg(pooled.files);
    case Trials:
        return count(pooled.trials);
    case Hits:
        return count(pooled.hits);
    case Circles:
        return count(pooled.circleMarks);
    case Crosses:
        return count(pooled.crossMarks);
    case ExactProbability:
        return pooled.exactProbability ? probability(*pooled.exactProbability, figures) : QString();
    case StoufferZ:
        return pooled.stoufferZ ? score(*pooled.stoufferZ, figures) : QString();
    case StoufferProbability:
        return pooled.stoufferProbability ? probability(*pooled.stoufferProbability, figures)
                                          : QString();
    case Note:
        // Joined without a separator, because each note ends in its own "。"; the cell is empty
        // when none applies.
        return unreadFilesNote(pooled) + otherFilesNote(pooled) + disagreeingFilesNote(pooled) +
               noExactProbabilityNote(pooled);
    default:
        return QString();
    }
}

// Goes through the UTF-16 units once, taking a surrogate pair or, with AsOneLine, a "\r\n" as one
// step.
QString shownText(const QString& text, LineBreaks lineBreaks)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        // A byte of a file's name that was no UTF-8 (FileNames.h), as "\x82".
        if (const int byte = FileNames::escapedByte(unit); byte >= 0) {
            // The prefix is added apart from the digits, so that toUpper leaves its "x" small.
            result += QStringLiteral("\\x") + QString::number(byte, 16).toUpper();
            continue;
        }
        char32_t c = unit.unicode();
        // A pair is judged as the one character it encodes. A surrogate without its partner goes
        // on alone, as its own value.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, text[i + 1]);
            ++i;
        }
        // Line breaks take this way too under AsCodePoints; the branches below see nothing but
        // "\r" and "\n".
        if (lineBreaks == LineBreaks::AsCodePoints || (c != U'\r' && c != U'\n')) {
            result += MessageText::character(c);
        } else if (lineBreaks == LineBreaks::Kept) {
            result += QChar(c);
        } else {
            // "a\r\nb" becomes "a↵b", with one sign for the pair, while "\n\r" gives two.
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            result += QStringLiteral("↵");
        }
    }
    return result;
}

} // namespace RecordColumns
