// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSortFilterProxyModel>

// The class table as sorted, which tells a screen reader the order in the
// description of the sorted column's header (the arrow on it is only drawn).
class SortedClassModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SortedClassModel(QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // "「的中数」の降順" and the like; empty while unsorted.
    QString orderText() const;
};
