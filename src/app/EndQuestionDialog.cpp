// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "EndQuestionDialog.h"

#include "MessageBoxes.h"

bool EndQuestionDialog::endDespiteUnsaved(QWidget* parent, int unsavedTrials)
{
    // Going back, the default, keeps the trials; so do Escape and the close
    // button.
    return MessageBoxes::ask(parent, QStringLiteral("終了の確認"),
                             QStringLiteral("記録していない試行が%1回あります。\n"
                                            "終了すると、この%1回の試行は失われます。")
                                 .arg(unsavedTrials),
                             QStringLiteral("終了する"), QStringLiteral("戻る"));
}
