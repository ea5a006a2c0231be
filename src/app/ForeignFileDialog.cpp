// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ForeignFileDialog.h"

#include "RecordSaving.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

bool ForeignFileDialog::writeAnyway(QWidget* parent, const QString& path, Write write)
{
    const RecordSaving::Question question = write == Write::Replace
                                                ? RecordSaving::summaryQuestion(path)
                                                : RecordSaving::experimenterQuestion(path);
    // On the heap: the window asking may be closed, and its children deleted
    // with it, while the question waits.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, question.title, question.text,
                                                QMessageBox::NoButton, parent);
    QPushButton* goOn = box->addButton(question.goOn, QMessageBox::DestructiveRole);
    QPushButton* back = box->addButton(question.back, QMessageBox::RejectRole);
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
