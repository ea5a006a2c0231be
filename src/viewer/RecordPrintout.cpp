// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
#include "RecordPrintout.h"

#include "UiFont.h"
#include "WalkAxes.h"
#include "WalkDrawing.h"
#include "WalkPicture.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr qreal pathPoints = 12;
constexpr qreal textPoints = 10.5;
constexpr qreal pageNumberPoints = 9;
constexpr qreal axisPoints = 9;
constexpr qreal plotDpi = 96;
constexpr qreal marginMillimetres = 20;

// The picture has no border on screen, but on white paper only a frame
// shows where it ends and where the walk is cut off.
const QColor frameColour(128, 128, 128);

// The lines of the text as the viewer's box holds them: ended by CR LF, a
// lone LF or a lone CR. A break at the very end starts no further line.
std::vector<QString> linesOf(const QString& text)
{
    std::vector<QString> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            continue;
        }
        lines.push_back(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < text.size()) {
        lines.push_back(text.mid(start));
    }
    return lines;
}

} // namespace

// Everything laid out for one device: the lines of each page and where the
// walk goes. The text layouts stay alive for the painting.
class RecordPrintout::Pages
{
public:
    Pages(QPagedPaintDevice& device, const QString& path, const QString& text);

    struct Line
    {
        QTextLine line;
        qreal top;
    };

    std::vector<std::vector<Line>> pages;
    QRectF walkArea;
    QSize walkPixels;
    std::size_t walkPage = 0;
    QSizeF plotPixel;
    QRectF pageNumberArea;
    QFont pageNumberFont;
    // None on paper too small for the walk's labels.
    std::optional<QFont> axisFont;

private:
    // Starts a new page where `height` would reach past the body, unless
    // the page is still empty: a line taller than the body goes on a page
    // of its own rather than on none. Returns the top of the space taken.
    qreal take(qreal height);
    void addText(QPaintDevice& device, const QString& text, const QFont& font);

    std::vector<std::unique_ptr<QTextLayout>> m_layouts;
    qreal m_width = 0;
    qreal m_bodyBottom = 0;
    qreal m_y = 0;
};

RecordPrintout::Pages::Pages(QPagedPaintDevice& device, const QString& path, const QString& text)
{
    m_width = device.width();
    pageNumberFont = UiFont::japanese(pageNumberPoints);
    const qreal numberHeight = QFontMetricsF(pageNumberFont, &device).lineSpacing();
    // A blank line of the page number's height between the body and it.
    pageNumberArea = QRectF(0, device.height() - numberHeight, m_width, numberHeight);
    m_bodyBottom = std::max(device.height() - 2 * numberHeight, numberHeight);
    pages.emplace_back();

    const QFont textFont = UiFont::japanese(textPoints);
    const qreal textSpacing = QFontMetricsF(textFont, &device).lineSpacing();
    addText(device, path, UiFont::japanese(pathPoints));
    m_y += textSpacing / 2;

    // Whole pixels of the grid, as wide as the page and in the picture's
    // proportions, lower where the page is too short for that; the frame one
    // pixel wide outside them. The grid is aligned to whole pixels from the
    // paper's corner, so that the page shows crisp at 96 DPI and its
    // multiples.
    plotPixel = QSizeF(device.logicalDpiX() / plotDpi, device.logicalDpiY() / plotDpi);
    const QPointF margins = device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft();
    const auto alignedX = [&](qreal x) {
        return std::ceil((margins.x() + x) / plotPixel.width()) * plotPixel.width() - margins.x();
    };
    const auto alignedY = [&](qreal y) {
        return std::ceil((margins.y() + y) / plotPixel.height()) * plotPixel.height() - margins.y();
    };
    // The axes' labels around the frame, where the paper leaves room for
    // them and a little of the walk.
    QMarginsF room;
    const QFont labels = UiFont::japanese(axisPoints);
    const QMarginsF labelRoom = WalkAxes::room(labels, &device);
    if (labelRoom.top() + labelRoom.bottom() + 8 * plotPixel.height() < m_bodyBottom &&
        labelRoom.left() + labelRoom.right() + 8 * plotPixel.width() < m_width) {
        room = labelRoom;
        axisFont = labels;
    }
    const qreal left = alignedX(room.left() + plotPixel.width());
    const Twips::Rect& picture = WalkPicture::place;
    int wide =
        std::max(static_cast<int>((m_width - left - room.right()) / plotPixel.width()) - 1, 1);
    int high =
        std::max(static_cast<int>(std::lround(wide * double(picture.height) / picture.width)), 1);
    const int highest = std::max(
        static_cast<int>((m_bodyBottom - room.top() - room.bottom()) / plotPixel.height()) - 3, 1);
    if (high > highest) {
        high = highest;
        wide = std::max(
            static_cast<int>(std::lround(high * double(picture.width) / picture.height)), 1);
    }
    walkPixels = QSize(wide, high);
    // One pixel more than frame and grid, for the alignment.
    const qreal top = alignedY(take((high + 3) * plotPixel.height() + room.top() + room.bottom()) +
                               room.top() + plotPixel.height());
    walkPage = pages.size() - 1;
    walkArea = QRectF(left, top, wide * plotPixel.width(), high * plotPixel.height());
    m_y += textSpacing;

    for (const QString& line : linesOf(text)) {
        addText(device, line, textFont);
    }
}

qreal RecordPrintout::Pages::take(qreal height)
{
    if (m_y > 0 && m_y + height > m_bodyBottom) {
        pages.emplace_back();
        m_y = 0;
    }
    const qreal top = m_y;
    m_y += height;
    return top;
}

void RecordPrintout::Pages::addText(QPaintDevice& device, const QString& text, const QFont& font)
{
    // A record's running record is one long run of letters and marks with
    // no space to break at.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const qreal spacing = QFontMetricsF(font, &device).lineSpacing();

    // Qt lays out a paragraph in time that grows with the square of its
    // length: 10^5 trials on one line took 4 s, 10^6 would take minutes. So
    // the text is laid out in pieces of about pieceLength characters, each
    // piece's last line, which the cut may have shortened, dropped and laid
    // out again at the start of the next piece.
    constexpr qsizetype pieceLength = 4096;
    qsizetype start = 0;
    qsizetype length = pieceLength;
    for (;;) {
        const bool last = text.size() - start <= length;
        qsizetype end = last ? text.size() : start + length;
        if (!last && text.at(end - 1).isHighSurrogate()) {
            --end;
        }
        auto layout = std::make_unique<QTextLayout>(text.mid(start, end - start), font, &device);
        layout->setTextOption(option);
        std::vector<QTextLine> lines;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(m_width);
            line.setPosition(QPointF(0, 0));
            lines.push_back(line);
        }
        layout->endLayout();
        if (!last && lines.size() < 2) {
            // One line longer than the piece: a longer piece.
            length *= 2;
            continue;
        }
        const std::size_t kept = last ? lines.size() : lines.size() - 1;
        for (std::size_t i = 0; i < kept; ++i) {
            const qreal top = take(std::max(spacing, lines[i].height()));
            pages.back().push_back({lines[i], top});
        }
        m_layouts.push_back(std::move(layout));
        if (last) {
            return;
        }
        start += lines.back().textStart();
        length = pieceLength;
    }
}

RecordPrintout::RecordPrintout(QString path, QString text, QString marks)
    : m_path(std::move(path)), m_text(std::move(text)), m_marks(std::move(marks))
{
}

QPageLayout RecordPrintout::defaultPageLayout()
{
    const QMarginsF margins(marginMillimetres, marginMillimetres, marginMillimetres,
                            marginMillimetres);
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                       QPageLayout::Millimeter);
}

void RecordPrintout::setUp(QPrinter& printer) const
{
    printer.setPageLayout(defaultPageLayout());
    const QString name = QFileInfo(m_path).fileName();
    printer.setDocName(name.isEmpty() ? QStringLiteral("印刷") : name);
}

RecordPrintout::Layout RecordPrintout::layout(QPagedPaintDevice& device) const
{
    const Pages pages(device, m_path, m_text);
    return {static_cast<int>(pages.pages.size()), pages.walkArea, pages.walkPixels};
}

bool RecordPrintout::print(QPagedPaintDevice& device) const
{
    const Pages pages(device, m_path, m_text);
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const QString count = QString::number(pages.pages.size());
    // The pages the user asked for in the print dialog, with the numbers
    // they have in the whole printout.
    const QPageRanges chosen = device.pageRanges();
    bool first = true;
    for (std::size_t page = 0; page < pages.pages.size(); ++page) {
        if (!chosen.isEmpty() && !chosen.contains(static_cast<int>(page) + 1)) {
            continue;
        }
        if (!first && !device.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        painter.setPen(Qt::black);
        for (const Pages::Line& line : pages.pages[page]) {
            line.line.draw(&painter, QPointF(0, line.top));
        }
        if (page == pages.walkPage) {
            const QRectF& area = pages.walkArea;
            const QSizeF& pixel = pages.plotPixel;
            const QRectF frame =
                area.adjusted(-pixel.width(), -pixel.height(), pixel.width(), pixel.height());
            painter.fillRect(QRectF(frame.topLeft(), QSizeF(frame.width(), pixel.height())),
                             frameColour);
            painter.fillRect(QRectF(frame.left(), area.bottom(), frame.width(), pixel.height()),
                             frameColour);
            painter.fillRect(QRectF(frame.left(), area.top(), pixel.width(), area.height()),
                             frameColour);
            painter.fillRect(QRectF(area.right(), area.top(), pixel.width(), area.height()),
                             frameColour);
            if (pages.axisFont) {
                WalkAxes::drawZeroLine(painter, area, m_marks.size());
            }
            painter.save();
            painter.translate(area.topLeft());
            painter.scale(pixel.width(), pixel.height());
            WalkDrawing::drawWalk(painter, QRect(QPoint(0, 0), pages.walkPixels), m_marks);
            painter.restore();
            if (pages.axisFont) {
                WalkAxes::drawLabels(painter, area, m_marks.size(), *pages.axisFont);
            }
        }
        painter.setFont(pages.pageNumberFont);
        painter.setPen(Qt::black);
        painter.drawText(pages.pageNumberArea, Qt::AlignHCenter | Qt::AlignBottom,
                         QString::number(page + 1) + QStringLiteral(" / ") + count);
    }
    return painter.end();
}
