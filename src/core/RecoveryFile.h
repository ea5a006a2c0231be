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
    // Read back only: why the texts are not what answers alone leave (the
    // user typed into a count or the running record, or another user
    // planted the file); empty where they are.
    QString doubt;
};

// The file's content: a journal of UTF-8 JSON records, one a line, so that
// every character of the boxes comes back as it was, whatever code page 932
// can hold. The first record holds every field; each later one only the
// fields that changed, the running record as the triplets added where it
// only grew. An answer then costs one short line appended, however long the
// run, and a write that fails can only leave a last line cut short, which
// the replay passes over: what was kept before it stays.
namespace RecoveryFile {

// The first record of a journal: every field.
QByteArray header(const RecoveredTrials& trials);
// The record that takes a journal at `before` to `now`; empty where nothing
// changed.
QByteArray change(const RecoveredTrials& before, const RecoveredTrials& now);
// Makes `kept` what `now` is, as `change()` told the journal, without
// sharing the running record's text with `now`: the box that holds it then
// appends the next triplet without copying it.
void carry(RecoveredTrials& kept, const RecoveredTrials& now);

// The trials the journal holds; empty where the bytes are not such a file,
// or hold what no run of the program keeps: counts that are not whole
// numbers or do not fit each other, a record file that is not a plain
// absolute file path. Texts that answers alone never leave but the user may
// have typed (a count box that is not digits, more hits than trials, a
// running record with anything but the answer letters and marks, a line
// break outside the comment) come back with `doubt` saying so, to be shown
// before they are saved. A file the previous version wrote (one JSON
// document) is read too.
std::optional<RecoveredTrials> replay(const QByteArray& bytes);

} // namespace RecoveryFile
