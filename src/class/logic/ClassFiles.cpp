// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassFiles.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace ClassFiles {

QStringList expand(const QStringList& paths)
{
    // Japanese rules whatever the system's locale: in the C locale Qt
    // compares code points and ignores the numeric mode.
    QCollator order(QLocale(QLocale::Japanese, QLocale::Japan));
    order.setNumericMode(true);
    QStringList files;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        const QDir folder(path);
        QStringList names = folder.entryList(QDir::Files);
        std::sort(names.begin(), names.end(), [&order](const QString& a, const QString& b) {
            const int byOrder = order.compare(a, b);
            return byOrder != 0 ? byOrder < 0 : a < b;
        });
        for (const QString& name : names) {
            files.append(folder.filePath(name));
        }
    }
    return files;
}

} // namespace ClassFiles
