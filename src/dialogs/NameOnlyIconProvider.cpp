// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "NameOnlyIconProvider.h"

#include <QFileInfo>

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
    // Japanese whatever the locale, as Japanese Windows' Explorer names
    // types: Qt's own words are English ("Folder"), and a MIME type's
    // description follows the locale. The name alone, never the content.
    if (info.isDir()) {
        return QStringLiteral("フォルダー");
    }
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("ファイル")
                            : suffix.toUpper() + QStringLiteral(" ファイル");
}
