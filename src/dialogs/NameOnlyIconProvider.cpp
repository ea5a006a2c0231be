// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "NameOnlyIconProvider.h"

#include <QFileInfo>
#include <QMimeType>

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    // A desktop theme's icons may come from a type found by reading; the
    // style's own tell files from folders, which is all the dialog needs.
    if (info.isRoot()) {
        return icon(Drive);
    }
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    // Qt reads only for regular files; folders, links and the rest it names
    // from what the file system says.
    if (!info.isFile()) {
        return QFileIconProvider::type(info);
    }
    const QMimeType mimeType = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
}
