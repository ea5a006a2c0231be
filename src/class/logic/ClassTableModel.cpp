// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassTableModel.h"

#include "ClassColumns.h"
#include "TemporaryNames.h"

#include <QFileInfo>

// Holds the class's rows in the order they came and derives the pooled row from them. Both ways
// in, appendRows and putRows, send unseen files through keepRecords, which splits records from
// other files, then let m_repeats mark the files that came before. The cells are worked out on
// demand by ClassColumns, so nothing shown is stored here. m_pooled is recomputed from the whole
// list before pooledChanged goes out, so a listener can read pooled() at once.
ClassTableModel::ClassTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    updatePooled();
}

// pool() gets the records alone, so the count of other files is filled in after it; assigning the
// pooled row wipes that count each time.
void ClassTableModel::updatePooled()
{
    m_pooled = pool(m_rows);
    m_pooled.otherFiles = static_cast<int>(m_otherFiles.size());
}

// Besides returning the records it adds to m_otherFiles, each path once. The caller sees a new
// name only by comparing that list's size before and after.
QList<FileRow> ClassTableModel::keepRecords(const QList<FileRow>& rows)
{
    QList<FileRow> records;
    for (const FileRow& row : rows) {
        if (!row.notRecord) {
            records.append(row);
        } else if (TemporaryNames::isTemporary(QFileInfo(row.file).fileName())) {
            // A save's own, about to take its record's place: a live folder
            // sees it come and go, and a name kept here would stay for good.
            continue;
        } else if (!m_otherFiles.contains(row.file)) {
            m_otherFiles.append(row.file);
        }
    }
    return records;
}

QString ClassTableModel::otherFilesText() const
{
    if (m_otherFiles.isEmpty()) {
        return QString();
    }
    QStringList names;
    for (const QString& file : m_otherFiles) {
        names.append(ClassColumns::shownOnOneLine(QFileInfo(file).fileName()));
    }
    return QStringLiteral("記録ファイルでないファイル（数えていません）：%1")
        .arg(names.join(QStringLiteral("、")));
}

int ClassTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ClassColumns::Count;
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const
{
    // An index from another model, a stale row or a child index gets no data, which keeps the
    // lookup in m_rows within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    const FileRow& row = m_rows[index.row()];
    // Counted from 1 by order of arrival, so the first file is number 1.
    const int number = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return ClassColumns::fileText(row, number, index.column());
    case SortRole:
        return ClassColumns::fileSortValue(row, number, index.column());
    case Qt::ToolTipRole: {
        const QString tip = ClassColumns::fileToolTip(row, index.column());
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case DisagreesRole:
        return row.hasFigures() && row.marksDisagree;
    case Qt::TextAlignmentRole:
        return ClassColumns::isNumeric(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return ClassColumns::header(section);
}

void ClassTableModel::appendRows(const QList<FileRow>& given)
{
    // A batch may hold other files alone: then no row is inserted, but the pooled row's count
    // still has to follow.
    const qsizetype othersBefore = m_otherFiles.size();
    const QList<FileRow> rows = keepRecords(given);
    if (rows.isEmpty()) {
        if (m_otherFiles.size() != othersBefore) {
            updatePooled();
            Q_EMIT pooledChanged();
        }
        return;
    }
    const auto first = static_cast<int>(m_rows.size());
    // The last row is inclusive: with 3 rows and 2 new ones it announces 3 to 4. An empty batch
    // would give a last row before the first, hence the return above.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    m_rows.append(rows);
    // Only the new rows can turn out to repeat an earlier one.
    for (auto row = m_rows.begin() + first; row != m_rows.end(); ++row) {
        // Marked before endInsertRows, so a view never reads a new row without its repeat mark.
        m_repeats.mark(*row);
    }
    endInsertRows();
    updatePooled();
    Q_EMIT pooledChanged();
}

void ClassTableModel::putRows(const QList<FileRow>& rows)
{
    QList<FileRow> added;
    bool changed = false;
    for (const FileRow& row : rows) {
        const auto at = std::find_if(m_rows.begin(), m_rows.end(),
                                     [&row](const FileRow& had) { return had.file == row.file; });
        if (at == m_rows.end()) {
            added.append(row);
            continue;
        }
        // A pupil's record caught as no record keeps its row, saying why.
        *at = row;
        const auto index = static_cast<int>(at - m_rows.begin());
        // The whole row is announced, since a new reading can alter any of its columns.
        Q_EMIT dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
        changed = true;
    }
    if (changed) {
        // A save that puts a new file in place gives the name a new identity,
        // and the system may hand the old one to the next new file: repeats
        // are told anew, each file's figures still where it first came.
        m_repeats.clear();
        for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
            // Cleared first so that mark starts afresh; only rows whose answer differs from before
            // are announced again.
            const QString before = row->repeatOf;
            row->repeatOf.clear();
            m_repeats.mark(*row);
            if (row->repeatOf != before) {
                const auto index = static_cast<int>(row - m_rows.begin());
                Q_EMIT dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
            }
        }
    }
    if (!added.isEmpty()) {
        appendRows(added);
    } else if (changed) {
        updatePooled();
        Q_EMIT pooledChanged();
    }
}

void ClassTableModel::clear()
{
    if (m_rows.isEmpty() && m_otherFiles.isEmpty()) {
        return;
    }
    // The marker is emptied with the rows: identities left in it would make the same files, added
    // again, count as repeats.
    beginResetModel();
    m_rows.clear();
    m_otherFiles.clear();
    m_repeats.clear();
    endResetModel();
    updatePooled();
    Q_EMIT pooledChanged();
}
