// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

// Why the printer's PDF file must not be written, or empty text: printing to
// a file chosen in the print dialog replaces it after only the dialog's own
// question, and a record file (or one of `ownFiles`, the window's files as
// canonical paths) would be gone.
QString printTargetRefusal(const QPrinter& printer, const QStringList& ownFiles);
