// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QFileDevice;

// Getting what was written onto the disk itself, in an order that a crash
// or a power cut cannot turn round, and telling a file of the user's own
// from one another user could have put in the user's place.
namespace FileSync {

// Waits until the open file's content is on the disk. A file system that
// cannot sync (some network ones) is let be; false, with the system's text,
// where the disk reported an error.
bool syncFile(QFileDevice& file, QString* systemText = nullptr);

// Waits until the names in `folder` (a file made or removed there) are on
// the disk. Where the system keeps names safe without it, or cannot, true.
bool syncFolder(const QString& folder);

// Takes a lock on the open file that only this process holds, and that the
// system drops when the process ends, however it ends; false where another
// holds it. It keeps no one from reading or writing the file.
bool tryLock(QFileDevice& file);

// Whether `path` is a regular file (no link) of this user's own that no
// other user may read or write. On Windows, where the folder under the
// user's profile gives that, whether it is a regular file.
bool isPrivateFile(const QString& path);

} // namespace FileSync
