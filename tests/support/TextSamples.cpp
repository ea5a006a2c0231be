// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TextSamples.h"

namespace TextSamples {

QString triplets(int count)
{
    static const QString kinds[] = {QStringLiteral("oo○"), QStringLiteral("xo×"),
                                    QStringLiteral("xx○"), QStringLiteral("ox×")};
    QString text;
    text.reserve(3 * count);
    for (int i = 0; i < count; ++i) {
        // Mixes the kinds without a plain cycle: i from 0 to 5 picks 0, 3, 2, 2, 1, 0.
        text += kinds[(i * 7 + i / 3) % 4];
    }
    return text;
}

QString withLineBreaks(QString text, const QString& lineBreak)
{
    // CR LF goes first, or it would become two breaks. lineBreak goes in last, so a CR it holds is
    // not replaced.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), lineBreak);
    return text;
}

} // namespace TextSamples
