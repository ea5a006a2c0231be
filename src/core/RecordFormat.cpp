// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFormat.h"

#include "Cp932.h"

namespace RecordFormat {

namespace {

const QString lineEnd = QStringLiteral("\r\n");

// Builds a line item by item, keeping track of the print column.
class ZonedLine
{
public:
    void put(const QString& item)
    {
        m_text += item;
        const qsizetype lastBreak = item.lastIndexOf(QLatin1Char('\n'));
        if (lastBreak >= 0) {
            m_column = printColumns(QStringView(item).mid(lastBreak + 1));
        } else {
            m_column += printColumns(item);
        }
    }

    void padToNextZone()
    {
        const int next = (m_column / printZoneWidth + 1) * printZoneWidth;
        m_text += QString(next - m_column, QLatin1Char(' '));
        m_column = next;
    }

    const QString& text() const { return m_text; }

private:
    QString m_text;
    int m_column = 0;
};

} // namespace

QString summaryLine(const Summary& summary)
{
    return QStringLiteral("\"試行数　") + summary.trials + QStringLiteral(" 的中数　") +
           summary.hits + QStringLiteral(" 偶然で出る率　") + summary.chanceProbability +
           QStringLiteral(" 超能力度　") + summary.espDegree + QStringLiteral(" 記録　") +
           summary.record + QStringLiteral(" コメント　") + summary.comment + QStringLiteral("\"") +
           lineEnd;
}

QString experimenterLine(const Experimenter& experimenter)
{
    ZonedLine line;
    line.put(QStringLiteral("氏名　") + experimenter.name);
    line.padToNextZone();
    line.put(QStringLiteral("生年月日　") + experimenter.birthDate);
    line.padToNextZone();
    line.put(experimenter.date + QStringLiteral("日"));
    line.padToNextZone();
    line.put(experimenter.time + QStringLiteral("時"));
    return line.text() + lineEnd;
}

int printColumns(QStringView text)
{
    return static_cast<int>(Cp932::encode(text).bytes.size());
}

} // namespace RecordFormat
