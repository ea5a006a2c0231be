// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DateTimeText.h"

#include <QLocale>

namespace DateTimeText {

QString dateAndTime(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    const QLocale c = QLocale::c();
    return c.toString(local.date(), japaneseShortDate) + QLatin1Char(' ') +
           c.toString(local.time(), japaneseLongTime);
}

QString withoutTimeZone(const QString& format)
{
    const QChar quote = QLatin1Char('\'');
    const QChar zone = QLatin1Char('t');
    QString result;
    bool quoted = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == zone && !quoted) {
            // Take the field together with the spaces on one side of it, so
            // that "HH:mm:ss t" and "t HH:mm:ss" both lose it cleanly.
            const qsizetype kept = result.size();
            while (!result.isEmpty() && result.back().isSpace()) {
                result.chop(1);
            }
            while (i < format.size() && format.at(i) == zone) {
                ++i;
            }
            if (result.size() == kept) {
                while (i < format.size() && format.at(i).isSpace()) {
                    ++i;
                }
            }
            continue;
        }
        if (c == quote) {
            quoted = !quoted;
        }
        result += c;
        ++i;
    }
    return result.trimmed();
}

} // namespace DateTimeText
