// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FolderNotifications.h"

#include <QFile>

#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace FolderNotifications {

bool promised(const QString& folder)
{
#ifdef __linux__
    struct statfs info = {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return false;
    }
    // The magic numbers of <linux/magic.h> and of the file systems that
    // keep theirs to themselves (CIFS, SMB2, Ceph, GlusterFS through FUSE).
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE: sshfs, bindfs, GVfs' shares
    case 0x73757245UL: // Coda
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x564C4156UL: // VirtualBox's shared folders
        return false;
    default:
        return true;
    }
#else
    // No portable way to tell: looking costs little.
    Q_UNUSED(folder);
    return false;
#endif
}

} // namespace FolderNotifications
