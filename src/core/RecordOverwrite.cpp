// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordOverwrite.h"

#include "Cp932.h"
#include "FileOpening.h"
#include "MessageText.h"
#include "RecordFormat.h"

#include <QFile>
#include <QFileInfo>

namespace RecordOverwrite {

// Judges whether other output may go to a path by what already lies there. refusal() first has
// holdsRecord() compare the file's opening bytes with those of a summary line, then looks for its
// canonical path among the caller's own files; either match yields the message, neither an empty
// text.
bool holdsRecord(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    // Compared as code page 932 bytes, the form a record has on disk, so nothing read from the
    // file needs decoding.
    const Cp932::Encoded start =
        Cp932::encode(QString(QLatin1Char('"') + RecordFormat::summaryLabels().trials));
    FileOpening::Location location(path);
    QFile file;
    const FileOpening::Opened opened = location.open(file, FileOpening::Mode::Read);
    // A file that says it is empty (/proc's, whose reads may wait) holds no
    // record either.
    if (!opened.ok || opened.type != FileOpening::Type::Regular || !start.ok ||
        file.size() < start.bytes.size()) {
        return false;
    }
    return file.read(start.bytes.size()) == start.bytes;
}

QString refusal(const QString& path, const QStringList& ownFiles, const QString& output)
{
    // Empty when nothing exists at the path, hence the isEmpty() test before the lookup.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!(holdsRecord(path) || (!canonical.isEmpty() && ownFiles.contains(canonical)))) {
        return QString();
    }
    // Both values go into one arg() call, so a "%2" inside a file name is left as it is.
    return QStringLiteral("ファイル「%1」は記録ファイルです。%2 で上書きすると記録が消えるため、"
                          "書き込みませんでした。\n別のファイル名を選んで下さい。")
        .arg(MessageText::path(path), output);
}

} // namespace RecordOverwrite
