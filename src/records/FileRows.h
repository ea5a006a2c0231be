// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "BinomialTail.h"
#include "FileOpening.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A class's record files side by side: one row per file with the
// experimenter's details, the stored counts, the marks the viewer's
// extraction finds, the program's own normal approximation and the exact
// binomial figures, and one pooled row. Nothing here prints or depends on a
// terminal: esp-records and a window show the rows each in their own way.

// One trial as the running record holds it.
struct Trial
{
    QChar guess;  // "o" or "x", unless the record was edited
    QChar target; // likewise
    bool hit = false;
};

struct FileRow
{
    QString file;  // as given, in the system's separators
    QString error; // Japanese; a row with an error has no figures
    // The name resolved: links, "./" and ".."; empty where it could not be
    // found. What a CSV or PDF must not be written over.
    QString identity;
    // The file itself, whatever name reached it: its device and inode, or
    // volume serial and file index, so that hard links, another case and an
    // 8.3 name give one file too. Known where the file was read.
    FileOpening::Identity fileIdentity;
    // Set where an earlier row read the same file: the name that row was
    // given. Such a row shows no figures and is not pooled again.
    QString repeatOf;

    // Each item of the experimenter lines: its different values that are
    // not empty, in the order of the lines, joined by "、". A second "次"
    // writes a line with an empty name, a corrected name a line of its own.
    QString name;
    QString birthDate;
    QString date;
    QString comment; // the summary line's, line breaks as stored

    // What the row counts, here and in every total, picture and sentence:
    // the marks of the running record, which a typed-over box cannot
    // change. They equal the stored counts unless the file was edited.
    qint64 trials = 0;
    qint64 hits = 0;
    qint64 circleMarks = 0;
    qint64 crossMarks = 0;
    // The summary line's counts, as the pupil's boxes held them.
    qint64 storedTrials = 0;
    qint64 storedHits = 0;
    bool marksDisagree = false; // with the stored counts: an edited file
    QString storedProbability;  // the text as stored
    // The same as a number: "12.345%" is 0.12345; "上欄に表示" takes the value
    // that the program then puts into the comment. None where the text
    // holds no number.
    std::optional<double> storedProbabilityValue;
    double normalProbability = 0;
    double exactProbability = 1;
    std::optional<double> z; // none without trials

    // Only where asked for: the trials of the running record, one per mark
    // counted in circleMarks and crossMarks.
    QList<Trial> triplets;

    // The file holds no record at all: a CSV or PDF of the class window's, a
    // save's temporary file, anything else in a class's folder. It has an
    // error, but is no pupil whose file could not be read.
    bool notRecord = false;

    bool ok() const { return error.isEmpty(); }
    // Read, and not a file an earlier row read already: shown and pooled.
    bool hasFigures() const { return ok() && repeatOf.isEmpty(); }
};

struct PooledRow
{
    int files = 0;            // rows with figures
    int failedFiles = 0;      // records that could not be read, not counting otherFiles
    int otherFiles = 0;       // files that hold no record
    int repeatedFiles = 0;    // rows that named a file again
    int disagreeingFiles = 0; // of files, those counted by marks unlike their stored counts
    qint64 trials = 0;
    qint64 hits = 0;
    qint64 circleMarks = 0;
    qint64 crossMarks = 0;
    std::optional<double> exactProbability; // none beyond maxTailTrials in all
    std::optional<double> stoufferZ;        // over the files with trials
    std::optional<double> stoufferProbability;
};

// Stored counts above this are refused: the exact tail is computed up to
// here. A record the reader takes holds far fewer trials (64 MB, under
// 2·10^7), so only an edited count can come near it.
inline constexpr qint64 maxTrials = maxTailTrials;

enum class Detail {
    Counts,
    Trials, // fills FileRow::triplets too
};

// The row of one file's decoded text.
FileRow rowOfText(const QString& file, const QString& text, Detail detail = Detail::Counts);

// Reads the file as the viewer does, size limit included. Keeps nothing
// between calls, so that a window can read its files on other threads.
FileRow rowOfFile(const QString& path, Detail detail = Detail::Counts);

// Marks each row that reads the same file as an earlier one.
void markRepeats(QList<FileRow>& rows);

// markRepeats for rows that come a few at a time: remembers each file's
// first row among those it was given.
class RepeatMarker
{
public:
    // Sets row.repeatOf when an earlier row read the same file.
    void mark(FileRow& row);
    void clear() { m_firstNames.clear(); }

private:
    QHash<QString, QString> m_firstNames; // by the file's identity, else its resolved name
};

// rowOfFile of each, then markRepeats.
QList<FileRow> rowsOfFiles(const QStringList& paths, Detail detail = Detail::Counts);

PooledRow pool(const QList<FileRow>& rows);
