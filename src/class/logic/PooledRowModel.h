// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractTableModel>

class ClassTableModel;

// The pooled row of a ClassTableModel as a table of one row with the same
// columns, for a view of its own below the files: it never sorts in among
// them.
class PooledRowModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit PooledRowModel(const ClassTableModel& files, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void onPooledChanged();

    const ClassTableModel& m_files;
};
