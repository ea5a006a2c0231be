// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "RecordFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What a run keeps of its unsaved trials while it runs, so that a run ended
// from outside (killed, its X server gone) loses none of them: the texts a
// "記録する" would write, and those of the experimenter window where it is
// open, with what a later run needs to say which trials they are.
struct RecoveredTrials
{
    RecordFormat::Summary summary;
    std::optional<RecordFormat::Experimenter> experimenter;
    // The record file name box as typed, and the file it named then: a
    // relative name followed the run's working folder.
    QString typedName;
    QString recordPath;
    int trials = 0;
    int unsaved = 0;
    QDateTime lastChange; // UTC
};

// The file's content: UTF-8 JSON, so that every character of the boxes comes
// back as it was, whatever code page 932 can hold.
namespace RecoveryFile {

QByteArray encode(const RecoveredTrials& trials);

// Empty where the bytes are not such a file.
std::optional<RecoveredTrials> decode(const QByteArray& bytes);

} // namespace RecoveryFile
