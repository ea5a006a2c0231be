// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

// The question "終了の確認" before the program ends with unsaved trials.
class EndQuestionDialog : public EndQuestion
{
public:
    bool endDespiteUnsaved(QWidget* parent, int unsavedTrials) override;
};
