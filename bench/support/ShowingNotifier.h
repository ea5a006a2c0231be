// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

#include <QMessageBox>
#include <QTest>

// Shows a warning as QMessageBox::warning does, without its modal loop, and
// closes it again at once, keeping how large it was.
class ShowingNotifier : public Notifier
{
public:
    void warn(QWidget* parent, const QString& message) override
    {
        QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok, parent);
        box.show();
        shown = QTest::qWaitForWindowExposed(&box);
        size = box.size();
        ++calls;
    }
    bool shown = false;
    QSize size;
    int calls = 0;
};
