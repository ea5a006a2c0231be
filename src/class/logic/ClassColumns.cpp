// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassColumns.h"

#include "FileRows.h"
#include "HitsAgainstChance.h"
#include "RecordColumns.h"

#include <QDate>

#include <array>

namespace ClassColumns {

namespace {

using RecordColumns::Figures;
using RecordColumns::LineBreaks;

// The column of esp-records' table that each of the window's shows; the
// row's number and the hits against chance are the window's own.
const std::array<RecordColumns::Column, Count - 2> shared = {
    RecordColumns::File,
    RecordColumns::Name,
    RecordColumns::BirthDate,
    RecordColumns::Date,
    RecordColumns::Trials,
    RecordColumns::Hits,
    RecordColumns::Circles,
    RecordColumns::Crosses,
    RecordColumns::Disagree,
    RecordColumns::StoredProbability,
    RecordColumns::ExactProbability,
    RecordColumns::Z,
    RecordColumns::Comment,
    RecordColumns::Note,
};

// False for the window's own two columns and for numbers outside the table, so callers can ask it
// about any column before they index with sharedColumn().
bool isShared(int column)
{
    return column > Number && column < Count && column != AgainstChance;
}

// Only for columns that isShared() accepts, as the array is indexed unchecked. Number comes before
// all shared columns and AgainstChance before the later ones, so File (1) gives index 0 and Hits
// (6) gives 5, while Circles (8) gives 6 and Note (15) gives 13. A new column needs its entry in
// `shared` at the matching place.
RecordColumns::Column sharedColumn(int column)
{
    return shared[static_cast<std::size_t>(column > AgainstChance ? column - 2 : column - 1)];
}

// The presence of a z stands for there being trials to compare with chance; a row without one gets
// neither a verdict text nor a verdict to sort by.
bool hasTrials(const FileRow& row)
{
    return row.hasFigures() && row.z.has_value();
}

QString probability(double value)
{
    return QString::number(value, 'g', 6);
}

// The date as the experimenter window writes it, by default the system's
// short date; where it reads as a date, it sorts as one.
QVariant dateSortValue(const QString& text)
{
    // ISO text sorts in the order of the dates, which the written form does not: as plain text
    // "2026/10/1" comes before "2026/4/7", but 2026-04-07 comes before 2026-10-01. Text that fits
    // none of the forms is returned unchanged and sorts as text.
    for (const QString& format : {QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d"),
                                  QStringLiteral("yyyy.M.d"), QStringLiteral("yyyy年M月d")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid()) {
            return date.toString(Qt::ISODate);
        }
    }
    return text;
}

} // namespace

QString header(int column)
{
    if (column == Number) {
        return QStringLiteral("番号");
    }
    if (column == AgainstChance) {
        return QStringLiteral("偶然と比べて");
    }
    return isShared(column) ? RecordColumns::header(sharedColumn(column)) : QString();
}

// AgainstChance is not numeric although its sort value is a number, because its cells show words.
bool isNumeric(int column)
{
    // The stored probability is the record's own text, but a probability
    // all the same: it lines up with the exact one and sorts by its value.
    return column == Number || column == StoredProbability ||
           (isShared(column) && RecordColumns::isFigure(sharedColumn(column)));
}

QString shownOnOneLine(const QString& text)
{
    return RecordColumns::shownText(text, LineBreaks::AsOneLine);
}

QString fileText(const FileRow& row, int number, int column)
{
    if (column == Number) {
        return QString::number(number);
    }
    if (column == AgainstChance) {
        return hasTrials(row) ? HitsAgainstChance::verdictText(
                                    HitsAgainstChance::verdict(row.trials, row.hits))
                              : QString();
    }
    if (!isShared(column)) {
        return QString();
    }
    // Cells can hold text out of a file, such as a name or a comment, so each goes through
    // shownOnOneLine() to keep the row to one line.
    return shownOnOneLine(RecordColumns::fileCell(row, sharedColumn(column), Figures::ForReading));
}

QVariant fileSortValue(const FileRow& row, int number, int column)
{
    // These three columns have a value for a row without figures too, so they come before the
    // check for figures. Everything after it reads what only a row with figures has.
    switch (column) {
    case Number:
        return number;
    case File:
        return row.file;
    case Note:
        return RecordColumns::fileCell(row, RecordColumns::Note, Figures::ForReading);
    default:
        break;
    }
    // Rows without a value sort after those with one.
    if (!row.hasFigures()) {
        return QVariant();
    }
    switch (column) {
    case Name:
        return row.name;
    case BirthDate:
        return dateSortValue(row.birthDate);
    case Date:
        return dateSortValue(row.date);
    case Trials:
        return row.trials;
    case Hits:
        return row.hits;
    // The cast makes the numeric values of Verdict the order of this column, so changing them
    // would change how the table sorts.
    case AgainstChance:
        // Fewer than chance first, as the hits sort.
        return hasTrials(row)
                   ? QVariant(static_cast<int>(HitsAgainstChance::verdict(row.trials, row.hits)))
                   : QVariant();
    case Circles:
        return row.circleMarks;
    case Crosses:
        return row.crossMarks;
    case Disagree:
        // In ascending order the rows whose marks disagree come last.
        return row.marksDisagree ? 1 : 0;
    case StoredProbability:
        return row.storedProbabilityValue ? QVariant(*row.storedProbabilityValue) : QVariant();
    case ExactProbability:
        return row.exactProbability;
    case Z:
        return row.z ? QVariant(*row.z) : QVariant();
    case Comment:
        return row.comment;
    default:
        return QVariant();
    }
}

QString fileToolTip(const FileRow& row, int column)
{
    // All three columns are shared ones, so sharedColumn() can be called below without asking
    // isShared().
    if (column != File && column != Comment && column != Note) {
        return QString();
    }
    QString full = RecordColumns::fileCell(row, sharedColumn(column), Figures::ForReading);
    // Left in place, the "\r" of each "\r\n" would stay at the end of its line after the split and
    // reach shownOnOneLine() as a character to show.
    full.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = full.split(u'\n');
    // Each line is made showable by itself and the lines are joined again, so the tooltip keeps
    // the text's own line breaks while other controls still appear as code points.
    for (QString& line : lines) {
        line = shownOnOneLine(line);
    }
    return lines.join(u'\n');
}

QString pooledText(const PooledRow& pooled, int column)
{
    switch (column) {
    case Z:
        // The pooled row's z is Stouffer's, which its note says.
        return RecordColumns::pooledCell(pooled, RecordColumns::StoufferZ, Figures::ForReading);
    // The note is put together from whole sentences and joined without a separator, so a part that
    // is empty leaves no gap. The sentence on Stouffer's Z needs both the Z and its probability.
    case Note: {
        QStringList parts;
        if (pooled.stoufferZ && pooled.stoufferProbability) {
            parts.append(QStringLiteral("z の欄は Stouffer の Z（片側確率 %1）。")
                             .arg(probability(*pooled.stoufferProbability)));
        }
        parts.append(RecordColumns::unreadFilesNote(pooled));
        parts.append(RecordColumns::otherFilesNote(pooled));
        parts.append(RecordColumns::disagreeingFilesNote(pooled));
        if (pooled.repeatedFiles > 0) {
            parts.append(QStringLiteral("同じファイルを指す %1 行は一度だけ入っています。")
                             .arg(pooled.repeatedFiles));
        }
        parts.append(RecordColumns::noExactProbabilityNote(pooled));
        return parts.join(QString());
    }
    // Here the trials are asked directly, not through a z as for a file's row, since the z this
    // row shows is Stouffer's and not that of the pooled hits.
    case AgainstChance:
        return pooled.trials > 0 ? HitsAgainstChance::verdictText(
                                       HitsAgainstChance::verdict(pooled.trials, pooled.hits))
                                 : QString();
    default:
        // Number ends up here as well and stays empty, since the pooled row has no place among the
        // files.
        return isShared(column)
                   ? RecordColumns::pooledCell(pooled, sharedColumn(column), Figures::ForReading)
                   : QString();
    }
}

} // namespace ClassColumns
