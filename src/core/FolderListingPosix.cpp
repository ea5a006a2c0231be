// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FolderListing.h"

#include "FileNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderListing {

QStringList fileNames(const QString& folder)
{
    QStringList names;
    const int fd =
        ::open(FileNames::encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return names;
    }
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return names;
    }
    while (const struct dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.')) {
            continue;
        }
        // Links followed, as Qt's listing does; a pipe or device is left to
        // the reader of a named file, which says why it reads none.
        struct stat status = {};
        if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) == 0 &&
            S_ISREG(status.st_mode)) {
            names.append(FileNames::decode(name));
        }
    }
    ::closedir(listing);
    return names;
}

} // namespace FolderListing
