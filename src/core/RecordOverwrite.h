// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// Output that is no record (a CSV table, a PDF printout) never goes over a
// record file: the file dialog's own question is easily answered "yes", and
// the pupil's record would be gone.
namespace RecordOverwrite {

// Whether the file at `path` is a regular file that starts as a record's
// summary line does. Reads only its first bytes, and nothing but a regular
// file.
bool holdsRecord(const QString& path);

// Why `output` (what is to be written, "CSV", "PDF") must not go to `path`,
// or empty text: the file holds a record, or is one of `ownFiles` (the files
// the window shows, as canonical paths). Japanese, naming the file.
QString refusal(const QString& path, const QStringList& ownFiles, const QString& output);

} // namespace RecordOverwrite
