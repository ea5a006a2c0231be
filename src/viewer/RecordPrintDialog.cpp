// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
#include "RecordPrintDialog.h"

#include "PrinterChoice.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

bool RecordPrintDialog::choosePrinter(QWidget* parent, QPrinter& printer)
{
    return PrinterChoice::choose(parent, printer, PrinterChoice::printerless(), [&] {
        // On the heap: the window printing may be deleted, and its children
        // with it, while the dialog runs.
        QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent);
        // The printout has no selection and no current page: all pages, or a
        // range of them.
        dialog->setOptions(
            QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
            QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        if (!dialog) {
            return false;
        }
        delete dialog;
        return accepted;
    });
}
