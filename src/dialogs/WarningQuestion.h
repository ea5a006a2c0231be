// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QWidget;

// A warning that asks whether to do something that cannot be undone: a
// button that goes on, and one that goes back, which Return, Escape and the
// close button choose too. True when the user chose to go on.
namespace WarningQuestion {

struct Texts
{
    QString title;
    QString text;
    QString goOn;
    QString back;
};

// A window closed while the question waits takes the question with it; that
// counts as going back.
bool ask(QWidget* parent, const Texts& texts);

} // namespace WarningQuestion
