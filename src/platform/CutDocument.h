// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// How a multi-line box holds its text in Qt's document. Qt lays out a whole
// block on every change to it, so a line that grows with every answer, or a
// record file of megabytes on one line, would make each change cost the
// whole line; and each block costs a search of the block tree, so that a
// million lines of a block each would make a paste cost more than in
// proportion. Hence:
//  - a line longer than cutLength is cut into blocks: a cut is a block
//    separator marked as standing for nothing;
//  - in a text of more than cutLength lines, short lines share a block, with
//    Qt's line separator (U+2028) between them;
//  - what the document cannot hold as itself (Qt takes U+2029, U+FDD0 and
//    U+FDD1 for block breaks, U+2028 is a line break here) is a separator
//    marked as standing for that character.
// The text a document stands for is what the box holds; positions count the
// document's characters, offsets the text's.
namespace CutDocument {

// A line longer than this is shown cut into several pieces.
inline constexpr int cutLength = 1000;

// Whether the document cannot hold the character as itself.
bool isHeldApart(QChar c);
bool holdsHeldApart(QStringView text);

// Whether the format carries a separator's mark, which text typed with that
// format would carry on.
bool isMarked(const QTextCharFormat& format);
void clearMark(QTextCharFormat& format);

// Whether the block starts past a cut: the caret has two places there for
// one place in the text.
bool followsCut(const QTextBlock& block);

// A reader counts the characters of the text; the document counts a cut as
// one more. A reader's offset at a cut is the place past it, where the
// character at that offset is.
int positionOf(const QTextDocument& document, int offset);
int offsetOf(const QTextDocument& document, int position);

// Inserts text at the cursor, packing, cutting and marking as above.
void insert(QTextCursor& cursor, QStringView text);
// Makes the document stand for the text alone, in one edit.
void setText(QTextDocument& document, QStringView text);
// Adds the text at the end, in one edit; a block it makes longer than
// cutLength is then cut where Qt wraps its display lines, so that they look
// as they would without the cut.
void append(QTextDocument& document, QStringView text);

// The text from position from to position to, every line break as
// lineBreak.
QString text(const QTextDocument& document, int from, int to, QStringView lineBreak);

} // namespace CutDocument
