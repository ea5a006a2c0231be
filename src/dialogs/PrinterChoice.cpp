// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PrinterChoice.h"

#include "NameOnlyIconProvider.h"
#include "QtDialogSettings.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace PrinterChoice {

namespace {

// Asks whether to save a PDF instead. Only the accept button counts as yes, so cancelling, closing
// the box or losing the parent window all give false.
bool pdfOffered(QWidget* parent)
{
    // On the heap: the window printing may go while the question is up.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Information, QStringLiteral("印刷"),
                        QStringLiteral("プリンタがありません。PDF ファイルに保存できます。"),
                        QMessageBox::NoButton, parent);
    QPushButton* pdf = box->addButton(QStringLiteral("PDF に保存"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box->setDefaultButton(pdf);
    box->exec();
    // The pointer turns null when the parent takes the box along; without this check
    // clickedButton() would be called through a null pointer.
    if (!box) {
        return false;
    }
    const bool chosen = box->clickedButton() == pdf;
    delete box;
    return chosen;
}

QString pdfFile(QWidget* parent)
{
    // Declared before the dialog so that it outlives it: the dialog only borrows its icon
    // provider.
    NameOnlyIconProvider icons;
    QtDialogSettings::FileDialog dialog(parent, QStringLiteral("PDF に保存"));
    dialog->setIconProvider(&icons);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOptions(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QStringLiteral("PDF ファイル (*.pdf)"));
    // A name typed without a suffix gets this one: "report" becomes "report.pdf".
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(QStringLiteral("印刷.pdf"));
    // A parent deleted meanwhile makes exec() return Rejected, and the order of the tests then
    // keeps selectedFiles() from being called through a null pointer.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return {};
    }
    return dialog->selectedFiles().constFirst();
}

} // namespace

bool printerless()
{
#ifdef Q_OS_WIN
    return QPrinterInfo::availablePrinterNames().isEmpty();
#else
    return false;
#endif
}

bool choose(QWidget* parent, QPrinter& printer, bool noPrinter,
            const std::function<bool()>& printDialog)
{
    if (!noPrinter) {
        return printDialog();
    }
    if (!pdfOffered(parent)) {
        return false;
    }
    const QString file = pdfFile(parent);
    if (file.isEmpty()) {
        return false;
    }
    // Reached only with a file name in hand, so cancelling either step leaves the printer as it
    // was.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
}

} // namespace PrinterChoice
