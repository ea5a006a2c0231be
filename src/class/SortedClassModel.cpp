// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SortedClassModel.h"

#include <algorithm>

namespace {

// Puts the proxy's sort state into words for header descriptions and for orderText. sort lets the
// base class finish first and then emits headerDataChanged, so that a view asking headerData again
// gets the new order.
QString orderWord(Qt::SortOrder order)
{
    return order == Qt::AscendingOrder ? QStringLiteral("昇順") : QStringLiteral("降順");
}

} // namespace

SortedClassModel::SortedClassModel(QObject* parent) : QSortFilterProxyModel(parent) {}

QVariant SortedClassModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::AccessibleDescriptionRole && orientation == Qt::Horizontal) {
        return section == sortColumn()
                   ? QStringLiteral("%1に並んでいます").arg(orderWord(sortOrder()))
                   : QString();
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

void SortedClassModel::sort(int column, Qt::SortOrder order)
{
    const int before = sortColumn();
    QSortFilterProxyModel::sort(column, order);
    // Covers both the column that loses its description and the one that gains it: going from 4 to
    // 1 signals 1 to 4. Unsorted is -1, so a first sort by column 3 signals 0 to 3, and staying
    // unsorted signals nothing.
    const int first = std::max(0, std::min(before, column));
    const int last = std::max(before, column);
    if (columnCount() > 0 && last >= 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, first, std::min(last, columnCount() - 1));
    }
}

QString SortedClassModel::orderText() const
{
    if (sortColumn() < 0 || sortColumn() >= columnCount()) {
        return {};
    }
    return QStringLiteral("「%1」の%2")
        .arg(headerData(sortColumn(), Qt::Horizontal).toString(), orderWord(sortOrder()));
}
