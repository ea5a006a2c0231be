// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassFixtures.h"

#include "Cp932.h"
#include "RecordFormat.h"

#include <QFile>

namespace ClassFixtures {

// Puts the hits first: 3 trials with 2 hits give oo○oo○ox×. The probability and the degree are not
// worked out from the trials; they are the pupil's stored text and a fixed 8.10, so they need not
// agree with the counts.
QString recordText(const Pupil& pupil)
{
    RecordFormat::Summary summary;
    for (int trial = 0; trial < pupil.trials; ++trial) {
        summary.record += trial < pupil.hits ? QStringLiteral("oo○") : QStringLiteral("ox×");
    }
    summary.trials = QString::number(pupil.trials);
    summary.hits = QString::number(pupil.hits);
    summary.chanceProbability = pupil.storedProbability;
    summary.espDegree = QStringLiteral("8.10");
    summary.comment = pupil.comment;
    RecordFormat::Experimenter experimenter;
    experimenter.name = pupil.name;
    experimenter.birthDate = pupil.birthDate;
    experimenter.date = pupil.date;
    experimenter.time = QStringLiteral("9:05:07");
    return RecordFormat::summaryLine(summary) + RecordFormat::experimenterLine(experimenter);
}

QByteArray recordBytes(const Pupil& pupil)
{
    return Cp932::encode(recordText(pupil)).bytes;
}

// Replaces an existing file. The flush is part of the result because QFile buffers writes, and a
// full disk may show only then.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

bool writeRecord(const QString& path, const Pupil& pupil)
{
    return writeBytes(path, recordBytes(pupil));
}

} // namespace ClassFixtures
