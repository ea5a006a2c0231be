// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileDates.h"

#include "DateTimeText.h"

#include <QFileSystemModel>

// Rewrites the displayed text of the modification date column and passes every other request, and
// a date that is not valid, on to the source model.
QVariant FileDates::data(const QModelIndex& index, int role) const
{
    if (index.column() == dateColumn && role == Qt::DisplayRole) {
        if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
            // The file system model knows only its own indexes, so the proxy's index is mapped
            // first.
            const QDateTime modified = files->lastModified(mapToSource(index));
            if (modified.isValid()) {
                return DateTimeText::dateAndTime(modified);
            }
        }
    }
    return QIdentityProxyModel::data(index, role);
}
