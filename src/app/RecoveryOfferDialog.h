// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

// The offer "記録していない試行" at start: which trials a run left unsaved and
// what a save would write of them (the counts, the start of the running
// record, the comment), the record file to save them to, and 記録する, 捨てる
// or 後で. Return saves, Escape and the close button keep them for a later
// start.
class RecoveryOfferDialog : public RecoveryOffer
{
public:
    Choice offer(QWidget* parent, const Trials& trials, QString& path) override;
    // The list of several runs' trials, with すべて記録する, すべて捨てる,
    // 一つずつ and 後で; Escape and the close button keep them all.
    ChoiceForAll offerAll(QWidget* parent, const std::vector<Trials>& runs) override;

    static QString title();
    // The description above the name box.
    static QString description(const Trials& trials);
    static QString listDescription(std::size_t runs);
    // How much of the running record and of the comment it shows.
    static constexpr qsizetype shownRecord = 30;
    static constexpr qsizetype shownComment = 200;
};
