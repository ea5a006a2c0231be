// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassColumns.h"

#include "FileRows.h"
#include "MessageText.h"

#include <QDate>

#include <array>

namespace ClassColumns {

namespace {

// The names esp-records and its CSV give the same columns.
const std::array<QString, Count> headers = {
    QStringLiteral("番号"),
    QStringLiteral("ファイル"),
    QStringLiteral("氏名"),
    QStringLiteral("生年月日"),
    QStringLiteral("実験日"),
    QStringLiteral("試行数"),
    QStringLiteral("的中数"),
    QStringLiteral("○の数"),
    QStringLiteral("×の数"),
    QStringLiteral("記録との食い違い"),
    QStringLiteral("偶然で出る率（記録）"),
    QStringLiteral("正確な確率"),
    QStringLiteral("z"),
    QStringLiteral("コメント"),
    QStringLiteral("備考"),
};

// The gate for the columns that tell what is in a file. The text and the sort value both pass
// through it, so that a blank cell has no value to sort by either. Number, File and Note are
// answered before it, so that a failed or repeated row still says which file it is and why it is
// blank.
bool hasFigures(const FileRow& row)
{
    return row.ok() && row.repeatOf.isEmpty();
}

QString probability(double value)
{
    // Six significant digits without padding, and an exponent for small values: 0.05 stays 0.05,
    // while 0.0000123 becomes 1.23e-05.
    return QString::number(value, 'g', 6);
}

QString score(double value)
{
    return QString::number(value, 'f', 3);
}

QString note(const FileRow& row)
{
    // One reason per row, the first that applies: a read error hides a repeat, and a repeat hides
    // the lack of trials.
    if (!row.ok()) {
        return row.error;
    }
    if (!row.repeatOf.isEmpty()) {
        return QStringLiteral("「%1」と同じファイルです。合計には一度だけ入ります。")
            .arg(row.repeatOf);
    }
    if (!row.z) {
        return QStringLiteral("試行がなく、合計にだけ入ります。");
    }
    return QString();
}

// The date as the experimenter window writes it, by default the system's
// short date; where it reads as a date, it sorts as one.
QVariant dateSortValue(const QString& text)
{
    for (const QString& format : {QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d"),
                                  QStringLiteral("yyyy.M.d"), QStringLiteral("yyyy年M月d")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid()) {
            // ISO text sorts by its characters as the dates do: 2024/10/1 would come before
            // 2024/9/1, but 2024-09-01 comes before 2024-10-01. The result is a string in either
            // case, so that dates and texts that are none can be compared in one column.
            return date.toString(Qt::ISODate);
        }
    }
    return text;
}

} // namespace

QString header(int column)
{
    // Looked up by the enum's value, so the names must stand in the enum's order. Count itself and
    // negative numbers give empty text instead of an index outside the array.
    return column >= 0 && column < Count ? headers[static_cast<std::size_t>(column)] : QString();
}

bool isNumeric(int column)
{
    // The table model aligns these columns to the right. Disagree is not among them: it sorts as 1
    // or 0 but shows a word.
    switch (column) {
    case Number:
    case Trials:
    case Hits:
    case Circles:
    case Crosses:
    case StoredProbability:
    case ExactProbability:
    case Z:
        return true;
    default:
        return false;
    }
}

QString shownOnOneLine(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Whole code points, since a character beyond U+FFFF takes two units in a QString and would
    // otherwise be looked at in halves.
    const QList<uint> codePoints = text.toUcs4();
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        if (c == U'\r' || c == U'\n') {
            // A CR with its LF is one line break and gets one mark: "a\r\nb" becomes "a↵b". A CR
            // or LF alone gets a mark of its own.
            if (c == U'\r' && i + 1 < codePoints.size() && codePoints[i + 1] == U'\n') {
                ++i;
            }
            result += QStringLiteral("↵");
        } else {
            result += MessageText::character(c);
        }
    }
    return result;
}

QString fileText(const FileRow& row, int number, int column)
{
    switch (column) {
    case Number:
        return QString::number(number);
    case File:
        return shownOnOneLine(row.file);
    case Note:
        return shownOnOneLine(note(row));
    default:
        break;
    }
    if (!hasFigures(row)) {
        return QString();
    }
    switch (column) {
    case Name:
        return shownOnOneLine(row.name);
    case BirthDate:
        return shownOnOneLine(row.birthDate);
    case Date:
        return shownOnOneLine(row.date);
    case Trials:
        return QString::number(row.trials);
    case Hits:
        return QString::number(row.hits);
    case Circles:
        return QString::number(row.circleMarks);
    case Crosses:
        return QString::number(row.crossMarks);
    case Disagree:
        return row.marksDisagree ? QStringLiteral("あり") : QString();
    case StoredProbability:
        // The text as the file has it, even where no number could be read from it; sorting uses
        // the number instead.
        return shownOnOneLine(row.storedProbability);
    case ExactProbability:
        return probability(row.exactProbability);
    case Z:
        return row.z ? score(*row.z) : QString();
    case Comment:
        return shownOnOneLine(row.comment);
    default:
        return QString();
    }
}

QVariant fileSortValue(const FileRow& row, int number, int column)
{
    switch (column) {
    case Number:
        // The number itself and not its text, which would put 10 before 9.
        return number;
    case File:
        return row.file;
    case Note:
        return note(row);
    default:
        break;
    }
    // Rows without a value sort after those with one.
    if (!hasFigures(row)) {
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
    case Circles:
        return row.circleMarks;
    case Crosses:
        return row.crossMarks;
    case Disagree:
        // Both an agreeing row and one without figures show a blank cell, but the first sorts as 0
        // and the second has no value.
        return row.marksDisagree ? 1 : 0;
    case StoredProbability:
        return row.storedProbabilityValue ? QVariant(*row.storedProbabilityValue) : QVariant();
    case ExactProbability:
        // Unrounded, so that two rows that look alike at six digits still sort by their
        // difference.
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
    QString full;
    switch (column) {
    case File:
        full = row.file;
        break;
    case Comment:
        // Blank where the cell is blank, so that the tip does not show a comment that the table
        // holds back.
        full = hasFigures(row) ? row.comment : QString();
        break;
    case Note:
        full = note(row);
        break;
    default:
        return QString();
    }
    // The split below knows only "\n". Without this step each line of a text with CR LF breaks
    // would end in a "↵" for the CR left behind.
    full.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = full.split(u'\n');
    for (QString& line : lines) {
        // Line by line, so that the real line breaks survive in the tip while controls within a
        // line still show as code points.
        line = shownOnOneLine(line);
    }
    return lines.join(u'\n');
}

QString pooledText(const PooledRow& pooled, int column)
{
    switch (column) {
    case File:
        return QStringLiteral("合計（%1 ファイル）").arg(pooled.files);
    case Trials:
        return QString::number(pooled.trials);
    case Hits:
        return QString::number(pooled.hits);
    case Circles:
        return QString::number(pooled.circleMarks);
    case Crosses:
        return QString::number(pooled.crossMarks);
    case ExactProbability:
        // Blank when the pooled row has no exact probability; the Note column then gives the
        // reason.
        return pooled.exactProbability ? probability(*pooled.exactProbability) : QString();
    case Z:
        return pooled.stoufferZ ? score(*pooled.stoufferZ) : QString();
    case Note: {
        // Unlike a file's note, several remarks can apply at once. Each is a full sentence with
        // its own Japanese full stop, so they are joined without a space, and with no remark the
        // cell stays empty.
        QStringList parts;
        if (pooled.stoufferZ && pooled.stoufferProbability) {
            parts.append(QStringLiteral("z の欄は Stouffer の Z（片側確率 %1）。")
                             .arg(probability(*pooled.stoufferProbability)));
        }
        if (pooled.failedFiles > 0) {
            parts.append(QStringLiteral("読めなかった %1 ファイルは入っていません。")
                             .arg(pooled.failedFiles));
        }
        if (pooled.repeatedFiles > 0) {
            parts.append(QStringLiteral("同じファイルを指す %1 行は一度だけ入っています。")
                             .arg(pooled.repeatedFiles));
        }
        if (!pooled.exactProbability) {
            parts.append(
                QStringLiteral("試行数の合計が %1 を超えるため、正確な確率は出していません。")
                    .arg(QString::number(maxTailTrials)));
        }
        return parts.join(QString());
    }
    default:
        return QString();
    }
}

} // namespace ClassColumns
