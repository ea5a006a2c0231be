// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// What the program writes, read back: a summary line of honest trials and
// one or two experimenter lines of any boxes' texts, through code page 932
// as a file holds them. Wherever the boxes' texts leave the record one
// reading, esp-records must give back every count and every item as typed.
//
// Input: a byte of trial count, a byte per trial (bit 0 the guess, bit 1
// the target), then NUL-separated code page 932 texts: the comment, and
// name, birth date, date and time of each experimenter line.
#include "Cp932.h"
#include "ExperimenterLines.h"
#include "FileRows.h"
#include "FuzzSupport.h"
#include "RecordFormat.h"

#include <QByteArrayView>
#include <QList>

#include <cstdint>

namespace {

constexpr int mostTrials = 40;
constexpr int mostLines = 2;

// Columns as the reader counts them, which it must be able to for the text
// to have one reading: the writer counts code page 932 bytes.
bool readerCountsAsWriter(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const int reader = u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F) ? 1 : 2;
        if (RecordFormat::printColumns(QString(c)) != reader) {
            return false;
        }
    }
    return true;
}

// The boxes' texts whose reading is one: line breaks move the zones and end
// lines, padding merges into trailing spaces, a label or a second "コメント"
// starts an item; the date and the time hold no space, and the time no
// "日", so that no zone start inside them looks like the start of an item.
bool unambiguous(const RecordFormat::Experimenter& line)
{
    for (const QString& box : {line.name, line.birthDate, line.date, line.time}) {
        if (box.contains(u'\r') || box.contains(u'\n') ||
            box.contains(QStringLiteral("コメント")) || !readerCountsAsWriter(box)) {
            return false;
        }
    }
    return !line.name.endsWith(u' ') && !line.birthDate.endsWith(u' ') &&
           !line.name.contains(RecordFormat::birthDateLabel()) && !line.date.contains(u' ') &&
           !line.time.contains(u' ') && !line.time.contains(RecordFormat::dateSuffix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const int trials = static_cast<uint8_t>(bytes[0]) % (mostTrials + 1);
    if (bytes.size() < 1 + trials) {
        return 0;
    }
    RecordFormat::Summary summary;
    int hits = 0;
    for (int i = 0; i < trials; ++i) {
        const auto bits = static_cast<uint8_t>(bytes[1 + i]);
        const QChar guess = (bits & 1) != 0 ? u'o' : u'x';
        const QChar target = (bits & 2) != 0 ? u'o' : u'x';
        const bool hit = guess == target;
        hits += hit ? 1 : 0;
        summary.record += QString(guess) + target + (hit ? u'○' : u'×');
    }
    summary.trials = QString::number(trials);
    summary.hits = QString::number(hits);
    summary.chanceProbability = QStringLiteral("12.345%");
    summary.espDegree = QStringLiteral("8.10");

    QStringList texts;
    for (const QByteArrayView part : bytes.sliced(1 + trials).toByteArray().split('\0')) {
        const std::optional<QString> text = Cp932::decode(part);
        if (!text || Cp932::decode(Cp932::encode(*text).bytes) != *text) {
            return 0;
        }
        texts.append(*text);
    }
    summary.comment = texts.value(0);
    // The summary line ends at the first quotation mark and CR LF that an
    // experimenter line follows; marks are looked for up to a "コメント".
    if (summary.comment.contains(QStringLiteral("\"\r\n")) ||
        (trials == 0 && summary.comment.contains(QStringLiteral("コメント")))) {
        return 0;
    }
    QList<RecordFormat::Experimenter> lines;
    for (qsizetype at = 1; lines.size() < mostLines && (lines.isEmpty() || at < texts.size());
         at += 4) {
        const RecordFormat::Experimenter line{texts.value(at), texts.value(at + 1),
                                              texts.value(at + 2), texts.value(at + 3)};
        if (!unambiguous(line)) {
            return 0;
        }
        lines.append(line);
    }

    QString written = RecordFormat::summaryLine(summary);
    const qsizetype summaryEnd = written.size();
    for (const RecordFormat::Experimenter& line : lines) {
        written += RecordFormat::experimenterLine(line);
    }
    const Cp932::Encoded encoded = Cp932::encode(written);
    FUZZ_CHECK(encoded.ok && encoded.unmappable.isEmpty());
    const std::optional<QString> text = Cp932::decode(encoded.bytes);
    FUZZ_CHECK(text && *text == written);

    const FileRow row = rowOfText(QStringLiteral("a.txt"), *text);
    FUZZ_CHECK(row.ok());
    FUZZ_CHECK(row.storedTrials == trials && row.storedHits == hits);
    FUZZ_CHECK(row.trials == trials && row.hits == hits && !row.marksDisagree);
    FUZZ_CHECK(row.comment == summary.comment);
    FUZZ_CHECK(row.storedProbability == summary.chanceProbability);

    const QList<ExperimenterLine> read = readExperimenterLines(QStringView(*text).mid(summaryEnd));
    FUZZ_CHECK(read.size() == lines.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        FUZZ_CHECK(read[i].name == lines[i].name);
        FUZZ_CHECK(read[i].birthDate == lines[i].birthDate);
        FUZZ_CHECK(read[i].date == lines[i].date);
    }
    return 0;
}
