// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileRows.h"

#include "ChanceProbability.h"
#include "ExperimenterLines.h"
#include "MarkExtraction.h"
#include "Marks.h"
#include "RecordFile.h"
#include "RecordFormat.h"
#include "RecordSummary.h"
#include "TemporaryNames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// A stored count: empty text is no value yet, which counts as 0.
std::optional<qint64> parseCount(const QString& text)
{
    if (text.isEmpty()) {
        return 0;
    }
    // toLongLong alone would also take a sign or surrounding spaces, so anything but ASCII digits
    // is refused first.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // `ok` is false for a digit string too long for 64 bits; the second test keeps the count
    // within the range of the exact tail.
    if (!ok || value > maxTrials) {
        return std::nullopt;
    }
    return value;
}

QString countError(const QString& what, const QString& text)
{
    // The three-argument arg() replaces all places in one pass, so a "%1" inside the stored text
    // is left as it is.
    return QStringLiteral("%1「%2」が 0 から %3 までの整数ではありません。")
        .arg(what, text, QString::number(maxTrials));
}

std::optional<double> plainNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

// The chance probability box shows "0.000%" (three decimals of a percent);
// below what that shows, the program writes "上欄に表示" there and the value
// at the start of the comment.
std::optional<double> storedValue(const QString& stored, const QString& comment)
{
    static const QString tooSmall = QStringLiteral("上欄に表示");
    static const QString commentStart = QStringLiteral("偶然に出る率");
    if (stored == tooSmall) {
        if (!comment.startsWith(commentStart)) {
            return std::nullopt;
        }
        const QString rest = comment.mid(commentStart.size());
        // The number runs up to the first white space or the end of the comment: "偶然に出る率0.00012
        // abc" gives 0.00012.
        const auto end =
            std::find_if(rest.cbegin(), rest.cend(), [](QChar c) { return c.isSpace(); });
        return plainNumber(rest.left(end - rest.cbegin()));
    }
    // The size test refuses a lone "%", which has no digits before it.
    if (!stored.endsWith(u'%') || stored.size() < 2) {
        return std::nullopt;
    }
    // The exponent, not a division by 100, so that "12.345%" gives the
    // double nearest 0.12345.
    const QString digits = stored.chopped(1);
    // Signs and exponents are kept out because an exponent is appended below: "1e3%" would
    // otherwise become "1e3e-2". Text such as "1.2.3" passes here and is refused by plainNumber.
    if (!std::all_of(digits.cbegin(), digits.cend(),
                     [](QChar c) { return c.isDigit() || c == u'.'; })) {
        return std::nullopt;
    }
    return plainNumber(digits + QStringLiteral("e-2"));
}

// Each value that is not empty, once, in order.
QString joined(const QStringList& values)
{
    // The first appearance sets the place: "A", "", "B", "A" gives "A、B".
    QStringList different;
    for (const QString& value : values) {
        if (!value.isEmpty() && !different.contains(value)) {
            different.append(value);
        }
    }
    return different.join(u'、');
}

void takeExperimenterLines(FileRow& row, QStringView text)
{
    // Each item loses its repeats separately, so the second name and the second date in the row
    // need not come from the same line.
    QStringList names;
    QStringList birthDates;
    QStringList dates;
    for (const ExperimenterLine& line : readExperimenterLines(text)) {
        names.append(line.name);
        birthDates.append(line.birthDate);
        dates.append(line.date);
    }
    row.name = joined(names);
    row.birthDate = joined(birthDates);
    row.date = joined(dates);
}

} // namespace

FileRow rowOfText(const QString& file, const QString& text, Detail detail)
{
    FileRow row;
    row.file = file;
    const SummaryReading reading = readSummary(text);
    if (!reading.ok) {
        row.error = reading.error;
        // What "次" alone wrote, or a record cut short, even within its first
        // label, is a pupil's still.
        const auto startsAs = [&text](const QString& label) {
            return text.startsWith(label) || label.startsWith(text);
        };
        row.notRecord = !text.isEmpty() && !startsAs(u'"' + RecordFormat::summaryLabels().trials) &&
                        !startsAs(RecordFormat::nameLabel());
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
                        .arg(QString::number(*hits), QString::number(*trials));
        return row;
    }
    row.storedTrials = *trials;
    row.storedHits = *hits;
    row.comment = reading.summary.comment;
    takeExperimenterLines(row, QStringView(text).mid(reading.end));

    const QList<qsizetype> marks = MarkExtraction::markPositions(text);
    row.circleMarks = std::count_if(marks.cbegin(), marks.cend(),
                                    [&text](qsizetype at) { return text[at] == Marks::hit; });
    row.crossMarks = marks.size() - row.circleMarks;
    row.trials = row.circleMarks + row.crossMarks;
    row.hits = row.circleMarks;
    row.marksDisagree = row.hits != row.storedHits || row.trials != row.storedTrials;
    if (detail == Detail::Trials) {
        row.triplets.reserve(marks.size());
        for (const qsizetype at : marks) {
            row.triplets.append({text[at - 2], text[at - 1], text[at] == Marks::hit});
        }
    }

    row.storedProbability = reading.summary.chanceProbability;
    row.storedProbabilityValue = storedValue(row.storedProbability, row.comment);
    row.normalProbability = ChanceProbability::tailProbability(static_cast<double>(row.trials),
                                                               static_cast<float>(row.hits));
    // Within the tail's range: the marks are fewer than the text's characters.
    row.exactProbability = binomialUpperTail(row.trials, row.hits).value_or(1.0);
    if (row.trials > 0) {
        const double n = static_cast<double>(row.trials);
        row.z = (2 * static_cast<double>(row.hits) - n) / std::sqrt(n);
    }
    return row;
}

FileRow rowOfFile(const QString& path, Detail detail)
{
    // Shown as the system writes paths: with backslashes on Windows, in the
    // class window and its CSV alike.
    const QString shown = QDir::toNativeSeparators(path);
    // A save's temporary file holds a record, whole or cut, that is either
    // about to take its file's place or was left by a killed program: a
    // second row for the same pupil either way.
    if (TemporaryNames::isTemporary(QFileInfo(path).fileName())) {
        FileRow row;
        row.file = shown;
        row.error = QStringLiteral("保存の途中の一時ファイルで、記録ファイルではありません。");
        row.identity = QFileInfo(path).canonicalFilePath();
        row.notRecord = true;
        return row;
    }
    // What the class window saves beside the records, which may be far
    // larger than any record: known by name, never read.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        FileRow row;
        row.file = shown;
        row.error =
            QStringLiteral("%1 のファイルで、記録ファイルではありません。").arg(suffix.toUpper());
        row.identity = QFileInfo(path).canonicalFilePath();
        row.notRecord = true;
        return row;
    }
    const RecordFile::ReadResult read = RecordFile::read(path);
    FileRow row;
    if (read.ok) {
        row = rowOfText(shown, read.text, detail);
    } else {
        row.file = shown;
        // The reason alone: the row names the file already.
        row.error = read.reason.text;
    }
    // Links, "./" and ".." resolved: the names a shell's patterns and a
    // user's typing give the same file.
    row.identity = QFileInfo(path).canonicalFilePath();
    row.fileIdentity = read.identity;
    return row;
}

void markRepeats(QList<FileRow>& rows)
{
    // A new marker for each call compares these rows only with each other.
    RepeatMarker marker;
    for (FileRow& row : rows) {
        marker.mark(row);
    }
}

void RepeatMarker::mark(FileRow& row)
{
    // The system's identity where the file was read: a hard link, another
    // case or an 8.3 name resolve to paths of their own.
    const QString key = row.fileIdentity.known
                            ? QStringLiteral("%1:%2").arg(QString::number(row.fileIdentity.volume),
                                                          QString::number(row.fileIdentity.file))
                            : row.identity;
    if (key.isEmpty()) {
        return;
    }
    const auto first = m_firstNames.constFind(key);
    if (first == m_firstNames.constEnd()) {
        m_firstNames.insert(key, row.file);
    } else {
        row.repeatOf = *first;
    }
}

QList<FileRow> rowsOfFiles(const QStringList& paths, Detail detail)
{
    QList<FileRow> rows;
    rows.reserve(paths.size());
    for (const QString& path : paths) {
        rows.append(rowOfFile(path, detail));
    }
    markRepeats(rows);
    return rows;
}

PooledRow pool(const QList<FileRow>& rows)
{
    PooledRow pooled;
    double zSum = 0;
    int scored = 0;
    for (const FileRow& row : rows) {
        if (row.notRecord) {
            ++pooled.otherFiles;
            continue;
        }
        if (!row.ok()) {
            ++pooled.failedFiles;
            continue;
        }
        if (!row.repeatOf.isEmpty()) {
            ++pooled.repeatedFiles;
            continue;
        }
        ++pooled.files;
        if (row.marksDisagree) {
            ++pooled.disagreeingFiles;
        }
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
