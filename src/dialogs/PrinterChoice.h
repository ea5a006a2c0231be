// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

class QPrinter;
class QWidget;

// Printing where there may be no printer. Qt's own print dialog (Linux)
// always offers its PDF file; the system's (Windows) shows nothing at all
// without a printer, which a school's image or wine may well have. There
// 印刷 says so and offers 「PDF に保存」 instead, through Qt's own PDF
// writer, which needs no printer.
namespace PrinterChoice {

// Whether this system has no printer that the print dialog would offer.
bool printerless();

// Sets up `printer`: through `printDialog` where there are printers, else
// as a PDF file that the user names. False when the user cancels.
bool choose(QWidget* parent, QPrinter& printer, bool noPrinter,
            const std::function<bool()>& printDialog);

} // namespace PrinterChoice
