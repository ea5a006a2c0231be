// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DialogDriving.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>

namespace DialogDriving {

namespace {

// Drives a modal dialog from a zero timer that runs in an event loop the caller enters later,
// looking up the dialog by type, handing it to the callback and rejecting it if it is still
// visible.
template <typename Dialog> void whenUp(const std::function<void(Dialog&)>& act)
{
    QTimer::singleShot(0, qApp, [act] {
        Dialog* dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            // The cast gives null for a modal widget of another type, so the wait goes on until
            // its timeout.
            dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            return dialog != nullptr;
        });
        if (!dialog) {
            return;
        }
        act(*dialog);
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

} // namespace

void whenTheFileDialogIsUp(const std::function<void(QFileDialog&)>& act)
{
    whenUp(act);
}

void whenThePrintDialogIsUp(const std::function<void(QPrintDialog&)>& act)
{
    whenUp(act);
}

void whenTheMessageBoxIsUp(const std::function<void(QMessageBox&)>& act)
{
    whenUp(act);
}

} // namespace DialogDriving
