// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The summary line of a record file, taken apart by its labels. The labels
// come in a fixed order, and the values in front of the running record hold
// none of them, so the first occurrence of each label after the one before
// is the one the program wrote. The line ends in a double quotation mark
// and CR LF, which the comment may hold too: the end is the first of them
// that the end of the file or an experimenter line follows, else the first
// of them at all.
struct RecordSummary
{
    // The box texts as stored.
    QString trials;
    QString hits;
    QString chanceProbability;
    QString espDegree;
    QString record;
    QString comment; // line breaks as stored, CR LF
};

struct SummaryReading
{
    bool ok = false;
    RecordSummary summary;
    qsizetype end = 0; // where the experimenter lines start
    QString error;     // Japanese, says why the text is no record
};

SummaryReading readSummary(const QString& text);
