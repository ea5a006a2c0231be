// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DialogDriving.h"
#include "PrinterChoice.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

// 印刷 with and without a printer: the print dialog where there is one; else
// a word that there is none and 「PDF に保存」, which writes a PDF file with
// no printer at all.
class PrinterChoiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choose_data();
    void choose();
};

void PrinterChoiceTest::choose_data()
{
    QTest::addColumn<bool>("noPrinter");
    QTest::addColumn<QString>("boxButton"); // empty: no box is to come
    QTest::addColumn<QString>("fileName");  // empty: the file dialog is cancelled
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("pdf");
    QTest::newRow("a printer: the print dialog")
        << false << QString() << QString() << true << false;
    QTest::newRow("no printer: PDF に保存, named")
        << true << QStringLiteral("PDF に保存") << QStringLiteral("三年一組.pdf") << true << true;
    QTest::newRow("no printer: PDF に保存, the name's suffix left out")
        << true << QStringLiteral("PDF に保存") << QStringLiteral("三年一組") << true << true;
    QTest::newRow("no printer: キャンセル")
        << true << QStringLiteral("キャンセル") << QString() << false << false;
    QTest::newRow("no printer: PDF に保存, then no file")
        << true << QStringLiteral("PDF に保存") << QString() << false << false;
}

void PrinterChoiceTest::choose()
{
    QFETCH(bool, noPrinter);
    QFETCH(QString, boxButton);
    QFETCH(QString, fileName);
    QFETCH(bool, chosen);
    QFETCH(bool, pdf);
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QString text;
    QStringList buttons;
    if (!boxButton.isEmpty()) {
        DialogDriving::whenTheMessageBoxIsUp([&](QMessageBox& box) {
            text = box.text();
            for (QAbstractButton* button : box.buttons()) {
                buttons << button->text();
            }
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == boxButton) {
                    // The file dialog comes up in the box's place.
                    if (boxButton == QStringLiteral("PDF に保存")) {
                        DialogDriving::whenTheFileDialogIsUp([&](QFileDialog& dialog) {
                            if (fileName.isEmpty()) {
                                return;
                            }
                            auto* name =
                                dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                            QVERIFY(name);
                            name->setText(QDir(folder.path()).filePath(fileName));
                            static_cast<QDialog&>(dialog).accept();
                        });
                    }
                    button->click();
                }
            }
        });
    }
    int dialogs = 0;
    QPrinter printer;
    const bool result = PrinterChoice::choose(nullptr, printer, noPrinter, [&] {
        ++dialogs;
        return true;
    });
    QCOMPARE(result, chosen);
    QCOMPARE(dialogs, noPrinter ? 0 : 1);
    if (noPrinter) {
        QVERIFY2(text.contains(QStringLiteral("プリンタがありません")), qPrintable(text));
        QVERIFY2(buttons.contains(QStringLiteral("PDF に保存")), qPrintable(buttons.join(u'|')));
    }
    // A printer on a system without any is a PDF printer already, with no file.
    QCOMPARE(!printer.outputFileName().isEmpty(), pdf);
    if (!pdf) {
        return;
    }
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QString expected = QDir(folder.path()).filePath(fileName);
    if (!expected.endsWith(QStringLiteral(".pdf"))) {
        expected += QStringLiteral(".pdf");
    }
    QCOMPARE(printer.outputFileName(), expected);
    // Qt's own writer makes the file, with no printer anywhere.
    {
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        painter.drawText(100, 100, QStringLiteral("○×"));
        QVERIFY(painter.end());
    }
    QFile written(expected);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.read(5), QByteArray("%PDF-"));
}

QTEST_MAIN(PrinterChoiceTest)
#include "tst_printerchoice.moc"
