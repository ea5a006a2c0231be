// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DateTimeText.h"

#include <QLocale>

// No system here has a short date or long time of its own that Windows'
// programs would write alike: Japanese Windows' defaults stand in for it.
namespace DateTimeText {

QString shortDate(QDate date)
{
    return QLocale::c().toString(date, japaneseShortDate);
}

QString longTime(QTime time)
{
    return QLocale::c().toString(time, japaneseLongTime);
}

} // namespace DateTimeText
