// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>

namespace MarkExtraction {

// The marks of an experiment, pulled out of a record file's text by
// position: the running record runs from the first guess letter ("o" or
// "x") to the label word "コメント" after it, and the mark of each triplet is
// its third character. With `step` 3 only the third character of each
// triplet is looked at; with 1 every character from the first mark position
// to the label is. Characters other than "○" and "×" there are skipped.
// Without a guess letter, or without the label after it, the result is
// empty. `step` must be at least 1.
QString extractMarks(const QString& text, int step);

// Where in `text` the marks of extractMarks(text, 3) stand; the guess and
// the target letter of each are the two characters before it.
QList<qsizetype> markPositions(const QString& text);

} // namespace MarkExtraction
