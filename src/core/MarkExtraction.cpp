// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "MarkExtraction.h"

#include "Marks.h"

#include <algorithm>

namespace MarkExtraction {

namespace {

const QString commentLabel = QStringLiteral("コメント");

} // namespace

QString extractMarks(const QString& text, int step)
{
    Q_ASSERT(step >= 1);
    const qsizetype size = text.size();
    const QChar* chars = text.constData();

    qsizetype start = 0;
    while (start < size && chars[start] != u'o' && chars[start] != u'x') {
        ++start;
    }

    // One pass from the guess letter: the marks are collected on the way to
    // the label and count only once the label has been found.
    QString marks;
    const QStringView label(commentLabel);
    qsizetype nextLooked = start + 2;
    for (qsizetype at = start; at < size; ++at) {
        if (chars[at] == label.front() && QStringView(text).sliced(at).startsWith(label)) {
            return marks;
        }
        if (at == nextLooked) {
            if (chars[at] == Marks::hit || chars[at] == Marks::miss) {
                marks.append(chars[at]);
            }
            nextLooked += std::max(step, 1);
        }
    }
    return QString();
}

} // namespace MarkExtraction
