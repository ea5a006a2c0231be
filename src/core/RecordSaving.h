// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "RecordFile.h"

#include <QString>

#include <functional>

class WrittenFiles;

// The two saves as the windows run them: the line is converted to code page
// 932 and written, and the outcome carries what the user must be told:
//  - a failure names the file and the reason and says how to try again; the
//    window keeps everything it holds;
//  - characters that code page 932 cannot hold are listed after a
//    successful write, which stored them as "?"; those that would not show
//    (U+202E and the like) are listed as their code points. Past
//    listedUnstorable of them, the message only says how many more there
//    are: a list of thousands made a message taller than the screen and
//    took seconds to lay out.
// A file with content that this run did not write (another pupil's record
// of the same name, a photo) is asked about first: going back writes
// nothing. The files this run writes are noted in `written`.
namespace RecordSaving {

inline constexpr qsizetype listedUnstorable = 40;

// Whether to write over a file this run did not write; true goes on.
using GoOnQuestion = std::function<bool()>;

enum class Result {
    Saved,
    WentBack, // the question was answered "戻る": nothing written
    Failed,
};

struct Outcome
{
    Result result = Result::Failed;
    QString failure;           // set when the line is not in the file
    QString notice;            // set when it is, with characters stored as "?"
    RecordFile::Reason reason; // why it failed, as data

    bool saved() const { return result == Result::Saved; }
    // What the user must be told, whichever way it went; empty where there
    // is nothing to tell.
    QString message() const { return saved() ? notice : failure; }
};

// Makes the summary line the whole content of the file ("記録する").
Outcome saveSummary(const QString& path, const QString& line, WrittenFiles& written,
                    const GoOnQuestion& goOn);

// Adds an experimenter line at the end of the file ("次").
Outcome appendExperimenter(const QString& path, const QString& line, WrittenFiles& written,
                           const GoOnQuestion& goOn);

// The texts of that question, naming the file and what going on would do.
struct Question
{
    QString title;
    QString text;
    QString goOn;
    QString back;
};

Question summaryQuestion(const QString& path);
Question experimenterQuestion(const QString& path);

} // namespace RecordSaving
