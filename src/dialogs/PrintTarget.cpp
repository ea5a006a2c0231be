// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PrintTarget.h"

#include "RecordOverwrite.h"

#include <QPrinter>

// Lets a printout that goes to no file through, and leaves the check of a chosen file to
// RecordOverwrite.
QString printTargetRefusal(const QPrinter& printer, const QStringList& ownFiles)
{
    if (printer.outputFileName().isEmpty()) {
        return QString();
    }
    return RecordOverwrite::refusal(printer.outputFileName(), ownFiles, QStringLiteral("PDF"));
}
