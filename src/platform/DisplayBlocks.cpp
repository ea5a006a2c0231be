// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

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

// Where Qt's last display line of block that starts within cutLength
// starts, if Qt has laid the block out; otherwise -1.
int lineStartToCut(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    for (int line = layout ? layout->lineCount() - 1 : -1; line > 0; --line) {
        const int start = layout->lineAt(line).textStart();
        if (start <= DisplayBlocks::cutLength) {
            return start < block.length() - 1 ? start : -1;
        }
    }
    return -1;
}

// Cuts a block that has outgrown cutLength, where one of Qt's display lines
// starts if it can, so that the lines look as Qt wraps them without the cut.
void cutBlock(QTextCursor& cursor, const QTextBlock& block)
{
    const QString shown = block.text();
    int at = lineStartToCut(block);
    if (at < 0 || !isCutPlace(shown, at)) {
        at = static_cast<int>(cutPlaceNear(shown, 0, DisplayBlocks::cutLength));
    }
    if (at <= 0) {
        return;
    }
    if (shown.at(at - 1) == QChar::LineSeparator) {
        // A line break already ends the line there: now it ends the block.
        cursor.setPosition(block.position() + at - 1);
        cursor.deleteChar();
        cursor.insertBlock(block.blockFormat(), QTextCharFormat());
    } else {
        cursor.setPosition(block.position() + at);
        cursor.insertBlock(block.blockFormat(), cutFormat());
    }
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
    const QTextCharFormat plain;
    const qsizetype size = text.size();
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    const auto lineEnd = [&](qsizetype from) {
        while (from < size && !isBreak(text.at(from))) {
            ++from;
        }
        return from;
    };
    // Only texts of many lines share blocks between lines: a block of its own
    // per line is what a screen reader reads as lines.
    const bool packed = text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')) > cutLength;
    QString pending;
    const auto flush = [&] {
        if (!pending.isEmpty()) {
            cursor.insertText(pending, plain);
            pending.clear();
        }
    };
    // Characters in the block being filled, not counting what it held before.
    qsizetype used = 0;
    qsizetype start = 0;
    qsizetype end = lineEnd(0);
    while (true) {
        const QStringView line = text.mid(start, end - start);
        if (line.size() > cutLength) {
            flush();
            insertLine(cursor, line);
            used = cutLength;
        } else {
            pending += line;
            used += line.size();
        }
        if (end == size) {
            break;
        }
        const bool crLf = text.at(end) == QLatin1Char('\r') && end + 1 < size &&
                          text.at(end + 1) == QLatin1Char('\n');
        start = end + (crLf ? 2 : 1);
        end = lineEnd(start);
        if (!packed || used + 1 + (end - start) > cutLength) {
            flush();
            cursor.insertBlock(QTextBlockFormat(), plain);
            used = 0;
        } else {
            pending += QChar(QChar::LineSeparator);
            ++used;
        }
    }
    flush();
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
    const QTextBlock first = cursor.block();
    cursor.beginEditBlock();
    insert(cursor, text);
    cursor.endEditBlock();

    // Qt has just laid out the last block again, if the append stayed in it.
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block.length() - 1 > cutLength) {
            cutBlock(cursor, block);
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
    // Counted along rather than asked of each block, which costs a search.
    int start = block.position();
    for (bool first = true; block.isValid() && start <= to; first = false) {
        if (!first && !followsCut(block)) {
            result += lineBreak;
        }
        const QString shown = block.text();
        const int begin = std::max(from - start, 0);
        const int end = std::min(to - start, static_cast<int>(shown.size()));
        QStringView part = QStringView(shown).mid(begin, std::max(end - begin, 0));
        for (qsizetype at = part.indexOf(QChar::LineSeparator); at >= 0;
             at = part.indexOf(QChar::LineSeparator)) {
            result += part.left(at);
            result += lineBreak;
            part = part.mid(at + 1);
        }
        result += part;
        start += block.length();
        block = block.next();
    }
    return result;
}

QString text(const QTextDocument& document, QStringView lineBreak)
{
    return text(document, 0, document.characterCount() - 1, lineBreak);
}

} // namespace DisplayBlocks
