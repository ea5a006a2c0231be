// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "MessageText.h"

#include <QDir>
#include <QStringView>

namespace MessageText {

bool isHidden(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Separator_Space:
        return codePoint != U' ' && codePoint != U'\u3000';
    default:
        break;
    }
    return (codePoint >= 0xFE00 && codePoint <= 0xFE0F) ||
           (codePoint >= 0xE0100 && codePoint <= 0xE01EF) || codePoint == 0x034F ||
           (codePoint >= 0x180B && codePoint <= 0x180F) || codePoint == 0x115F ||
           codePoint == 0x1160 || codePoint == 0x3164 || codePoint == 0xFFA0;
}

QString character(char32_t codePoint)
{
    if (isHidden(codePoint)) {
        return QStringLiteral("U+%1").arg(QString::number(quint32(codePoint), 16).toUpper(), 4,
                                          QLatin1Char('0'));
    }
    return QString::fromUcs4(&codePoint, 1);
}

QString path(const QString& path)
{
    // Only the characters that are shown are looked at: a pasted name can be
    // a million characters long. Twice the length in code units, and one
    // more character, tell whether there are more than longestPath.
    const QString native = QDir::toNativeSeparators(path);
    const QList<uint> head = QStringView(native).left(longestPath * 2 + 2).toUcs4();
    QList<uint> shown = head;
    QList<uint> tail;
    if (head.size() > longestPath) {
        const qsizetype half = longestPath / 2;
        shown = head.mid(0, half);
        tail = QStringView(native).right(longestPath).toUcs4();
        tail = tail.mid(tail.size() - (longestPath - half - 1));
    }
    QString text;
    for (const uint codePoint : std::as_const(shown)) {
        text += character(codePoint);
    }
    if (!tail.isEmpty()) {
        text += QChar(0x2026);
        for (const uint codePoint : std::as_const(tail)) {
            text += character(codePoint);
        }
    }
    return text;
}

} // namespace MessageText
