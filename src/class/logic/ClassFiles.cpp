// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassFiles.h"

#include "FolderListing.h"
#include "TemporaryNames.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace ClassFiles {

QStringList inNameOrder(QStringList paths)
{
    // Japanese rules whatever the system's locale: in the C locale Qt
    // compares code points and ignores the numeric mode.
    QCollator order(QLocale(QLocale::Japanese, QLocale::Japan));
    order.setNumericMode(true);
    std::sort(paths.begin(), paths.end(), [&order](const QString& a, const QString& b) {
        const int byOrder = order.compare(a, b);
        return byOrder != 0 ? byOrder < 0 : a < b;
    });
    return paths;
}

QStringList expand(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        const QDir folder(path);
        // A save's temporary files are hidden, but Windows' hidden
        // attribute may not have been set, or may have been lost.
        // The system's listing: a name that is no UTF-8 is kept, bytes and all.
        for (const QString& name : inNameOrder(FolderListing::fileNames(path))) {
            if (!TemporaryNames::isTemporary(name)) {
                files.append(folder.filePath(name));
            }
        }
    }
    return files;
}

} // namespace ClassFiles
