#pragma once

#include <QString>
#include <QStringView>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// A multi-line box's text as Qt's editor holds it: one block per line, and a
// long line cut into several blocks. Qt lays out a whole block on every
// change to it, so a line that grows with every answer, or a record file of
// megabytes on one line, would make each change cost the whole line.
//
// A cut is a block separator whose character format carries a mark, so that
// it survives Qt's own editing and undo; the text with the cuts left out is
// the box's text. Line breaks of any kind (CR LF, LF, lone CR) end a block.
namespace DisplayBlocks {

// A block outgrowing this is cut.
constexpr int cutLength = 1000;

// Whether the separator before block is a cut rather than a line break.
bool followsCut(const QTextBlock& block);

// Takes a cut's mark off format, which text typed into an empty block after
// a cut takes on; returns whether there was one.
bool dropCutMark(QTextCharFormat& format);

// Replaces the whole document, cutting long lines every cutLength or so.
void setText(QTextDocument& document, QStringView text);

// Inserts text at the cursor, cutting long lines as setText does.
void insert(QTextCursor& cursor, QStringView text);

// Adds text at the end. Once the last block outgrows cutLength it is cut
// where its last display line starts, so that the lines look as Qt wraps
// them without the cut.
void append(QTextDocument& document, QStringView text);

// The text from position from to position to, cuts left out, lines joined
// by lineBreak.
QString text(const QTextDocument& document, int from, int to, QStringView lineBreak);
QString text(const QTextDocument& document, QStringView lineBreak);

} // namespace DisplayBlocks
