// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Date and time texts. The experimenter window's boxes, and so the record
// file, take the system's short date and long time forms: on Windows the
// user's own settings; elsewhere the forms Japanese Windows has by default,
// so that a class's records read alike whichever system wrote them (a
// Linux locale's Japanese long time, "H時mm分ss秒", would read "…秒時" once
// the record adds its "時"). Every other date the programs show takes
// Japanese Windows' default forms on every system and in every locale.
namespace DateTimeText {

// Japanese Windows' default short date and long time forms.
inline const QString japaneseShortDate = QStringLiteral("yyyy/MM/dd");
inline const QString japaneseLongTime = QStringLiteral("H:mm:ss");

// The system's short date form, e.g. "2026/12/29".
QString shortDate(QDate date);

// The system's long time form without a time-zone field, e.g. "3:45:39": a
// time of day read off the clock has no zone.
QString longTime(QTime time);

// "2026/12/29 3:45:39" in the local time, in Japanese Windows' default forms
// whatever the system and the locale.
QString dateAndTime(const QDateTime& moment);

// `format` with every time-zone field ("t") and the spaces that set it off
// removed; quoted literal text is kept as it is.
QString withoutTimeZone(const QString& format);

} // namespace DateTimeText
