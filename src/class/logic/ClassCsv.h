// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>

struct FileRow;
struct PooledRow;

namespace ClassCsv {

// Saves esp-records' CSV of the rows (csvTable: the same bytes as
// "esp-records --csv" for the same files) the way the experiment saves its
// record files: through a temporary file where it can, so that a failed save
// leaves what was there; never over a record file or one of the rows'
// files. Returns a Japanese message that names the file on
// failure, empty text on success.
QString save(const QString& path, const QList<FileRow>& rows, const PooledRow& pooled);

} // namespace ClassCsv
