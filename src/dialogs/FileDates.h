// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QIdentityProxyModel>

// The file dialogs' list with its modification dates in the forms every
// other date of the programs takes ("2026/12/29 3:45:39"): Qt writes them in
// the system locale's, English under a C or English locale.
class FileDates : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The column of Qt's file system model that holds the dates.
    static constexpr int dateColumn = 3;

    QVariant data(const QModelIndex& index, int role) const override;
};
