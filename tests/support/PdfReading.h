// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>
#include <QTest>

// Reads PDF files back through poppler's command-line tools (Debian's
// poppler-utils), as a person would look at the printout: its text, its
// pages and what a page looks like.
namespace PdfReading {

// Empty when every tool is there, else what to tell the tester.
QString missingTools();

// The text of one page (from 1), or of all pages for 0, as pdftotext
// extracts it; pages are ended by a form feed.
QString text(const QString& pdf, int page = 0);

// Words with their boxes in points, as pdftotext -bbox gives them.
struct Word
{
    QString text;
    double left;
    double top;
    double right;
    double bottom;
};
QList<Word> words(const QString& pdf);

// From pdfinfo; -1 when the file cannot be read.
int pageCount(const QString& pdf);
// "595.276 x 841.89 pts (A4)".
QString pageSize(const QString& pdf);
// The fonts pdffonts lists, one line each.
QString fonts(const QString& pdf);

// The page rendered at `dpi` without anti-aliasing, so that each colour
// drawn shows as itself.
QImage render(const QString& pdf, int page, double dpi);

} // namespace PdfReading

// Fails the test function where the tools are missing, as scripts/setup.sh
// installs them; skips it on Windows, where nothing brings them.
#ifdef Q_OS_WIN
#define REQUIRE_PDF_TOOLS()                                                                        \
    do {                                                                                           \
        if (!PdfReading::missingTools().isEmpty()) {                                               \
            QSKIP(qPrintable(PdfReading::missingTools()));                                         \
        }                                                                                          \
    } while (false)
#else
#define REQUIRE_PDF_TOOLS()                                                                        \
    QVERIFY2(PdfReading::missingTools().isEmpty(), qPrintable(PdfReading::missingTools()))
#endif
