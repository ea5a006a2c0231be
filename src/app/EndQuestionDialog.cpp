// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "EndQuestionDialog.h"

#include "WarningQuestion.h"

bool EndQuestionDialog::endDespiteUnsaved(QWidget* parent, int unsavedTrials)
{
    // Return, Escape and the close button all keep the trials.
    return WarningQuestion::ask(parent, {QStringLiteral("終了の確認"),
                                         QStringLiteral("記録していない試行が%1回あります。\n"
                                                        "終了すると、この%1回の試行は失われます。")
                                             .arg(unsavedTrials),
                                         QStringLiteral("終了する"), QStringLiteral("戻る")});
}
