// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace FolderNotifications {

// Whether the system tells of changes in `folder` as they happen. A
// network file system (a school's file share, NFS, CIFS) or a FUSE mount
// tells of the changes made through this computer only, if at all; what
// cannot be told apart counts as such, so that it is looked at instead.
bool promised(const QString& folder);

} // namespace FolderNotifications
