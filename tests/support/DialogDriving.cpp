// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DialogDriving.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

namespace DialogDriving {

void whenTheFileDialogIsUp(const std::function<void(QFileDialog&)>& act)
{
    QTimer::singleShot(0, qApp, [act] {
        QFileDialog* dialog = nullptr;
        (void)QTest::qWaitFor([&] {
            dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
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

} // namespace DialogDriving
