// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QPageLayout>
#include <QRectF>
#include <QSize>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

// The viewer on paper, or in a PDF file: the record file's path, the walk
// as the viewer's picture draws it on the axes the result sheets share
// (WalkAxes: the trials, hits less misses, the zero line), and the file's text wrapped to the width
// of the page, flowing on over as many pages as it needs, each numbered
// "1 / 3" at its foot.
//
// The walk is drawn in vector form on a grid of 1/96 inch, the pixel of a
// desktop at 96 DPI, so that its boxes and lines keep the size they have on
// such a screen; its proportions are the picture's.
class RecordPrintout
{
public:
    RecordPrintout(QString path, QString text, QString marks);

    // A4 portrait, until the user chooses otherwise in the print dialog.
    static QPageLayout defaultPageLayout();

    // Gives the printer the default page layout, and the record file's name
    // as the document's: print queues show it, and Qt's print dialog offers
    // it, its extension made ".pdf", as the name of a PDF file.
    void setUp(QPrinter& printer) const;

    // Where the printout goes on the pages of `device` as its page layout
    // now stands, in device units from the top left of the paint rectangle.
    struct Layout
    {
        int pageCount = 0;
        // On the first page.
        QRectF walkArea;
        // The walk's grid: the picture's pixels.
        QSize walkPixels;
    };
    Layout layout(QPagedPaintDevice& device) const;

    // Prints the pages the device's page ranges name, every page where they
    // name none; false when the device takes no painting, as a PDF file in
    // a folder that cannot be written.
    bool print(QPagedPaintDevice& device) const;

private:
    class Pages;

    QString m_path;
    QString m_text;
    QString m_marks;
};
