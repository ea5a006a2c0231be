// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "MarkExtraction.h"

#include "Marks.h"

#include <algorithm>

namespace MarkExtraction {

namespace {

const QString commentLabel = QStringLiteral("コメント");

// Calls take(position) for each mark from the guess letter on; false where
// no label follows, and the marks taken then count for nothing.
template <typename Take> bool forEachMark(const QString& text, int step, Take take)
{
    const qsizetype size = text.size();
    const QChar* chars = text.constData();

    qsizetype start = 0;
    while (start < size && chars[start] != u'o' && chars[start] != u'x') {
        ++start;
    }

    // One pass from the guess letter: the marks are collected on the way to
    // the label and count only once the label has been found.
    const QStringView label(commentLabel);
    qsizetype nextLooked = start + 2;
    for (qsizetype at = start; at < size; ++at) {
        if (chars[at] == label.front() && QStringView(text).sliced(at).startsWith(label)) {
            return true;
        }
        if (at == nextLooked) {
            if (chars[at] == Marks::hit || chars[at] == Marks::miss) {
                take(at);
            }
            nextLooked += std::max(step, 1);
        }
    }
    return false;
}

} // namespace

QString extractMarks(const QString& text, int step)
{
    Q_ASSERT(step >= 1);
    QString marks;
    if (!forEachMark(text, step, [&](qsizetype at) { marks.append(text[at]); })) {
        return QString();
    }
    return marks;
}

QList<qsizetype> markPositions(const QString& text)
{
    QList<qsizetype> positions;
    if (!forEachMark(text, 3, [&](qsizetype at) { positions.append(at); })) {
        return {};
    }
    return positions;
}

} // namespace MarkExtraction
