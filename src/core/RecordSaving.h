// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The two saves as the windows run them: the line is converted to code page
// 932 and written, and the outcome carries what the user must be told:
//  - a failure names the file and the reason and says how to try again; the
//    window keeps everything it holds;
//  - characters that code page 932 cannot hold are listed after a
//    successful write, which stored them as "?"; those that would not show
//    (U+202E and the like) are listed as their code points.
namespace RecordSaving {

struct Outcome
{
    bool saved = false;
    QString failure; // set when the line is not in the file
    QString notice;  // set when it is, with characters stored as "?"
};

// Makes the summary line the whole content of the file ("記録する").
Outcome saveSummary(const QString& path, const QString& line);

// Adds an experimenter line at the end of the file ("次").
Outcome appendExperimenter(const QString& path, const QString& line);

} // namespace RecordSaving
