// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ExperimenterLines.h"

#include "RecordFormat.h"

#include <algorithm>
#include <optional>

namespace {

using RecordFormat::dateSuffix;
using RecordFormat::timeSuffix;

// Print columns of a character of decoded code page 932: one byte for ASCII
// and half-width katakana, two for the rest. A byte that was no code page
// 932 is taken for one.
int columnsOf(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F) || u == 0xFFFD ? 1 : 2;
}

// Walks a line forward, keeping the print column of the current position.
class Cursor
{
public:
    Cursor(QStringView text, qsizetype at) : m_text(text), m_at(at) {}

    qsizetype at() const { return m_at; }
    bool atEnd() const { return m_at >= m_text.size(); }
    void step()
    {
        m_column = m_text[m_at] == u'\n' ? 0 : m_column + columnsOf(m_text[m_at]);
        ++m_at;
    }
    // Whether an item may start here: a zone boundary after a space.
    bool atZoneStart() const
    {
        return m_at > 0 && m_text[m_at - 1] == u' ' && m_column % RecordFormat::printZoneWidth == 0;
    }

private:
    QStringView m_text;
    qsizetype m_at;
    int m_column = 0;
};

qsizetype skipBackOverSpaces(QStringView text, qsizetype at)
{
    while (at > 0 && text[at - 1] == u' ') {
        --at;
    }
    return at;
}

struct Reading
{
    ExperimenterLine line;
    qsizetype end = 0;
};

std::optional<Reading> readLine(QStringView text, qsizetype start)
{
    const QString& nameLabel = RecordFormat::nameLabel();
    const QString& birthLabel = RecordFormat::birthDateLabel();
    if (!text.mid(start).startsWith(nameLabel)) {
        return std::nullopt;
    }
    Cursor cursor(text, start);
    while (!cursor.atEnd() && cursor.at() < start + nameLabel.size()) {
        cursor.step();
    }
    while (!cursor.atEnd() &&
           !(cursor.atZoneStart() && text.mid(cursor.at()).startsWith(birthLabel))) {
        cursor.step();
    }
    if (cursor.atEnd()) {
        return std::nullopt;
    }
    Reading reading;
    const qsizetype nameStart = start + nameLabel.size();
    reading.line.name =
        text.mid(nameStart, std::max(nameStart, skipBackOverSpaces(text, cursor.at())) - nameStart)
            .toString();
    const qsizetype birthStart = cursor.at() + birthLabel.size();
    while (cursor.at() < birthStart) {
        cursor.step();
    }

    // The time starts at the latest zone start after "日" and its padding,
    // with no line break since; the date at the latest zone start before
    // that "日", so that a birth date typed with spaces ("S63 4 1") stays
    // whole and the writer's padding stays out of the date.
    qsizetype dateStart = -1;
    qsizetype timeStart = -1;
    qsizetype dateLast = -1; // the "日" before timeStart
    qsizetype lastNonSpace = birthStart - 1;
    qsizetype lastZoneStart = -1;
    qsizetype zoneOfLastNonSpace = -1; // the latest zone start up to lastNonSpace
    for (; !cursor.atEnd(); cursor.step()) {
        const qsizetype at = cursor.at();
        const QChar c = text[at];
        if (c == u'\n') {
            timeStart = -1;
        }
        // Before the time's end is looked for: an empty time puts "時"
        // right at its zone start.
        if (cursor.atZoneStart()) {
            if (lastNonSpace >= birthStart && text[lastNonSpace] == dateSuffix) {
                timeStart = at;
                dateLast = lastNonSpace;
                dateStart = zoneOfLastNonSpace;
            }
            lastZoneStart = at;
        }
        if (c == timeSuffix && timeStart >= 0 && dateStart >= 0 && dateStart <= dateLast) {
            const bool lineEnds = text.mid(at + 1).startsWith(u"\r\n");
            if (lineEnds || at + 1 == text.size()) {
                reading.line.birthDate =
                    text.mid(birthStart,
                             std::max(birthStart, skipBackOverSpaces(text, dateStart)) - birthStart)
                        .toString();
                reading.line.date = text.mid(dateStart, dateLast - dateStart).toString();
                reading.end = lineEnds ? at + 3 : at + 1;
                return reading;
            }
        }
        if (c != u' ') {
            lastNonSpace = at;
            zoneOfLastNonSpace = lastZoneStart;
        }
    }
    return std::nullopt;
}

} // namespace

QList<ExperimenterLine> readExperimenterLines(QStringView text)
{
    QList<ExperimenterLine> lines;
    qsizetype at = 0;
    while (at < text.size()) {
        const std::optional<Reading> reading = readLine(text, at);
        if (!reading) {
            break;
        }
        lines.append(reading->line);
        at = reading->end;
    }
    return lines;
}
