// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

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
    qint64 trials = 0;
    qint64 hits = 0;
    qint64 circleMarks = 0;
    qint64 crossMarks = 0;
    double exactProbability = 1;
    std::optional<double> stoufferZ; // over the files with trials
    std::optional<double> stoufferProbability;
};

// Stored counts above this are refused: the exact sum takes time in
// proportion to the square root of the trials.
inline constexpr qint64 maxTrials = 1'000'000'000'000LL;

// The row of one file's decoded text.
FileRow rowOfText(const QString& file, const QString& text);

// Reads the file as the viewer does, size limit included.
FileRow rowOfFile(const QString& path);

PooledRow pool(const QList<FileRow>& rows);

// The aligned table for a terminal, lines ending in "\n".
QString terminalTable(const QList<FileRow>& rows, const PooledRow& pooled);

// UTF-8 with a byte-order mark, lines ending in CR LF, one header row.
QByteArray csvTable(const QList<FileRow>& rows, const PooledRow& pooled);
