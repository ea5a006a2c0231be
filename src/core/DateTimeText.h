// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Date and time texts of the experimenter window, in the forms of the
// default locale (the system's unless a test pins another).
namespace DateTimeText {

// The locale's short date form, e.g. "2026/12/20" in Japanese.
QString shortDate(QDate date);

// The locale's long time form without its time-zone field: a time of day
// read off the clock has no zone, and Qt's long forms name one (Japanese
// "H時mm分ss秒 t" gives "9時05分07秒").
QString longTime(QTime time);

// `format` with every time-zone field ("t") and the spaces that set it off
// removed; quoted literal text is kept as it is.
QString withoutTimeZone(const QString& format);

} // namespace DateTimeText
