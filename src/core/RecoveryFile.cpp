// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace RecoveryFile {

namespace {

// Turns a run's unsaved trials into a JSON object and back. encode writes a format mark, the
// summary texts as a nested object, the file names, counts and time, and the experimenter object
// only where there is one. decode checks the mark before it looks at anything else, then reads
// each field through readString or readCount, which refuse a missing key or a wrong type. One
// refused field makes the whole result empty, so a caller never gets partly filled trials. The key
// names are spelled out in both functions and must be changed together.
const QLatin1String formatKey("format");
const QLatin1String formatName("esp-experiment unsaved trials 1");

// Tests the type first because toString() gives an empty string for a missing key as well; a box
// that was stored empty must still be accepted.
bool readString(const QJsonObject& object, QLatin1String key, QString& into)
{
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        return false;
    }
    into = value.toString();
    return true;
}

// JSON numbers arrive as doubles, so this takes only those that are a whole int from 0 up: 12
// passes, while -1, 12.5 and the string "12" are refused and leave `into` as it was.
bool readCount(const QJsonObject& object, QLatin1String key, int& into)
{
    const QJsonValue value = object.value(key);
    const double number = value.toDouble(-1);
    // The range tests must stay in front of the cast, since converting a double that does not fit
    // an int is undefined behaviour.
    if (!value.isDouble() || number < 0 || number > 2147483647.0 ||
        number != static_cast<double>(static_cast<int>(number))) {
        return false;
    }
    into = static_cast<int>(number);
    return true;
}

} // namespace

QByteArray encode(const RecoveredTrials& trials)
{
    QJsonObject summary{
        {QLatin1String("trials"), trials.summary.trials},
        {QLatin1String("hits"), trials.summary.hits},
        {QLatin1String("chanceProbability"), trials.summary.chanceProbability},
        {QLatin1String("espDegree"), trials.summary.espDegree},
        {QLatin1String("record"), trials.summary.record},
        {QLatin1String("comment"), trials.summary.comment},
    };
    // The time is written in UTC with its milliseconds and ends in Z, which lets decode read it
    // back as the same instant whatever the local time zone is then.
    QJsonObject root{
        {formatKey, formatName},
        {QLatin1String("summary"), summary},
        {QLatin1String("typedName"), trials.typedName},
        {QLatin1String("recordPath"), trials.recordPath},
        {QLatin1String("trialCount"), trials.trials},
        {QLatin1String("unsavedCount"), trials.unsaved},
        {QLatin1String("lastChange"), trials.lastChange.toUTC().toString(Qt::ISODateWithMs)},
    };
    // The key is left out altogether when no experimenter is held; decode tells the two cases
    // apart by its presence, not by empty texts.
    if (trials.experimenter) {
        root.insert(QLatin1String("experimenter"),
                    QJsonObject{
                        {QLatin1String("name"), trials.experimenter->name},
                        {QLatin1String("birthDate"), trials.experimenter->birthDate},
                        {QLatin1String("date"), trials.experimenter->date},
                        {QLatin1String("time"), trials.experimenter->time},
                    });
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<RecoveredTrials> decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    // A missing or non-string mark reads as an empty string and so fails this comparison too. A
    // change to the stored fields that decode could not read needs a new mark.
    if (root.value(formatKey).toString() != formatName) {
        return std::nullopt;
    }
    RecoveredTrials trials;
    // A missing or non-object summary becomes an empty object here, and the first readString below
    // then fails.
    const QJsonObject summary = root.value(QLatin1String("summary")).toObject();
    QString lastChange;
    bool ok =
        readString(summary, QLatin1String("trials"), trials.summary.trials) &&
        readString(summary, QLatin1String("hits"), trials.summary.hits) &&
        readString(summary, QLatin1String("chanceProbability"), trials.summary.chanceProbability) &&
        readString(summary, QLatin1String("espDegree"), trials.summary.espDegree) &&
        readString(summary, QLatin1String("record"), trials.summary.record) &&
        readString(summary, QLatin1String("comment"), trials.summary.comment) &&
        readString(root, QLatin1String("typedName"), trials.typedName) &&
        readString(root, QLatin1String("recordPath"), trials.recordPath) &&
        readCount(root, QLatin1String("trialCount"), trials.trials) &&
        readCount(root, QLatin1String("unsavedCount"), trials.unsaved) &&
        readString(root, QLatin1String("lastChange"), lastChange);
    if (!ok) {
        return std::nullopt;
    }
    trials.lastChange = QDateTime::fromString(lastChange, Qt::ISODateWithMs);
    if (root.contains(QLatin1String("experimenter"))) {
        // A key that is present must hold all four texts; otherwise the whole file is refused, not
        // just the experimenter.
        const QJsonObject fields = root.value(QLatin1String("experimenter")).toObject();
        RecordFormat::Experimenter experimenter;
        ok = readString(fields, QLatin1String("name"), experimenter.name) &&
             readString(fields, QLatin1String("birthDate"), experimenter.birthDate) &&
             readString(fields, QLatin1String("date"), experimenter.date) &&
             readString(fields, QLatin1String("time"), experimenter.time);
        if (!ok) {
            return std::nullopt;
        }
        trials.experimenter = experimenter;
    }
    return trials;
}

} // namespace RecoveryFile
