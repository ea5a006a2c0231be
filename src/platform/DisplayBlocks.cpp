#include "DisplayBlocks.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int cutProperty = QTextFormat::UserProperty + 1;

QTextCharFormat cutFormat()
{
    QTextCharFormat format;
    format.setProperty(cutProperty, true);
    return format;
}

char32_t codePointAt(QStringView text, qsizetype i)
{
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        return QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
    }
    return text.at(i).unicode();
}

// A cut between two blocks splits the text's shaping and the caret's steps,
// so it keeps out of surrogate pairs and away from the marks and joiners
// that make one visible character of several.
bool isCutPlace(QStringView text, qsizetype i)
{
    constexpr char16_t joiner = 0x200D;
    if (i <= 0 || i >= text.size() || text.at(i).isLowSurrogate() || text.at(i) == joiner ||
        text.at(i - 1) == joiner) {
        return false;
    }
    // Until its partner arrives, what a high surrogate starts is not known.
    if (text.at(i).isHighSurrogate() && i + 1 == text.size()) {
        return false;
    }
    switch (QChar::category(codePointAt(text, i))) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return false;
    default:
        return true;
    }
}

// The cut place at or before wanted, after from; failing that, the first
// one after wanted; failing that, none (-1).
qsizetype cutPlaceNear(QStringView text, qsizetype from, qsizetype wanted)
{
    for (qsizetype i = wanted; i > from; --i) {
        if (isCutPlace(text, i)) {
            return i;
        }
    }
    for (qsizetype i = wanted + 1; i < text.size(); ++i) {
        if (isCutPlace(text, i)) {
            return i;
        }
    }
    return -1;
}

void insertLine(QTextCursor& cursor, QStringView line)
{
    const QTextCharFormat plain;
    qsizetype start = 0;
    while (line.size() - start > DisplayBlocks::cutLength) {
        const qsizetype at = cutPlaceNear(line, start, start + DisplayBlocks::cutLength);
        if (at < 0) {
            break;
        }
        cursor.insertText(line.mid(start, at - start).toString(), plain);
        cursor.insertBlock(QTextBlockFormat(), cutFormat());
        start = at;
    }
    if (start < line.size()) {
        cursor.insertText(line.mid(start).toString(), plain);
    }
}

// Where the last display line of block starts, if Qt has laid it out in
// more than one line; otherwise -1.
int lastLineStart(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() < 2) {
        return -1;
    }
    const int start = layout->lineAt(layout->lineCount() - 1).textStart();
    return start > 0 && start < block.length() - 1 ? start : -1;
}

} // namespace

namespace DisplayBlocks {

bool followsCut(const QTextBlock& block)
{
    // A block's character format is that of the separator before it.
    return block.isValid() && block.position() > 0 && block.charFormat().boolProperty(cutProperty);
}

bool dropCutMark(QTextCharFormat& format)
{
    if (!format.hasProperty(cutProperty)) {
        return false;
    }
    format.clearProperty(cutProperty);
    return true;
}

void insert(QTextCursor& cursor, QStringView text)
{
    const qsizetype size = text.size();
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            continue;
        }
        insertLine(cursor, text.mid(lineStart, i - lineStart));
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) {
            ++i;
        }
        lineStart = i + 1;
    }
    insertLine(cursor, text.mid(lineStart));
}

void setText(QTextDocument& document, QStringView text)
{
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockCharFormat(QTextCharFormat());
    insert(cursor, text);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undoable);
}

void append(QTextDocument& document, QStringView text)
{
    const bool undoable = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    insert(cursor, text);
    cursor.endEditBlock();

    // Qt has just laid out the last block again, if the append stayed in it.
    const QTextBlock last = document.lastBlock();
    const int length = last.length() - 1;
    if (length > cutLength) {
        const QString shown = last.text();
        int at = lastLineStart(last);
        if (at < 0 || !isCutPlace(shown, at)) {
            at = static_cast<int>(cutPlaceNear(shown, 0, cutLength));
        }
        if (at > 0) {
            cursor.setPosition(last.position() + at);
            cursor.insertBlock(last.blockFormat(), cutFormat());
        }
    }
    document.setUndoRedoEnabled(undoable);
}

QString text(const QTextDocument& document, int from, int to, QStringView lineBreak)
{
    QString result;
    if (to <= from) {
        return result;
    }
    result.reserve(to - from + document.blockCount() * (lineBreak.size() - 1));
    QTextBlock block = document.findBlock(from);
    bool first = true;
    for (; block.isValid() && block.position() <= to; block = block.next()) {
        if (!first && !followsCut(block)) {
            result += lineBreak;
        }
        first = false;
        const int start = block.position();
        const QString shown = block.text();
        const int begin = std::max(from - start, 0);
        const int end = std::min(to - start, static_cast<int>(shown.size()));
        if (end > begin) {
            result += QStringView(shown).mid(begin, end - begin);
        }
    }
    return result;
}

QString text(const QTextDocument& document, QStringView lineBreak)
{
    return text(document, 0, document.characterCount() - 1, lineBreak);
}

} // namespace DisplayBlocks
