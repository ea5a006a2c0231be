// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The experimenter lines after a record file's summary line, taken apart by
// their print zones: every item but the last is padded with spaces to the
// next multiple of the zone width in code page 932 bytes since the last line
// feed. Name, birth date and date stand as typed or pasted, spaces, line
// breaks and even labels included, so no pattern alone tells the items
// apart; an item is taken to start where a zone starts after a space: the
// shortest name first, the time, the last item, after the last "日" that
// precedes such a start before the line's "時" and CR LF (an empty time
// included), and the date at the latest such start before that "日", so that
// the padding stays out of the date and a birth date keeps its spaces.
struct ExperimenterLine
{
    QString name;
    QString birthDate;
    QString date;
};

// The lines that make up `text` from its start; reading stops at the first
// text that is no such line.
QList<ExperimenterLine> readExperimenterLines(QStringView text);
