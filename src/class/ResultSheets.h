// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileRows.h"

#include <QList>
#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

// 「結果シート」: one A4 page for each pupil to take home, printed or in a
// PDF file: the title, the pupil's details, the trials and hits, the exact
// probability in words and the walk with the viewer's printout's axes.
class ResultSheets
{
public:
    struct Sheet
    {
        QString name;
        QString birthDate;
        QString date;
        qint64 trials = 0;
        qint64 hits = 0;
        double exactProbability = 1;
        QString marks; // ○ and ×, in the order of the trials
    };

    // The sheet of a row read with its trials (Detail::Trials).
    static Sheet sheetOf(const FileRow& row);

    explicit ResultSheets(QList<Sheet> sheets);

    // The document's name, which the print dialog's title follows.
    static inline const QString documentName = QStringLiteral("超能力実験の結果");

    // A4 portrait.
    static QPageLayout defaultPageLayout();
    static void setUp(QPrinter& printer);

    // False when the device takes no painting.
    bool print(QPagedPaintDevice& device) const;

private:
    QList<Sheet> m_sheets;
};
