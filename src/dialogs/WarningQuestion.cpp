// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WarningQuestion.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace WarningQuestion {

bool ask(QWidget* parent, const Texts& texts)
{
    // On the heap: the window asking may be deleted, and its children with
    // it, while the question waits.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, texts.title, texts.text,
                                                QMessageBox::NoButton, parent);
    QPushButton* goOn = box->addButton(texts.goOn, QMessageBox::DestructiveRole);
    QPushButton* back = box->addButton(texts.back, QMessageBox::RejectRole);
    box->setDefaultButton(back);
    box->setEscapeButton(back);
    box->exec();
    if (!box) {
        return false;
    }
    const bool wentOn = box->clickedButton() == goOn;
    delete box;
    return wentOn;
}

} // namespace WarningQuestion
