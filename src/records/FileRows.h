#pragma once

#include "BinomialTail.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A class's record files side by side: one row per file with the stored
// counts, the marks the viewer's extraction finds, the program's own normal
// approximation and the exact binomial figures, and one pooled row.

struct FileRow
{
    QString file;  // as given on the command line
    QString error; // Japanese; a row with an error has no figures
    // The file itself, whatever name it was given by; empty where it could
    // not be found.
    QString identity;
    // Set where an earlier row read the same file: the name that row was
    // given. Such a row shows no figures and is not pooled again.
    QString repeatOf;
    qint64 trials = 0;
    qint64 hits = 0;
    qint64 circleMarks = 0;
    qint64 crossMarks = 0;
    bool marksDisagree = false; // with the stored counts: an edited file
    QString storedProbability;
    double normalProbability = 0;
    double exactProbability = 1;
    std::optional<double> z; // none without trials

    bool ok() const { return error.isEmpty(); }
};

struct PooledRow
{
    int files = 0; // rows with figures
    int failedFiles = 0;
    int repeatedFiles = 0; // rows that named a file again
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

// The row of one file's decoded text.
FileRow rowOfText(const QString& file, const QString& text);

// Reads the file as the viewer does, size limit included.
FileRow rowOfFile(const QString& path);

// Marks each row that reads the same file as an earlier one.
void markRepeats(QList<FileRow>& rows);

// rowOfFile of each, then markRepeats.
QList<FileRow> rowsOfFiles(const QStringList& paths);

PooledRow pool(const QList<FileRow>& rows);

// The aligned table for a terminal, lines ending in "\n".
QString terminalTable(const QList<FileRow>& rows, const PooledRow& pooled);

// UTF-8 with a byte-order mark, lines ending in CR LF, one header row.
QByteArray csvTable(const QList<FileRow>& rows, const PooledRow& pooled);
