// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

class QFileDialog;
class QMessageBox;
class QPrintDialog;

namespace DialogDriving {

// Runs `act` on the open-file dialog once it is up, then rejects it if `act`
// left it open, so that a failed check never leaves the test waiting on
// the dialog. Call just before the code that opens it.
void whenTheFileDialogIsUp(const std::function<void(QFileDialog&)>& act);

// The same for Qt's print dialog.
void whenThePrintDialogIsUp(const std::function<void(QPrintDialog&)>& act);

// The same for a message box.
void whenTheMessageBoxIsUp(const std::function<void(QMessageBox&)>& act);

} // namespace DialogDriving
