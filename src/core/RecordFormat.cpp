// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordFormat.h"

#include "Cp932.h"

namespace RecordFormat {

namespace {

// Assembles the two kinds of record line as text, both ended by CR LF. The summary line is a plain
// run of labels and box texts inside double quotation marks. The experimenter line goes through
// ZonedLine, where put() and padToNextZone() alternate and share one running column. That column
// rests on printColumns(), which encodes the text and counts the bytes.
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
            // Text before the break no longer counts: after "1\n23" the column is 2, wherever it
            // stood before.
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

const SummaryLabels& summaryLabels()
{
    static const SummaryLabels labels{
        QStringLiteral("試行数　"),        QStringLiteral(" 的中数　"),
        QStringLiteral(" 偶然で出る率　"), QStringLiteral(" 超能力度　"),
        QStringLiteral(" 記録　"),         QStringLiteral(" コメント　")};
    return labels;
}

const QString& summaryEnd()
{
    static const QString end = QLatin1Char('"') + lineEnd;
    return end;
}

QString summaryLine(const Summary& summary)
{
    const SummaryLabels& label = summaryLabels();
    return QLatin1Char('"') + label.trials + summary.trials + label.hits + summary.hits +
           label.chanceProbability + summary.chanceProbability + label.espDegree +
           summary.espDegree + label.record + summary.record + label.comment + summary.comment +
           summaryEnd();
}

const QString& nameLabel()
{
    static const QString label = QStringLiteral("氏名　");
    return label;
}

const QString& birthDateLabel()
{
    static const QString label = QStringLiteral("生年月日　");
    return label;
}

QString experimenterLine(const Experimenter& experimenter)
{
    ZonedLine line;
    line.put(nameLabel() + experimenter.name);
    line.padToNextZone();
    line.put(birthDateLabel() + experimenter.birthDate);
    line.padToNextZone();
    // The suffix joins the date before the padding, so its two columns count towards the zone.
    line.put(experimenter.date + QChar(dateSuffix));
    line.padToNextZone();
    line.put(experimenter.time + QChar(timeSuffix));
    return line.text() + lineEnd;
}

int printColumns(QStringView text)
{
    return static_cast<int>(Cp932::encode(text).bytes.size());
}

} // namespace RecordFormat
