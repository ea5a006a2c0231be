// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// A failed check is a finding: libFuzzer keeps the input that caused it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace FuzzSupport {

// The marks of a record text, worked out the plain way: find the first guess
// letter, then the comment label from there, then look at every step-th
// character from two past the letter up to the label. The program's
// extractMarks does the same in one pass and must agree.
inline QString referenceMarks(const QString& text, int step)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'o' || text.at(i) == u'x') {
            start = i;
            break;
        }
    }
    if (start < 0) {
        return {};
    }
    const qsizetype end = text.indexOf(QStringLiteral("コメント"), start);
    if (end < 0) {
        return {};
    }
    QString marks;
    for (qsizetype at = start + 2; at <= end; at += step) {
        const QChar c = text.at(at);
        if (c == QChar(0x25CB) || c == QChar(0x00D7)) {
            marks += c;
        }
    }
    return marks;
}

} // namespace FuzzSupport
