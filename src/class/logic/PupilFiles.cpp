// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PupilFiles.h"

#include <QRegularExpression>

namespace PupilFiles {

namespace {

// Characters, not bytes: a Japanese name stays well inside the 255 bytes
// of a name on every file system, the number and ".txt" added.
constexpr int longestName = 60;

bool unfit(QChar c)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    return reserved.contains(c) || c.category() == QChar::Other_Control ||
           c.category() == QChar::Other_Format;
}

} // namespace

QString fileName(int number, const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name.trimmed()) {
        safe.append(unfit(c) ? QLatin1Char('_') : c);
    }
    safe.truncate(longestName);
    if (!safe.isEmpty() && safe.back().isHighSurrogate()) {
        safe.chop(1);
    }
    // Windows drops them from a name, so that two names would be one file.
    while (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' '))) {
        safe.chop(1);
    }
    // The number in front: no name of a device (CON, NUL, COM1) is left.
    const QString stem = QString::number(number);
    return (safe.isEmpty() ? stem : stem + QLatin1Char('_') + safe) + QStringLiteral(".txt");
}

int nextFreeNumber(const QStringList& fileNames)
{
    static const QRegularExpression numbered(QStringLiteral("^(\\d{1,9})_"));
    int highest = 0;
    for (const QString& name : fileNames) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch()) {
            highest = std::max(highest, match.captured(1).toInt());
        }
    }
    return highest + 1;
}

} // namespace PupilFiles
