// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "MessageBoxes.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace MessageBoxes {

namespace {

QMessageBox* plainBox(QWidget* parent, const QString& title, const QString& text)
{
    // On the heap: the window asking may be closed, and its children deleted
    // with it, while the box waits.
    auto* box = new QMessageBox(QMessageBox::Warning, title.isEmpty() ? titleFor(parent) : title,
                                QString(), QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

void pressedByEnter(QPushButton* button)
{
    // A message box's buttons are auto-default only while the box is their
    // window, so say it outright.
    button->setAutoDefault(true);
}

} // namespace

QString titleFor(const QWidget* parent)
{
    const QWidget* window = parent ? parent->window() : nullptr;
    if (window) {
        if (!window->windowTitle().trimmed().isEmpty()) {
            return window->windowTitle();
        }
        if (!window->accessibleName().isEmpty()) {
            return window->accessibleName();
        }
    }
    return QStringLiteral("超能力実験");
}

void warn(QWidget* parent, const QString& title, const QString& text)
{
    QPointer<QMessageBox> box = plainBox(parent, title, text);
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    pressedByEnter(ok);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->exec();
    delete box;
}

bool ask(QWidget* parent, const QString& title, const QString& text, const QString& goOn,
         const QString& back)
{
    QPointer<QMessageBox> box = plainBox(parent, title, text);
    QPushButton* goOnButton = box->addButton(goOn, QMessageBox::DestructiveRole);
    QPushButton* backButton = box->addButton(back, QMessageBox::RejectRole);
    pressedByEnter(goOnButton);
    pressedByEnter(backButton);
    goOnButton->setAccessibleName(goOn);
    backButton->setAccessibleName(back);
    box->setDefaultButton(backButton);
    box->setEscapeButton(backButton);
    box->exec();
    if (!box) {
        return false;
    }
    const bool wentOn = box->clickedButton() == goOnButton;
    delete box;
    return wentOn;
}

} // namespace MessageBoxes
