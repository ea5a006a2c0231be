// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringView>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// A multi-line box's text as Qt's editor holds it, in blocks of about
// cutLength characters at most. Qt lays out a whole block on every change to
// it, so a line that grows with every answer, or a record file of megabytes
// on one line, would make each change cost the whole line; and each block
// costs Qt a search of its block tree, so that a million short lines each in
// a block of their own would make a paste cost more than in proportion.
//
// In a text of more than cutLength lines, short lines share a block, with
// Qt's line separator (U+2028) between them; otherwise, and where a block
// ends, a line break is a block separator. A longer
// line is cut into several blocks: a cut is a block separator whose
// character format carries a mark, so that it survives Qt's own editing and
// undo. The text with the cuts left out and every other break as a line
// break (CR LF, LF or lone CR as set) is the box's text.
namespace DisplayBlocks {

// A block outgrowing this is cut.
constexpr int cutLength = 1000;

// Whether the separator before block is a cut rather than a line break.
bool followsCut(const QTextBlock& block);

// Takes a cut's mark off format, which text typed into an empty block after
// a cut takes on; returns whether there was one.
bool dropCutMark(QTextCharFormat& format);

// Replaces the whole document, packing and cutting lines as above.
void setText(QTextDocument& document, QStringView text);

// Inserts text at the cursor, packing and cutting lines as setText does.
void insert(QTextCursor& cursor, QStringView text);

// Adds text at the end. A block that outgrows cutLength is cut where one of
// Qt's display lines starts, so that the lines look as Qt wraps them
// without the cut.
void append(QTextDocument& document, QStringView text);

// The text from position from to position to, cuts left out, every line
// break as lineBreak.
QString text(const QTextDocument& document, int from, int to, QStringView lineBreak);
QString text(const QTextDocument& document, QStringView lineBreak);

} // namespace DisplayBlocks
