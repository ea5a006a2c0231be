// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "CutDocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

// A mark is a property of the separator's character format, so that it
// survives Qt's own editing and undo.
namespace CutDocument {

namespace {

constexpr int standsForProperty = QTextFormat::UserProperty + 1;

QTextCharFormat standingFor(const QString& text)
{
    QTextCharFormat format;
    format.setProperty(standsForProperty, text);
    return format;
}

// A cut between two blocks splits the text's shaping and the caret's steps,
// so it keeps out of surrogate pairs and away from the marks and joiners
// that make one visible character of several. Until its partner arrives,
// what a high surrogate at the end starts is not known.
bool isCutPlace(QStringView text, qsizetype i)
{
    constexpr char16_t joiner = 0x200D;
    if (i <= 0 || i >= text.size() || text.at(i).isLowSurrogate() || text.at(i) == joiner ||
        text.at(i - 1) == joiner || (text.at(i).isHighSurrogate() && i + 1 == text.size())) {
        return false;
    }
    const bool pair = text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
    const QChar::Category category = QChar::category(
        pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode());
    return category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
           category != QChar::Mark_Enclosing;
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

// Cuts a block that has outgrown cutLength, where the last of Qt's display
// lines that starts within cutLength starts if Qt has laid the block out, so
// that the lines look as Qt wraps them without the cut.
void cutBlock(QTextCursor& cursor, const QTextBlock& block)
{
    const QString shown = block.text();
    const QTextLayout* layout = block.layout();
    int line = layout ? layout->lineCount() - 1 : -1;
    while (line > 0 && layout->lineAt(line).textStart() > cutLength) {
        --line;
    }
    int at = line > 0 ? layout->lineAt(line).textStart() : -1;
    if (!isCutPlace(shown, at)) {
        at = static_cast<int>(cutPlaceNear(shown, 0, cutLength));
    }
    if (at <= 0) {
        return;
    }
    // A line break that already ends the line there now ends the block.
    const bool lineBreak = shown.at(at - 1) == QChar::LineSeparator;
    cursor.setPosition(block.position() + at - (lineBreak ? 1 : 0));
    cursor.setPosition(block.position() + at, QTextCursor::KeepAnchor);
    cursor.insertBlock(block.blockFormat(), lineBreak ? QTextCharFormat() : standingFor(QString()));
}

} // namespace

bool isHeldApart(QChar c)
{
    return c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

bool holdsHeldApart(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isHeldApart);
}

bool isMarked(const QTextCharFormat& format)
{
    return format.hasProperty(standsForProperty);
}

void clearMark(QTextCharFormat& format)
{
    format.clearProperty(standsForProperty);
}

// A block's character format is that of the separator before it.
bool followsCut(const QTextBlock& block)
{
    const QVariant mark = block.charFormat().property(standsForProperty);
    return block.isValid() && block.position() > 0 && mark.isValid() && mark.toString().isEmpty();
}

int positionOf(const QTextDocument& document, int offset)
{
    int position = offset;
    for (QTextBlock block = document.begin().next();
         block.isValid() && block.position() <= position + 1; block = block.next()) {
        position += followsCut(block) ? 1 : 0;
    }
    return position;
}

int offsetOf(const QTextDocument& document, int position)
{
    int offset = position;
    for (QTextBlock block = document.begin().next();
         block.isValid() && block.position() <= position; block = block.next()) {
        offset -= followsCut(block) ? 1 : 0;
    }
    return offset;
}

void insert(QTextCursor& cursor, QStringView text)
{
    const QTextCharFormat plain;
    const auto lineEnd = [text](qsizetype from) {
        while (from < text.size() && text.at(from) != u'\r' && text.at(from) != u'\n' &&
               !isHeldApart(text.at(from))) {
            ++from;
        }
        return from;
    };
    // Only a text of many lines makes the block tree's cost show.
    const bool packed = text.count(u'\n') + text.count(u'\r') > cutLength;
    QString pending;
    const auto flush = [&] {
        cursor.insertText(pending, plain);
        pending.clear();
    };
    // Characters in the block being filled, not counting what it held before.
    qsizetype used = 0;
    for (qsizetype start = 0, end = lineEnd(0);;) {
        for (qsizetype at; end - start > cutLength &&
                           (at = cutPlaceNear(text.left(end), start, start + cutLength)) > 0;
             start = at) {
            pending += text.mid(start, at - start);
            flush();
            cursor.insertBlock(QTextBlockFormat(), standingFor(QString()));
            used = 0;
        }
        pending += text.mid(start, end - start);
        used += end - start;
        if (end == text.size()) {
            break;
        }
        const QChar separator = text.at(end);
        start = end + (separator == u'\r' && text.mid(end + 1).startsWith(u'\n') ? 2 : 1);
        end = lineEnd(start);
        if (!isHeldApart(separator) && packed && used + 1 + (end - start) <= cutLength) {
            pending += QChar(QChar::LineSeparator);
            ++used;
        } else {
            flush();
            cursor.insertBlock(QTextBlockFormat(),
                               isHeldApart(separator) ? standingFor(QString(separator)) : plain);
            used = 0;
        }
    }
    flush();
}

void setText(QTextDocument& document, QStringView text)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockCharFormat(QTextCharFormat());
    insert(cursor, text);
    cursor.endEditBlock();
}

void append(QTextDocument& document, QStringView text)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    const QTextBlock first = cursor.block();
    insert(cursor, text);
    cursor.endEditBlock();
    // Qt has just laid out the last block again, if the append stayed in it.
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block.length() - 1 > cutLength) {
            cutBlock(cursor, block);
        }
    }
}

QString text(const QTextDocument& document, int from, int to, QStringView lineBreak)
{
    QString result;
    result.reserve(std::max(to - from, 0) + document.blockCount() * (lineBreak.size() - 1));
    QTextBlock block = document.findBlock(from);
    // Counted along rather than asked of each block, which costs a search.
    for (int start = block.position(); block.isValid() && start <= to && from < to;
         start += block.length(), block = block.next()) {
        if (start > from) {
            const QVariant mark = block.charFormat().property(standsForProperty);
            result += mark.isValid() ? QStringView(mark.toString()) : lineBreak;
        }
        const QString shown = block.text();
        const int begin = std::max(from - start, 0);
        const int end = std::min(to - start, static_cast<int>(shown.size()));
        for (const QStringView line :
             QStringView(shown).mid(begin, std::max(end - begin, 0)).split(QChar::LineSeparator)) {
            result += line;
            result += lineBreak;
        }
        result.chop(lineBreak.size());
    }
    return result;
}

} // namespace CutDocument
