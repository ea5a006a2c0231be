// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "EndQuestionDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

bool EndQuestionDialog::endDespiteUnsaved(QWidget* parent, int unsavedTrials)
{
    // On the heap: the window asking may be deleted, and its children with
    // it, while the question waits.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("終了の確認"),
                        QStringLiteral("記録していない試行が%1回あります。\n"
                                       "終了すると、この%1回の試行は失われます。")
                            .arg(unsavedTrials),
                        QMessageBox::NoButton, parent);
    QPushButton* end = box->addButton(QStringLiteral("終了する"), QMessageBox::DestructiveRole);
    QPushButton* back = box->addButton(QStringLiteral("戻る"), QMessageBox::RejectRole);
    // Return, Escape and the close button all keep the trials.
    box->setDefaultButton(back);
    box->setEscapeButton(back);
    box->exec();
    if (!box) {
        return false;
    }
    const bool ends = box->clickedButton() == end;
    delete box;
    return ends;
}
