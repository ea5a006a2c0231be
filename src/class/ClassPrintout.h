// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileRows.h"
#include "ZHistogram.h"

#include <QList>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

// The class window on paper, or in a PDF file: the title, the picture of z
// and the sentence under it, then the table, the files' rows in the order
// the window shows them and the pooled row last, flowing on over as many
// pages as it needs with the column headers on each, every page numbered
// "1 / 3" at its foot. Everything is drawn in vector form.
class ClassPrintout
{
public:
    struct Content
    {
        QList<FileRow> rows;
        QList<int> order; // indexes into rows, as the window shows them
        PooledRow pooled;
        ZHistogram histogram;
        QString sentence;
    };

    explicit ClassPrintout(Content content);

    // A4 landscape, for the table's many columns, until the user chooses
    // otherwise in the print dialog.
    static QPageLayout defaultPageLayout();

    // Gives the printer the default page layout and the document's name,
    // which print queues show and Qt's print dialog offers for a PDF file.
    static void setUp(QPrinter& printer);

    int pageCount(QPagedPaintDevice& device) const;

    // Prints the pages the device's page ranges name, every page where they
    // name none; false when the device takes no painting, as a PDF file in
    // a folder that cannot be written.
    bool print(QPagedPaintDevice& device) const;

private:
    class Pages;

    Content m_content;
};
