// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TemporaryNames.h"

#include <QRandomGenerator>

namespace TemporaryNames {

namespace {

constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

QByteArray forName(const QByteArray& name)
{
    QByteArray temporary = '.' + name + marker;
    for (int i = 0; i < randomLength; ++i) {
        temporary += letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    }
    return temporary;
}

QString forName(const QString& name)
{
    // Only the added characters are ASCII; the name stays as it is.
    return QLatin1Char('.') + name + QString::fromLatin1(forName(QByteArray()).mid(1));
}

bool isTemporary(const QByteArray& name)
{
    // The dot, at least one character of the name, the marker, the letters.
    const qsizetype markerLength = qsizetype(sizeof(marker) - 1);
    if (name.size() < 2 + markerLength + randomLength || !name.startsWith('.')) {
        return false;
    }
    const qsizetype random = name.size() - randomLength;
    for (qsizetype i = random; i < name.size(); ++i) {
        if (!isLetter(name.at(i))) {
            return false;
        }
    }
    return name.mid(random - markerLength, markerLength) == marker;
}

bool isTemporary(const QString& name)
{
    // Only the dot and the ASCII end are looked at; the name between them
    // may be anything.
    const qsizetype tailLength = qsizetype(sizeof(marker) - 1) + randomLength;
    if (name.size() < tailLength + 2 || !name.startsWith(QLatin1Char('.'))) {
        return false;
    }
    const QString tail = name.right(tailLength);
    for (const QChar c : tail) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return isTemporary(QByteArray(".x") + tail.toLatin1());
}

} // namespace TemporaryNames
