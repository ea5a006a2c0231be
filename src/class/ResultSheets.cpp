// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ResultSheets.h"

#include "HitsAgainstChance.h"
#include "Marks.h"
#include "UiFont.h"
#include "WalkAxes.h"
#include "WalkDrawing.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Paints one page for each Sheet onto a paged device such as a printer. sheetOf takes the figures
// from a FileRow and turns its trials into a string of marks. print then works down the page,
// where each block of text returns the bottom from which the next one starts, and the walk gets
// the height left over. Points and screen pixels are converted through the device's own
// resolution, so the layout does not rest on one dpi.
constexpr qreal titlePoints = 22;
constexpr qreal textPoints = 13;
constexpr qreal axisPoints = 10;
constexpr qreal marginMillimetres = 20;
// The walk's grid, as on the viewer's printout: a pixel of a 96 DPI screen.
constexpr qreal plotDpi = 96;
const QColor frameColour(128, 128, 128);

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// Draws `text` wrapped to the width from `top`; returns the bottom.
qreal drawWrapped(QPainter& painter, qreal top, qreal width, const QString& text)
{
    // The height of 1e9 is in effect no limit, so only the width shapes the text. Measuring and
    // drawing need the same flags, or the lines could break differently from the bounds returned.
    const QRectF bounds =
        painter.boundingRect(QRectF(0, top, width, 1e9), Qt::TextWordWrap | Qt::AlignLeft, text);
    painter.drawText(bounds, Qt::TextWordWrap | Qt::AlignLeft, text);
    return bounds.bottom();
}

} // namespace

// Trials and hits are copied from the row, not counted from the triplets. A row without its
// triplets therefore gives a sheet with its counts but no marks.
ResultSheets::Sheet ResultSheets::sheetOf(const FileRow& row)
{
    Sheet sheet;
    sheet.name = row.name;
    sheet.birthDate = row.birthDate;
    sheet.date = row.date;
    sheet.trials = row.trials;
    sheet.hits = row.hits;
    sheet.exactProbability = row.exactProbability;
    sheet.marks.reserve(row.triplets.size());
    for (const Trial& trial : row.triplets) {
        sheet.marks.append(trial.hit ? Marks::hit : Marks::miss);
    }
    return sheet;
}

ResultSheets::ResultSheets(QList<Sheet> sheets) : m_sheets(std::move(sheets)) {}

QPageLayout ResultSheets::defaultPageLayout()
{
    const QMarginsF margins(marginMillimetres, marginMillimetres, marginMillimetres,
                            marginMillimetres);
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                       QPageLayout::Millimeter);
}

void ResultSheets::setUp(QPrinter& printer)
{
    printer.setPageLayout(defaultPageLayout());
    printer.setDocName(documentName);
}

bool ResultSheets::print(QPagedPaintDevice& device) const
{
    QPainter painter;
    // Nothing is painted yet at this point, so a device that cannot start needs no clean-up.
    if (!painter.begin(&device)) {
        return false;
    }
    const qreal width = device.width();
    QFont title = UiFont::japanese(titlePoints);
    title.setBold(true);
    const QFont text = UiFont::japanese(textPoints);
    const QFont axis = UiFont::japanese(axisPoints);
    // Measured for the device, not the screen: the same point size covers more units at a
    // printer's resolution.
    const qreal spacing = QFontMetricsF(text, &device).lineSpacing();
    // One grid pixel in device units, for each direction apart: 1200 dpi gives 1200 / 96 = 12.5.
    const QSizeF pixel(device.logicalDpiX() / plotDpi, device.logicalDpiY() / plotDpi);
    const QMarginsF room = WalkAxes::room(axis, &device);

    bool first = true;
    for (const Sheet& sheet : m_sheets) {
        // A page is begun before the second and later sheets only, so no blank page leads or
        // trails. If that fails, the painter is ended and the remaining sheets are dropped.
        if (!first && !device.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        painter.setPen(Qt::black);
        // The painter keeps its font from page to page, so the title's has to be set again for
        // each sheet.
        painter.setFont(title);
        qreal y = drawWrapped(painter, 0, width, QStringLiteral("超能力実験の結果"));
        y += spacing;
        painter.setFont(text);
        // With no trials there is nothing to compare with chance, so verdict is not called and a
        // dash stands in its place.
        const QList<std::pair<QString, QString>> details = {
            {QStringLiteral("お名前"), orDash(sheet.name)},
            {QStringLiteral("生年月日"), orDash(sheet.birthDate)},
            {QStringLiteral("実験日"), orDash(sheet.date)},
            {QStringLiteral("試行の回数"), QString::number(sheet.trials)},
            {QStringLiteral("当たりの数"), QString::number(sheet.hits)},
            {QStringLiteral("偶然と比べて"),
             sheet.trials > 0 ? HitsAgainstChance::verdictText(
                                    HitsAgainstChance::verdict(sheet.trials, sheet.hits))
                              : orDash(QString())},
        };
        for (const auto& [label, value] : details) {
            y = drawWrapped(painter, y, width, label + QStringLiteral("： ") + value);
        }
        y += spacing / 2;
        y = drawWrapped(painter, y, width,
                        HitsAgainstChance::probabilityInWords(sheet.trials, sheet.hits,
                                                              sheet.exactProbability));
        y += spacing;

        // The walk in whole pixels of its grid, the page's width less the
        // axes' labels, half as high as wide, within what is left.
        const int wide =
            std::max(static_cast<int>((width - room.left() - room.right()) / pixel.width()) - 2, 1);
        // The 2 taken off leaves one pixel for the frame on either side. The lower bound of 1
        // keeps the range of the clamp below valid even when the text has used up the page.
        const int highest = std::max(
            static_cast<int>((device.height() - y - room.top() - room.bottom()) / pixel.height()) -
                2,
            1);
        // For example, a width of 8031 units with 500 for labels and pixels of 12.5 gives 602 - 2
        // = 600 wide and 300 high. Where less height is left, the plot gets flatter but keeps its
        // width.
        const int high = std::clamp(wide / 2, 1, highest);
        const QRectF plot(room.left() + pixel.width(), y + room.top() + pixel.height(),
                          wide * pixel.width(), high * pixel.height());
        const QRectF frame =
            plot.adjusted(-pixel.width(), -pixel.height(), pixel.width(), pixel.height());
        // The frame is a filled rectangle one pixel larger all round, of which the white plot
        // leaves just the border showing.
        painter.fillRect(frame, frameColour);
        painter.fillRect(plot, Qt::white);
        WalkAxes::drawZeroLine(painter, plot, sheet.marks.size());
        // drawWalk gets a rectangle in whole grid pixels, and the transform carries it to device
        // units. It must be undone before drawLabels, which takes the plot in device units.
        painter.save();
        painter.translate(plot.topLeft());
        painter.scale(pixel.width(), pixel.height());
        WalkDrawing::drawWalk(painter, QRect(0, 0, wide, high), sheet.marks);
        painter.restore();
        WalkAxes::drawLabels(painter, plot, sheet.marks.size(), axis);
    }
    // Finishing the document can fail too, so its result is the answer.
    return painter.end();
}
