// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

// The offer "記録していない試行" at start: which trials a run left unsaved,
// the record file to save them to, and 記録する, 捨てる or 後で. Return saves,
// Escape and the close button keep them for a later start.
class RecoveryOfferDialog : public RecoveryOffer
{
public:
    Choice offer(QWidget* parent, int trials, int unsaved, const QDateTime& lastChange,
                 const QString& typedName, QString& path) override;

    static QString title();
    // The description above the name box.
    static QString description(int trials, int unsaved, const QDateTime& lastChange,
                               const QString& typedName);
};
