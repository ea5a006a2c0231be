// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QFileDevice;

// What the recovery files need of the system: whether their folder is the
// user's own, and a write that has reached the disk.
namespace StateFolder {

enum class Trust {
    Own,          // a folder of this user's that nobody else may write to
    Missing,      // nothing by that name
    NotAFolder,   // a file, or a link (followed, it could lead anywhere)
    OtherOwner,   // another user's
    OpenToOthers, // the group or everyone may write to it
};

// The folder itself, not what a link in its place leads to. Where the
// system has no owners and modes to check (Windows), an existing folder is
// Own.
Trust trust(const QString& folder);

// Whether a live process holds the QLockFile `lockFile` (on Linux, its
// flock()), found without taking the lock: taking it writes and syncs a file,
// which for thousands of files left behind takes seconds.
bool lockHeld(const QString& lockFile);

// Waits until what was written to `file` is on the disk (fdatasync). True
// also where the file system cannot sync.
bool syncData(QFileDevice& file);

} // namespace StateFolder
