// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordSummary.h"

#include "RecordFormat.h"

#include <array>

namespace {

// Takes a record text apart in one forward pass. readSummary first checks that the text opens with
// a quotation mark and the trials label, then walks the remaining labels in their fixed order,
// cutting out the text between neighbours as the values. What follows the last label is the
// comment, and endOfLine decides where that stops. A missing label or line end returns early with
// error set and ok still false; only a complete line fills summary and end.
qsizetype endOfLine(const QString& text, qsizetype from)
{
    const QString& lineEnd = RecordFormat::summaryEnd();
    const QString& experimenterLabel = RecordFormat::nameLabel();
    for (qsizetype at = text.indexOf(lineEnd, from); at >= 0; at = text.indexOf(lineEnd, at + 1)) {
        const qsizetype next = at + lineEnd.size();
        // A comment holding the same end sequence is passed over: in `a"` CR LF `b"` CR LF the
        // first match is followed by b, so the second, at the end of the text, is returned.
        if (next == text.size() || QStringView(text).mid(next).startsWith(experimenterLabel)) {
            return at;
        }
    }
    return text.indexOf(lineEnd, from);
}

} // namespace

SummaryReading readSummary(const QString& text)
{
    const RecordFormat::SummaryLabels& label = RecordFormat::summaryLabels();
    const QString firstLabel = QLatin1Char('"') + label.trials;
    const QString& experimenterLabel = RecordFormat::nameLabel();
    SummaryReading reading;
    if (text.isEmpty()) {
        reading.error = QStringLiteral("ファイルが空です（要約の行がありません）。");
        return reading;
    }
    if (!text.startsWith(firstLabel)) {
        // "次" appends to a file that "記録する" never wrote when the name
        // was typed only after saving.
        reading.error =
            text.startsWith(experimenterLabel)
                ? QStringLiteral("要約の行がありません（実験者の行だけです）。")
                : QStringLiteral("記録ファイルではありません（先頭が「%1」ではありません）。")
                      .arg(firstLabel);
        return reading;
    }
    const std::array<QString, 5> labels = {label.hits, label.chanceProbability, label.espDegree,
                                           label.record, label.comment};
    std::array<QString, 5> values;
    qsizetype at = firstLabel.size();
    // labels[i] closes values[i] and opens the next one, so values[0] is the trials text although
    // labels[0] is the hits label. Two adjoining labels give an empty value, which is accepted.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const qsizetype found = text.indexOf(labels[i], at);
        if (found < 0) {
            reading.error = QStringLiteral("要約の行が途中で切れています（「%1」がありません）。")
                                .arg(labels[i].trimmed());
            return reading;
        }
        values[i] = text.mid(at, found - at);
        at = found + labels[i].size();
    }
    const qsizetype end = endOfLine(text, at);
    if (end < 0) {
        reading.error =
            QStringLiteral("要約の行が途中で切れています（終わりの「\"」と改行がありません）。");
        return reading;
    }
    reading.ok = true;
    reading.summary = {values[0], values[1], values[2],
                       values[3], values[4], text.mid(at, end - at)};
    reading.end = end + RecordFormat::summaryEnd().size();
    return reading;
}
