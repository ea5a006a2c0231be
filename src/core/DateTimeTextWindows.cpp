// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DateTimeText.h"

#include <QLocale>

// The user's own settings, as Windows' control panel has them: Qt's system
// locale reads them, where the default locale may be one a test pinned.
namespace DateTimeText {

QString shortDate(QDate date)
{
    const QLocale system = QLocale::system();
    return system.toString(date, system.dateFormat(QLocale::ShortFormat));
}

QString longTime(QTime time)
{
    const QLocale system = QLocale::system();
    return system.toString(time, withoutTimeZone(system.timeFormat(QLocale::LongFormat)));
}

} // namespace DateTimeText
