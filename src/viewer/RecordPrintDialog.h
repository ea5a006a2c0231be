// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
#pragma once

#include "Services.h"

// Qt's print dialog for the viewer's printout, its texts in Japanese through
// the translation start-up loads. On Linux it is Qt's own dialog, which
// offers "PDF ファイルに出力" beside the printers; on Windows it is the
// system's, whose printers include "Microsoft Print to PDF"; without any
// printer, 「PDF に保存」 is offered instead (PrinterChoice.h).
class RecordPrintDialog : public Printing
{
public:
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
};
