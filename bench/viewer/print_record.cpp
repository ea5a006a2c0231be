// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
#include "BenchRecords.h"
#include "BenchSupport.h"

#include "MarkExtraction.h"
#include "RecordFile.h"
#include "RecordPrintout.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// What "印刷" does once the user has chosen a PDF file in the dialog: the
// file read as the viewer shows it, its marks, the whole printout at the
// printer's full resolution.
void printRecord(int trials, const QTemporaryDir& folder)
{
    // The trial count is part of both file names, so the two sizes can share one folder without
    // overwriting each other.
    const QString record = folder.filePath(QStringLiteral("record-%1.txt").arg(trials));
    if (BenchRecords::writeRecordFile(record, trials) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(record));
        std::exit(1);
    }
    const RecordFile::ReadResult read = RecordFile::read(record);
    if (!read.ok) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(record));
        std::exit(1);
    }
    // Reading the file and extracting the marks happen before the clock starts, so the timed
    // figure covers printing alone.
    const RecordPrintout printout(record, read.text, MarkExtraction::extractMarks(read.text, 3));
    const QString pdf = folder.filePath(QStringLiteral("record-%1.pdf").arg(trials));
    QPrinter printer(QPrinter::HighResolution);
    printout.setUp(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Each of the five runs prints to the same PDF path. A failed print ends the process with
    // status 1, so no figure is reported from an incomplete set.
    const double seconds = Bench::medianSeconds(5, [&] {
        if (!printout.print(printer)) {
            std::fprintf(stderr, "cannot print to %s\n", qPrintable(pdf));
            std::exit(1);
        }
    });
    // The page count comes from a separate layout call, outside the timed runs.
    const int pages = printout.layout(printer).pageCount;
    // Only the 10000-trial record has a time limit to meet; the 100000-trial figure is printed
    // with "-" in its place.
    const bool target = trials == 10000;
    Bench::printFigure(QStringLiteral("print_pdf_%1_trials").arg(trials), seconds, 3,
                       QStringLiteral("s"), target ? QStringLiteral("< 1 s") : QStringLiteral("-"));
    Bench::printFigure(QStringLiteral("print_pdf_%1_trials_pages").arg(trials), pages, 0,
                       QStringLiteral("pages"), QStringLiteral("-"));
    // The size is that of the PDF left at this path after the timed runs, in units of 1024 bytes
    // and without decimals.
    Bench::printFigure(QStringLiteral("print_pdf_%1_trials_size").arg(trials),
                       QFileInfo(pdf).size() / 1024.0, 0, QStringLiteral("KiB"),
                       QStringLiteral("-"));
}

} // namespace

int main(int argc, char* argv[])
{
    // This has to come before the QApplication, whose constructor loads the platform plugin. A
    // false result ends the run with status 0, so it does not count as a failure.
    if (!Bench::selectPlatform("offscreen")) {
        return 0;
    }
    QApplication application(argc, argv);
    Bench::noteMachineLoad();
    QTemporaryDir folder;
    for (const int trials : {10000, 100000}) {
        printRecord(trials, folder);
    }
    return 0;
}
