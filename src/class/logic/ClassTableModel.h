// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileRows.h"

#include <QAbstractTableModel>

// The files' rows of the class window, in the order the files came in, and
// their pooled row. A file that comes in again keeps its row, shows no
// figures and stays out of the pooled row, as in esp-records.
class ClassTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The value a column sorts by: a number where the cell shows one.
    static constexpr int SortRole = Qt::UserRole;
    // True on the cells of a row counted by its marks because its stored
    // counts differ from them, for the window to colour.
    static constexpr int DisagreesRole = Qt::UserRole + 1;

    explicit ClassTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void appendRows(const QList<FileRow>& rows);
    // A file's row anew, in place of the one it had (by its path); one
    // without a row is appended.
    void putRows(const QList<FileRow>& rows);
    void clear();

    const QList<FileRow>& rows() const { return m_rows; }
    // The files given or found that hold no record (FileRow::notRecord), in
    // the order they came: listed apart, never a row, never a pupil. A
    // save's temporary file is not even listed.
    const QStringList& otherFiles() const { return m_otherFiles; }
    // One line that names them, for the window; empty without any.
    QString otherFilesText() const;
    const PooledRow& pooled() const { return m_pooled; }

Q_SIGNALS:
    // After every change of the rows, once the pooled row is up to date.
    void pooledChanged();

private:
    // The new rows that are records; the others go to m_otherFiles.
    QList<FileRow> keepRecords(const QList<FileRow>& rows);
    void updatePooled();

    QList<FileRow> m_rows;
    QStringList m_otherFiles;
    PooledRow m_pooled;
    // Kept as the rows come: markRepeats over the whole table for every
    // batch took 20 ms a batch at 10,000 files.
    RepeatMarker m_repeats;
};
