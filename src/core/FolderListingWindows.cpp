// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FolderListing.h"

#include <QDir>

namespace FolderListing {

// Windows names are UTF-16 as Qt keeps them: Qt's listing loses none.
QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files);
}

} // namespace FolderListing
