// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DisagreementColours.h"

#include "ClassTableModel.h"

#include <QBrush>
#include <QColor>

DisagreementColours::DisagreementColours(QAbstractItemModel* source, QObject* parent)
    : QIdentityProxyModel(parent)
{
    setSourceModel(source);
}

QVariant DisagreementColours::data(const QModelIndex& index, int role) const
{
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) &&
        QIdentityProxyModel::data(index, ClassTableModel::DisagreesRole).toBool()) {
        // Dark on light amber: readable whatever the style's own colours.
        return role == Qt::BackgroundRole ? QBrush(QColor(0xff, 0xe0, 0xa0))
                                          : QBrush(QColor(0x40, 0x20, 0x00));
    }
    return QIdentityProxyModel::data(index, role);
}
