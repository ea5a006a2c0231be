// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QVariant>

struct FileRow;
struct PooledRow;

// The columns of the class window's tables, for the files and for the
// pooled row alike, so that the two line up: the row's number, then the
// columns of esp-records' table (RecordColumns.h) the window shows, with
// the hits against chance in words beside the hits. Each
// cell has a text to show and a value to sort by: numbers as numbers, a
// date in ISO order.
namespace ClassColumns {

enum Column {
    Number, // the row's place in the order the files came in
    File,
    Name,
    BirthDate,
    Date,
    Trials,
    Hits,
    AgainstChance, // the window's own: the hits against chance, in words
    Circles,
    Crosses,
    Disagree,
    StoredProbability,
    ExactProbability,
    Z,
    Comment,
    Note,
    Count
};

QString header(int column);
bool isNumeric(int column);

// `number` counts from 1.
QString fileText(const FileRow& row, int number, int column);
QVariant fileSortValue(const FileRow& row, int number, int column);
// Texts in full, where the cell shortens them.
QString fileToolTip(const FileRow& row, int column);

QString pooledText(const PooledRow& pooled, int column);

// A text from a file as one line with nothing in it that would not show as
// itself: line breaks as "↵", and controls, U+202E and the like as their
// code points, as the program's messages show them.
QString shownOnOneLine(const QString& text);

} // namespace ClassColumns
