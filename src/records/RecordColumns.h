// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileRows.h"

#include <QString>

// The columns of a class's table, once for every form that shows it:
// esp-records' terminal table and CSV, and the class window, which picks
// some of them. What each column is called, whether it holds a figure, and
// what a file's row and the pooled row put in it, as text not yet shown
// (shownText makes it safe to show).
namespace RecordColumns {

enum Column {
    Kind, // "ファイル" or "合計", for a spreadsheet to tell the rows apart
    File,
    Name,
    BirthDate,
    Date,
    Trials, // counted by the marks; for reading, the stored count beside it where they differ
    Hits,
    StoredTrials, // the summary line's counts, as the boxes held them
    StoredHits,
    Circles,
    Crosses,
    Disagree,
    StoredProbability, // the text as stored
    StoredProbabilityValue,
    NormalProbability,
    ExactProbability,
    Z,
    StoufferZ,
    StoufferProbability,
    Comment,
    Note,
    Count
};

// What the record file's own labels and the program's boxes call it.
QString header(Column column);

// A figure the program works out itself: right-aligned in a table, and
// written into CSV as it is. Every other cell is a text, most from a file.
bool isFigure(Column column);

// Figures short for reading, or in their shortest round-trip form for a
// spreadsheet or R; C-locale numbers both.
enum class Figures { ForReading, ForCsv };

QString fileCell(const FileRow& row, Column column, Figures figures);
QString pooledCell(const PooledRow& pooled, Column column, Figures figures);

// The pooled row's notes that every form gives; empty where they do not
// apply.
QString unreadFilesNote(const PooledRow& pooled);
QString noExactProbabilityNote(const PooledRow& pooled);
QString disagreeingFilesNote(const PooledRow& pooled);
QString otherFilesNote(const PooledRow& pooled);

enum class LineBreaks {
    AsCodePoints, // as every other control
    Kept,         // a CSV field's, which a spreadsheet shows as such
    AsOneLine,    // each "\r\n", "\r" or "\n" as "↵"
};

// A text from a file (or a file's name) with every character that would not
// show as itself (controls, U+202E and the like) as its code point, as the
// program's messages show them: nothing from outside can move the cursor,
// send an escape sequence or turn the rest of a line around.
QString shownText(const QString& text, LineBreaks lineBreaks);

} // namespace RecordColumns
