// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DisplayWidth.h"

#include <QChar>
#include <QList>
#include <QStringView>

#include <algorithm>
#include <iterator>

namespace {

// Both ends are inclusive. The table must stay sorted and free of overlaps, because isWide
// searches it by halving.
struct Range
{
    char32_t first;
    char32_t last;
};

// Wide (W) and full-width (F) ranges of Unicode's EastAsianWidth.txt,
// merged where no narrow character lies between.
constexpr Range wideRanges[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x3FFFD},
};

bool isWide(char32_t c)
{
    // Finds the first range that starts beyond c, so only the one before it can hold c. For 0x3042
    // that is {0x3400, 0x4DBF}, and the range before, {0x3041, 0x33FF}, holds it.
    const auto* found =
        std::upper_bound(std::begin(wideRanges), std::end(wideRanges), c,
                         [](char32_t value, const Range& range) { return value < range.first; });
    // Below 0x1100 there is no range before, and std::prev would leave the array.
    return found != std::begin(wideRanges) && c <= std::prev(found)->last;
}

} // namespace

int displayWidth(char32_t c)
{
    // The category is tested before the table because some marks lie inside wide ranges: U+3099 is
    // within 0x3041 to 0x33FF but takes no column.
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
        return 0;
    default:
        return isWide(c) ? 2 : 1;
    }
}

int displayWidth(const QString& text)
{
    int columns = 0;
    // Converting to UCS-4 first makes a surrogate pair one character, counted once.
    for (const char32_t c : QStringView(text).toUcs4()) {
        columns += displayWidth(c);
    }
    return columns;
}

namespace {

const QString ellipsis(QChar(0x2026));

// How many code units of `text`, from its start or its end, make the
// longest run of whole characters at most `columns` wide.
qsizetype fitting(QStringView text, int columns, bool fromEnd)
{
    int used = 0;
    qsizetype taken = 0;
    while (taken < text.size()) {
        qsizetype units = 1;
        const qsizetype at = fromEnd ? text.size() - 1 - taken : taken;
        char32_t c = text[at].unicode();
        // A pair is taken whole from either side, so a cut never splits it. A lone surrogate
        // passes as a single unit.
        if (fromEnd && QChar::isLowSurrogate(c) && at > 0 && text[at - 1].isHighSurrogate()) {
            c = QChar::surrogateToUcs4(text[at - 1], text[at]);
            units = 2;
        } else if (!fromEnd && QChar::isHighSurrogate(c) && at + 1 < text.size() &&
                   text[at + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[at], text[at + 1]);
            units = 2;
        }
        used += displayWidth(c);
        // The character that overflows is not added to `taken`. Walking forward, combining marks
        // after the last fitting character cost nothing and stay with it.
        if (used > columns) {
            break;
        }
        taken += units;
    }
    return taken;
}

} // namespace

QString elidedInMiddle(const QString& text, int columns)
{
    if (displayWidth(text) <= columns) {
        return text;
    }
    // One column is kept for the ellipsis, which isWide counts as narrow.
    const int room = std::max(columns - 1, 0);
    const QString head = text.left(fitting(text, room / 2, false));
    // Columns the head could not fill go to the tail. With 8 columns and wide text, room is 7, the
    // head may use 3 but fits one character (2), and the tail gets 5 and fits two (4): 2 + 1 + 4 =
    // 7.
    const int left = room - displayWidth(head);
    // The tail is cut from what follows the head, so the two cannot overlap.
    const QStringView rest = QStringView(text).mid(head.size());
    return head + ellipsis + rest.right(fitting(rest, left, true));
}

QString elidedAtEnd(const QString& text, int columns)
{
    if (displayWidth(text) <= columns) {
        return text;
    }
    return text.left(fitting(text, std::max(columns - 1, 0), false)) + ellipsis;
}
