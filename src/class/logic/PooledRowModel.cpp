// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PooledRowModel.h"

#include "ClassColumns.h"
#include "ClassTableModel.h"

// Presents the single pooled row held by a ClassTableModel as a table of its own. Nothing is
// cached: data() reads m_files.pooled() on each call, and the source's pooledChanged signal is
// turned into dataChanged so that views ask again. Only a reference to the source is kept, so the
// source must outlive every use of this model.
PooledRowModel::PooledRowModel(const ClassTableModel& files, QObject* parent)
    : QAbstractTableModel(parent), m_files(files)
{
    connect(&files, &ClassTableModel::pooledChanged, this, &PooledRowModel::onPooledChanged);
}

int PooledRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

int PooledRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ClassColumns::Count;
}

QVariant PooledRowModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return ClassColumns::pooledText(m_files.pooled(), index.column());
    case Qt::TextAlignmentRole:
        return ClassColumns::isNumeric(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant PooledRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return ClassColumns::header(section);
}

void PooledRowModel::onPooledChanged()
{
    // The row count is fixed at one, so a change touches cell contents alone: announcing columns 0
    // to Count - 1 covers the whole row without a model reset.
    Q_EMIT dataChanged(index(0, 0), index(0, ClassColumns::Count - 1));
}
