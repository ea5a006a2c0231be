// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassCsv.h"

#include "MessageText.h"
#include "RecordFile.h"
#include "RecordOverwrite.h"
#include "RecordsTable.h"

namespace ClassCsv {

QString save(const QString& path, const QList<FileRow>& rows, const PooledRow& pooled)
{
    QStringList tableFiles;
    for (const FileRow& row : rows) {
        tableFiles.append(row.identity);
    }
    QString refusal = RecordOverwrite::refusal(path, tableFiles, QStringLiteral("CSV"));
    if (!refusal.isEmpty()) {
        return refusal;
    }
    const RecordFile::WriteResult written = RecordFile::replace(path, csvTable(rows, pooled));
    if (written.ok()) {
        return QString();
    }
    // The writer's own message speaks of a record file; its reason holds for
    // any file.
    return QStringLiteral("CSV ファイル「%1」に書き込めませんでした。\n%2")
        .arg(MessageText::path(path), written.reason.text);
}

} // namespace ClassCsv
