// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

// The two kinds of line of a record file, as text; the writers turn them
// into code page 932. The summary line is always the first line, and each
// press of "次" adds one experimenter line after it.
namespace RecordFormat {

// The texts of the trial window's boxes, exactly as they show.
struct Summary
{
    QString trials;            // trialCountBox
    QString hits;              // totalHitsBox
    QString chanceProbability; // chanceProbabilityBox
    QString espDegree;         // espDegreeBox
    QString record;            // runningRecordBox
    QString comment;           // commentBox, line breaks as CR LF
};

// The texts of the experimenter window's boxes.
struct Experimenter
{
    QString name;      // nameBox
    QString birthDate; // birthDateBox
    QString date;      // dateBox
    QString time;      // timeBox
};

// The labels the summary line holds, each in front of its box's text, in
// this order: "\"試行数　<trials> 的中数　<hits> 偶然で出る率　<chance
// probability> 超能力度　<ESP degree> 記録　<record> コメント　<comment>\"" and CR LF.
// Readers find the values by them.
struct SummaryLabels
{
    QString trials;
    QString hits;
    QString chanceProbability;
    QString espDegree;
    QString record;
    QString comment;
};
const SummaryLabels& summaryLabels();

// What closes the summary line: the double quotation mark and CR LF.
const QString& summaryEnd();

// Nothing is escaped: the reader finds the record by position, not by
// parsing, and the line breaks of the comment stand in the file as typed.
QString summaryLine(const Summary& summary);

// The labels in front of an experimenter line's name and birth date, and the
// characters after its date and its time.
const QString& nameLabel();
const QString& birthDateLabel();
inline constexpr char16_t dateSuffix = u'日';
inline constexpr char16_t timeSuffix = u'時';

// Items after the first start at print-zone boundaries. A zone is `printZoneWidth` columns wide,
// and a column is one byte of the line in code page 932, so a double-byte character counts two. The
// padding after an item goes to the first boundary beyond the column where the item ends: an item
// that ends exactly on a boundary is followed by a whole zone of spaces, so that two items never
// touch, and an item that spills past its zone moves the next one to the boundary after it. Columns
// count from the last line break within the line (a date typed with a line break, say).
QString experimenterLine(const Experimenter& experimenter);

inline constexpr int printZoneWidth = 14;

// Width of a text in print columns: its length in code page 932 bytes, a
// character that code page 932 cannot hold counting as its one-byte
// substitute.
int printColumns(QStringView text);

} // namespace RecordFormat
