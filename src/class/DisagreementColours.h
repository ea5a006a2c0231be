// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QIdentityProxyModel>

// The class table as it is, with the rows whose stored counts an edit made
// differ from their marks in a colour of their own, so that a typed-over
// 10 of 10 stands out beside the count of its marks on any screen width.
class DisagreementColours : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit DisagreementColours(QAbstractItemModel* source, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
