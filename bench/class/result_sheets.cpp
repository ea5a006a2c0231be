// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// 「結果シート」 for a class of 35 pupils to one PDF, offscreen: the records
// read with their trials, one A4 page each with its walk; the time and the
// file's size.
#include "BenchRecords.h"
#include "BenchSupport.h"
#include "FileRows.h"
#include "ResultSheets.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

constexpr int pupils = 35;
constexpr int trials = 40;

} // namespace

int main(int argc, char* argv[])
{
    if (!Bench::selectPlatform("offscreen")) {
        return 0;
    }
    QApplication application(argc, argv);
    Bench::noteMachineLoad();
    QTemporaryDir folder;
    QStringList paths;
    for (int i = 0; i < pupils; ++i) {
        paths.append(folder.filePath(QStringLiteral("%1.txt").arg(i + 1)));
        // Each pupil gets a different fixed number, from 20261220 to 20261254, so every run of the
        // benchmark asks for the same files.
        if (BenchRecords::writeRecordFile(paths.back(), trials,
                                          20261220U + static_cast<unsigned>(i)) <= 0) {
            return 1;
        }
    }
    const QString pdf = folder.filePath(QStringLiteral("結果シート.pdf"));
    bool printed = true;
    // Reading the records is inside the timed work, so each of the 5 runs covers reading, building
    // the sheets and writing the PDF.
    const double seconds = Bench::medianSeconds(5, [&] {
        QList<ResultSheets::Sheet> sheets;
        for (const QString& path : paths) {
            sheets.append(ResultSheets::sheetOf(rowOfFile(path, Detail::Trials)));
        }
        QPrinter printer(QPrinter::HighResolution);
        ResultSheets::setUp(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Every run writes to the same path, so the size taken below is that of the last PDF.
        printer.setOutputFileName(pdf);
        // print stands on the left of && so that it is called even after an earlier run failed,
        // while one failure keeps printed false for good.
        printed = ResultSheets(sheets).print(printer) && printed;
    });
    if (!printed) {
        return 1;
    }
    Bench::printFigure(Bench::figureName(QStringLiteral("result_sheets_35_pupils_pdf")),
                       seconds * 1000, 0, QStringLiteral("ms"), QStringLiteral("-"));
    // Divided as a double, so that part of a KiB is not cut off before printing: 1,536 bytes give
    // 1.5.
    Bench::printFigure(Bench::figureName(QStringLiteral("result_sheets_35_pupils_pdf_size")),
                       static_cast<double>(QFileInfo(pdf).size()) / 1024, 0, QStringLiteral("KiB"),
                       QStringLiteral("-"));
    return 0;
}
