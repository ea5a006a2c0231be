// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryFile.h"

#include "Marks.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <array>

namespace RecoveryFile {

namespace {

// Turns a run's unsaved trials into journal bytes and back. `header()` writes the first record
// with every field, `change()` a later one with only what differs, and `carry()` then moves the
// caller's kept copy on to the state the journal now describes. `replay()` goes the other way: it
// lays the records over one another in file order through `apply()`, then has `checked()` refuse
// impossible results and note doubtful ones. The functions share no mutable state, so the caller
// must pass `change()` exactly the state the journal already holds, or the replayed trials drift
// from the real ones.
const QLatin1String formatKey("format");
// `header()` writes this one; `documentFormat` is only ever read. Both are compared in full, so
// altering either makes files already on disk unreadable.
const QLatin1String journalFormat("esp-experiment unsaved trials 2");
const QLatin1String documentFormat("esp-experiment unsaved trials 1");

// Written by `header()` and `change()` and looked up by `apply()`, for the one-document form as
// well: a renamed key cuts off existing files.
const QLatin1String trialsKey("trials");
const QLatin1String hitsKey("hits");
const QLatin1String probabilityKey("chanceProbability");
const QLatin1String degreeKey("espDegree");
const QLatin1String recordKey("record");
// Stands only in records from `change()`, in place of `recordKey`; `apply()` refuses it in a first
// record.
const QLatin1String recordAddedKey("recordAdded");
const QLatin1String commentKey("comment");
const QLatin1String typedNameKey("typedName");
const QLatin1String recordPathKey("recordPath");
const QLatin1String trialCountKey("trialCount");
const QLatin1String unsavedCountKey("unsavedCount");
const QLatin1String lastChangeKey("lastChange");
const QLatin1String experimenterKey("experimenter");

// Null stands for no experimenter, so a later record can also say that one has gone, which a
// missing key could not: there it means unchanged.
QJsonValue experimenterValue(const std::optional<RecordFormat::Experimenter>& experimenter)
{
    if (!experimenter) {
        return QJsonValue::Null;
    }
    return QJsonObject{
        {QLatin1String("name"), experimenter->name},
        {QLatin1String("birthDate"), experimenter->birthDate},
        {QLatin1String("date"), experimenter->date},
        {QLatin1String("time"), experimenter->time},
    };
}

QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray line(const QJsonObject& record)
{
    // Compact output has no raw line feed, since JSON escapes those inside strings. The one added
    // here is therefore the only one in the record, and `replay()` can split on it.
    return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

// Fails on a missing key as on a wrong type, since an absent value is undefined and no string.
// `into` keeps its value then.
bool readString(const QJsonObject& object, QLatin1String key, QString& into)
{
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        return false;
    }
    into = value.toString();
    return true;
}

bool readCount(const QJsonObject& object, QLatin1String key, int& into)
{
    const QJsonValue value = object.value(key);
    // The default of -1 falls to the range test below if the value is no number. That test stands
    // before the cast because converting a double outside int's range is undefined. The round trip
    // then rejects fractions: 2.5 becomes 2, which differs.
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > 2147483647.0 ||
        number != static_cast<double>(static_cast<int>(number))) {
        return false;
    }
    into = static_cast<int>(number);
    return true;
}

// The fields in `record` over those of `trials`; with `all`, every field
// must be there. False where one is of the wrong kind or missing.
bool apply(const QJsonObject& record, RecoveredTrials& trials, bool all)
{
    struct Text
    {
        QLatin1String key;
        QString* into;
    };
    const std::array<Text, 8> texts{{
        {trialsKey, &trials.summary.trials},
        {hitsKey, &trials.summary.hits},
        {probabilityKey, &trials.summary.chanceProbability},
        {degreeKey, &trials.summary.espDegree},
        {recordKey, &trials.summary.record},
        {commentKey, &trials.summary.comment},
        {typedNameKey, &trials.typedName},
        {recordPathKey, &trials.recordPath},
    }};
    for (const Text& text : texts) {
        // In a later record an absent key leaves the text of the records before it; a present one
        // must still be a string.
        if ((all || record.contains(text.key)) && !readString(record, text.key, *text.into)) {
            return false;
        }
    }
    // Comes after the loop above, so added text goes behind the running record as it stands by
    // then. A first record has nothing to add to, hence the refusal with `all`.
    if (record.contains(recordAddedKey)) {
        QString added;
        if (all || !readString(record, recordAddedKey, added)) {
            return false;
        }
        trials.summary.record += added;
    }
    for (const auto& [key, into] :
         {std::pair{trialCountKey, &trials.trials}, std::pair{unsavedCountKey, &trials.unsaved}}) {
        if ((all || record.contains(key)) && !readCount(record, key, *into)) {
            return false;
        }
    }
    if (all || record.contains(lastChangeKey)) {
        QString time;
        if (!readString(record, lastChangeKey, time)) {
            return false;
        }
        // Text that is no ISO time yields an invalid QDateTime rather than an error, so it has to
        // be tested.
        trials.lastChange = QDateTime::fromString(time, Qt::ISODateWithMs);
        if (!trials.lastChange.isValid()) {
            return false;
        }
    }
    if (all || record.contains(experimenterKey)) {
        const QJsonValue value = record.value(experimenterKey);
        if (value.isNull()) {
            trials.experimenter.reset();
        } else if (value.isObject()) {
            const QJsonObject fields = value.toObject();
            // Filled apart and assigned only once all four texts are read, so an experimenter is
            // never half replaced.
            RecordFormat::Experimenter experimenter;
            if (!readString(fields, QLatin1String("name"), experimenter.name) ||
                !readString(fields, QLatin1String("birthDate"), experimenter.birthDate) ||
                !readString(fields, QLatin1String("date"), experimenter.date) ||
                !readString(fields, QLatin1String("time"), experimenter.time)) {
                return false;
            }
            trials.experimenter = experimenter;
        } else if (all || !value.isUndefined()) {
            return false;
        }
    }
    return true;
}

bool isLineBreak(QChar c)
{
    // Besides the ASCII breaks these are the Unicode ones: next line, line separator and paragraph
    // separator.
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) ||
           c == QChar(0x2028) || c == QChar(0x2029);
}

bool holdsLineBreak(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isLineBreak);
}

bool isCount(const QString& text)
{
    // ASCII digits only. Ten of them at most always fit the 64 bits `doubtAbout()` compares in,
    // though not an int: 9999999999 passes.
    return !text.isEmpty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isPlainFilePath(const QString& path)
{
    if (path.isEmpty()) {
        return true; // no name was typed
    }
    const bool control = std::any_of(path.begin(), path.end(), [](QChar c) {
        // U+2028 and U+2029 belong to the separator categories, not to the control characters, so
        // the category test alone would let them through.
        return c.category() == QChar::Other_Control || isLineBreak(c);
    });
    return !control && QDir::isAbsolutePath(path);
}

// What the program's own counting never leaves, damaged or planted.
bool plausible(const RecoveredTrials& trials)
{
    // `readCount()` has already ruled out negative counts. Path and typed name must both be empty
    // or both be filled.
    return trials.trials > 0 && trials.unsaved <= trials.trials &&
           trials.recordPath.isEmpty() == trials.typedName.isEmpty() &&
           isPlainFilePath(trials.recordPath);
}

// What answers alone never leave in the boxes, though the user may have typed
// it there: the reason to look before saving, or empty.
QString doubtAbout(const RecoveredTrials& trials)
{
    const RecordFormat::Summary& summary = trials.summary;
    // An empty box is a count the user cleared.
    for (const QString* count : {&summary.trials, &summary.hits}) {
        if (!count->isEmpty() && !isCount(*count)) {
            return QStringLiteral("試行数か合計当たり数が数字ではありません。");
        }
    }
    // Compared as numbers, since as text "9" would come after "10". An empty box fails `isCount()`
    // and skips the comparison.
    if (isCount(summary.trials) && isCount(summary.hits) &&
        summary.hits.toLongLong() > summary.trials.toLongLong()) {
        return QStringLiteral("合計当たり数が試行数より多くなっています。");
    }
    const bool onlyMarks = std::all_of(summary.record.begin(), summary.record.end(), [](QChar c) {
        return c == Marks::circleLetter.front() || c == Marks::crossLetter.front() ||
               c == Marks::hit || c == Marks::miss;
    });
    if (!onlyMarks) {
        return QStringLiteral("試行の記録に、o、x、○、× のほかの文字があります。");
    }
    // The running record is left out because the test above already refuses line breaks in it, and
    // the comment because it may hold them.
    QList<const QString*> oneLine{&summary.trials, &summary.hits, &summary.chanceProbability,
                                  &summary.espDegree, &trials.typedName};
    if (trials.experimenter) {
        oneLine << &trials.experimenter->name << &trials.experimenter->birthDate
                << &trials.experimenter->date << &trials.experimenter->time;
    }
    if (std::any_of(oneLine.begin(), oneLine.end(),
                    [](const QString* text) { return holdsLineBreak(*text); })) {
        return QStringLiteral("コメントのほかの欄に改行があります。");
    }
    return {};
}

// Both file forms end here. Implausible trials are lost altogether, while doubtful ones come back
// with the reason set.
std::optional<RecoveredTrials> checked(std::optional<RecoveredTrials> trials)
{
    if (!trials || !plausible(*trials)) {
        return std::nullopt;
    }
    trials->doubt = doubtAbout(*trials);
    return trials;
}

// Flattens the nested "summary" object into the top level, so that `apply()` can read the document
// like a journal's first record. Where "summary" is missing, its texts are too, and `apply()`
// fails.
std::optional<RecoveredTrials> fromDocument(const QJsonObject& root)
{
    RecoveredTrials trials;
    QJsonObject fields = root.value(QLatin1String("summary")).toObject();
    for (const QString& key : root.keys()) {
        if (key != QLatin1String("summary") && key != formatKey) {
            fields.insert(key, root.value(key));
        }
    }
    // `apply()` demands every key here, so an absent experimenter is spelled out as null.
    if (!fields.contains(experimenterKey)) {
        fields.insert(experimenterKey, QJsonValue::Null);
    }
    if (!apply(fields, trials, true)) {
        return std::nullopt;
    }
    return trials;
}

} // namespace

QByteArray header(const RecoveredTrials& trials)
{
    return line(QJsonObject{
        {formatKey, journalFormat},
        {trialsKey, trials.summary.trials},
        {hitsKey, trials.summary.hits},
        {probabilityKey, trials.summary.chanceProbability},
        {degreeKey, trials.summary.espDegree},
        {recordKey, trials.summary.record},
        {commentKey, trials.summary.comment},
        {typedNameKey, trials.typedName},
        {recordPathKey, trials.recordPath},
        {trialCountKey, trials.trials},
        {unsavedCountKey, trials.unsaved},
        {lastChangeKey, timeText(trials.lastChange)},
        {experimenterKey, experimenterValue(trials.experimenter)},
    });
}

QByteArray change(const RecoveredTrials& before, const RecoveredTrials& now)
{
    QJsonObject record;
    const auto text = [&record](QLatin1String key, const QString& was, const QString& is) {
        if (was != is) {
            record.insert(key, is);
        }
    };
    const RecordFormat::Summary& was = before.summary;
    const RecordFormat::Summary& is = now.summary;
    text(trialsKey, was.trials, is.trials);
    text(hitsKey, was.hits, is.hits);
    text(probabilityKey, was.chanceProbability, is.chanceProbability);
    text(degreeKey, was.espDegree, is.espDegree);
    // From "ox" to "oxo" only "o" is written, as `recordAddedKey`. From "ox" to "o", or to "xx",
    // the whole text goes out under `recordKey`. An equal text writes neither.
    if (is.record.size() >= was.record.size() && is.record.startsWith(was.record)) {
        if (is.record.size() > was.record.size()) {
            record.insert(recordAddedKey, is.record.mid(was.record.size()));
        }
    } else {
        record.insert(recordKey, is.record);
    }
    text(commentKey, was.comment, is.comment);
    text(typedNameKey, before.typedName, now.typedName);
    text(recordPathKey, before.recordPath, now.recordPath);
    if (before.trials != now.trials) {
        record.insert(trialCountKey, now.trials);
    }
    if (before.unsaved != now.unsaved) {
        record.insert(unsavedCountKey, now.unsaved);
    }
    // Compared and written as a whole: one altered field sends all four, which `apply()` requires.
    const QJsonValue wasExperimenter = experimenterValue(before.experimenter);
    const QJsonValue isExperimenter = experimenterValue(now.experimenter);
    if (wasExperimenter != isExperimenter) {
        record.insert(experimenterKey, isExperimenter);
    }
    // A newer time alone still makes a record. Otherwise each record carries its time, so the
    // replayed `lastChange` is that of the last one read.
    if (record.isEmpty() && before.lastChange == now.lastChange) {
        return {};
    }
    record.insert(lastChangeKey, timeText(now.lastChange));
    return line(record);
}

void carry(RecoveredTrials& kept, const RecoveredTrials& now)
{
    // Moved out first, so that the assignment of `now` below cannot replace the buffer this text
    // has been growing in.
    QString record = std::move(kept.summary.record);
    if (now.summary.record.size() >= record.size() && now.summary.record.startsWith(record)) {
        record.append(QStringView(now.summary.record).mid(record.size()));
    } else {
        // Built from the raw characters to force a copy of its own; a plain QString copy would
        // share the buffer with `now`.
        record = QString(now.summary.record.constData(), now.summary.record.size());
    }
    kept = now;
    // Puts the unshared text back over the one that `kept = now` has just made common to both.
    kept.summary.record = std::move(record);
}

std::optional<RecoveredTrials> replay(const QByteArray& bytes)
{
    // Indented JSON breaks the line right after its opening brace, while a compact journal record
    // goes on with a quotation mark, so two bytes tell the forms apart.
    if (bytes.startsWith("{\n")) {
        // The previous version's file: one indented document.
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject() ||
            document.object().value(formatKey).toString() != documentFormat) {
            return std::nullopt;
        }
        return checked(fromDocument(document.object()));
    }
    RecoveredTrials trials;
    qsizetype at = 0;
    bool first = true;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) {
            break; // a last record cut short by a kill or a full disk
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes.mid(at, end - at), &error);
        // True where this line feed is the final byte, so no further record, whole or cut short,
        // follows.
        const bool last = end + 1 == bytes.size();
        at = end + 1;
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            // The last record may have reached the disk only in part before
            // the machine went down; one before it did not.
            if (last && !first) {
                break;
            }
            return std::nullopt;
        }
        const QJsonObject record = document.object();
        if (first) {
            if (record.value(formatKey).toString() != journalFormat) {
                return std::nullopt;
            }
        } else if (record.contains(formatKey)) {
            return std::nullopt;
        }
        // `first` doubles as `all`: the opening record must be complete, later ones may hold any
        // part of the fields.
        if (!apply(record, trials, first)) {
            return std::nullopt;
        }
        first = false;
    }
    // No complete record was read: the bytes were empty or held no line feed.
    if (first) {
        return std::nullopt;
    }
    return checked(trials);
}

} // namespace RecoveryFile
