// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PrintFailure.h"

#include "MessageText.h"

#include <QPrinter>

// Builds one message from the target and the reason: an output file name, where set, wins over the
// printer's name, and a known reason follows on a line of its own.
QString printFailure(const QPrinter& printer, const QString& reason)
{
    const QString because = reason.isEmpty() ? QString() : QLatin1Char('\n') + reason;
    if (!printer.outputFileName().isEmpty()) {
        return QStringLiteral("「%1」に印刷できませんでした。")
                   .arg(MessageText::path(printer.outputFileName())) +
               because;
    }
    return QStringLiteral("プリンタ「%1」で印刷できませんでした。").arg(printer.printerName()) +
           because;
}
