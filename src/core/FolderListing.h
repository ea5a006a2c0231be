// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// The names of the files directly in a folder, as the system lists them:
// every one, a name that is no UTF-8 included (FileNames.h), where Qt's own
// listing may lose or change it. Regular files and links to them, no
// hidden ones (a leading dot on POSIX, the hidden attribute on Windows), in
// no particular order.
namespace FolderListing {

QStringList fileNames(const QString& folder);

} // namespace FolderListing
