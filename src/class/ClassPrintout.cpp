// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassPrintout.h"

#include "ClassColumns.h"
#include "UiFont.h"
#include "ZHistogramDrawing.h"

#include <QFontMetricsF>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Lays a class summary out as a table over numbered pages, with a title, a histogram and a
// sentence above it on the first, and draws it on a paged device. A Pages object holds the layout
// for one device: its constructor measures the fonts, fixes the column widths and splits the rows
// over pages, and the drawing methods then only read these figures. Counting and printing each
// build a fresh Pages, so the two agree as long as the device's settings stay the same.
constexpr double marginMillimetres = 12;
const QString title = QStringLiteral("超能力実験の集計");

// Columns whose texts can be long; the others keep their full width.
bool shortens(int column)
{
    return column == ClassColumns::File || column == ClassColumns::Name ||
           column == ClassColumns::Comment || column == ClassColumns::Note;
}

} // namespace

// Where everything goes on the pages of one device, in its device units.
class ClassPrintout::Pages
{
public:
    // The fonts come first, since padding, row height and footer follow from their metrics.
    // `content` is kept by reference and has to outlive the object.
    Pages(const Content& content, QPagedPaintDevice& device)
        : m_content(content), m_tableFont(UiFont::japanese(7.5)), m_titleFont(UiFont::japanese(14)),
          m_textFont(UiFont::japanese(10)), m_pictureFont(UiFont::japanese(9))
    {
        // Bound to the device, the fonts get its resolution, so that measured and drawn text
        // agree.
        for (QFont* font : {&m_tableFont, &m_titleFont, &m_textFont, &m_pictureFont}) {
            *font = QFont(*font, &device);
        }
        m_page = QRectF(0, 0, device.width(), device.height());
        const QFontMetricsF table(m_tableFont, &device);
        const QFontMetricsF text(m_textFont, &device);
        m_padding = table.averageCharWidth() * 0.8;
        m_rowHeight = table.height() * 1.35;
        m_footerHeight = text.height() * 1.8;

        const double titleHeight = QFontMetricsF(m_titleFont, &device).height() * 1.6;
        const QRectF body = m_page.adjusted(0, 0, 0, -m_footerHeight);
        m_titleArea = QRectF(body.left(), body.top(), body.width(), titleHeight);
        m_pictureArea =
            QRectF(body.left(), m_titleArea.bottom(), body.width() * 0.62, body.height() * 0.42);
        const QRectF sentenceBox(m_pictureArea.right() + text.averageCharWidth() * 3,
                                 m_pictureArea.top() + text.height() * 2,
                                 body.right() - m_pictureArea.right() - text.averageCharWidth() * 3,
                                 m_pictureArea.height());
        m_sentenceArea = sentenceBox;
        const double firstTableTop = m_pictureArea.bottom() + text.height();

        layOutColumns(table);
        // On each page the header row, then as many rows as fit; the pooled
        // row comes last, under a heavier rule, its note on a line below it.
        const qsizetype rows = m_content.order.size() + 1;
        double top = firstTableTop;
        qsizetype row = 0;
        while (row < rows) {
            const auto lines =
                static_cast<qsizetype>(std::floor((body.bottom() - top) / m_rowHeight)) - 1;
            // At least one row is placed even where none fits, or the loop would not end.
            qsizetype end = std::min(rows, row + std::max<qsizetype>(1, lines));
            // The pooled row and its note stay together.
            if (end == rows && end - row > std::max<qsizetype>(1, lines - 1)) {
                // With 10 lines left and 10 rows to place, the note would be an eleventh line, so
                // the pooled row moves to the next page; 9 rows and the note just fit.
                --end;
            }
            end = std::max(end, row + 1);
            m_pageRows.append({row, end, top});
            row = end;
            top = body.top();
        }
    }

    int count() const { return static_cast<int>(m_pageRows.size()); }

    void draw(QPainter& painter, int page) const
    {
        const PageRows& rows = m_pageRows[page];
        if (page == 0) {
            painter.setFont(m_titleFont);
            painter.setPen(Qt::black);
            painter.drawText(m_titleArea, Qt::AlignLeft | Qt::AlignVCenter, title);
            ZHistogramDrawing::draw(painter, m_pictureArea, m_content.histogram, m_pictureFont);
            painter.setFont(m_textFont);
            painter.drawText(m_sentenceArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             m_content.sentence);
        }
        double y = rows.top;
        drawHeader(painter, y);
        y += m_rowHeight;
        for (qsizetype row = rows.first; row < rows.end; ++row) {
            if (row == m_content.order.size()) {
                drawPooled(painter, y);
            } else {
                drawFile(painter, y, m_content.order[row]);
            }
            y += m_rowHeight;
        }
        painter.setFont(m_textFont);
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(m_page.left(), m_page.bottom() - m_footerHeight, m_page.width(), m_footerHeight),
            Qt::AlignHCenter | Qt::AlignBottom,
            QStringLiteral("%1 / %2").arg(page + 1).arg(count()));
    }

private:
    // The rows of one page, as the half-open range from first to end; `top` is where its header
    // row starts, lower on the first page to clear the picture.
    struct PageRows
    {
        qsizetype first; // into the content's order; its size stands for the pooled row
        qsizetype end;
        double top;
    };

    // Gives each column the width of its widest text, then narrows the long ones to fit the page,
    // and last adds the widths up to left edges. It measures all of `rows`, whichever of them
    // `order` names.
    void layOutColumns(const QFontMetricsF& metrics)
    {
        m_widths.fill(0, ClassColumns::Count);
        const auto widen = [&](int column, const QString& text) {
            // drawCell takes two paddings off again; the half left over gives room to the header
            // and pooled texts, which are measured in the regular face but drawn bold.
            m_widths[column] =
                std::max(m_widths[column], metrics.horizontalAdvance(text) + 2.5 * m_padding);
        };
        for (int column = 0; column < ClassColumns::Count; ++column) {
            widen(column, ClassColumns::header(column));
            for (qsizetype i = 0; i < m_content.rows.size(); ++i) {
                const FileRow& row = m_content.rows[i];
                // A note that stands in for the figures takes their place.
                if (column != ClassColumns::Note || hasFigures(row)) {
                    widen(column, ClassColumns::fileText(row, static_cast<int>(i) + 1, column));
                }
            }
            // The pooled row's note has a line of its own.
            if (column != ClassColumns::Note) {
                widen(column, ClassColumns::pooledText(m_content.pooled, column));
            }
        }
        // The long columns give way, the widest first: all of them are cut
        // to one width, the widest that lets the table fit the page, so
        // that a short name keeps its width while long file names give way.
        double fixed = 0;
        QList<double> flexible;
        for (int column = 0; column < ClassColumns::Count; ++column) {
            if (shortens(column)) {
                flexible.append(m_widths[column]);
            } else {
                fixed += m_widths[column];
            }
        }
        const double least = metrics.height() * 4;
        const double room =
            std::max(m_page.width() - fixed, least * static_cast<double>(flexible.size()));
        std::sort(flexible.begin(), flexible.end());
        // Take widths of 40, 100, 300 and 500 in a room of 500: at 300 the sum would be 140 + 2 ×
        // 300 = 740, so the cut is (500 - 140) / 2 = 180, and 40 + 100 + 180 + 180 fills the room.
        // If the sum never reaches the room, the cut stays at the widest and no column shrinks.
        double cut = flexible.back();
        double below = 0; // the columns narrower than the cut
        for (qsizetype i = 0; i < flexible.size(); ++i) {
            const double rest = static_cast<double>(flexible.size() - i);
            if (below + flexible[i] * rest >= room) {
                cut = std::max(least, (room - below) / rest);
                break;
            }
            below += flexible[i];
        }
        for (int column = 0; column < ClassColumns::Count; ++column) {
            if (shortens(column)) {
                m_widths[column] = std::min(m_widths[column], cut);
            }
        }
        // One entry more than there are columns: the last is the table's right edge, which lets a
        // cell end at any column.
        m_lefts.fill(0, ClassColumns::Count + 1);
        for (int column = 0; column < ClassColumns::Count; ++column) {
            m_lefts[column + 1] = m_lefts[column] + m_widths[column];
        }
    }

    // False for a row that is not ok() or has repeatOf set; the note then replaces its figures, in
    // drawing as in measuring.
    static bool hasFigures(const FileRow& row) { return row.ok() && row.repeatOf.isEmpty(); }

    // Draws `text` across the columns from firstColumn up to, not including, endColumn. It
    // measures with the painter's current font, so the caller sets that first. A text over several
    // columns starts at the left even if the first is numeric.
    void drawCell(QPainter& painter, double y, int firstColumn, int endColumn,
                  const QString& text) const
    {
        const QRectF cell(m_lefts[firstColumn] + m_padding, y,
                          m_lefts[endColumn] - m_lefts[firstColumn] - 2 * m_padding, m_rowHeight);
        const QFontMetricsF metrics(painter.font(), painter.device());
        // A file name is cut in the middle, so that its beginning and its extension stay readable.
        const Qt::TextElideMode elide =
            firstColumn == ClassColumns::File ? Qt::ElideMiddle : Qt::ElideRight;
        const QString shown = metrics.elidedText(text, elide, cell.width());
        const Qt::Alignment alignment =
            ClassColumns::isNumeric(firstColumn) && endColumn == firstColumn + 1 ? Qt::AlignRight
                                                                                 : Qt::AlignLeft;
        painter.drawText(cell, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                         shown);
    }

    void drawHeader(QPainter& painter, double y) const
    {
        QFont bold = m_tableFont;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        for (int column = 0; column < ClassColumns::Count; ++column) {
            drawCell(painter, y, column, column + 1, ClassColumns::header(column));
        }
        rule(painter, y + m_rowHeight, 1);
    }

    void drawFile(QPainter& painter, double y, int index) const
    {
        const FileRow& row = m_content.rows[index];
        painter.setFont(m_tableFont);
        painter.setPen(Qt::black);
        // Files are numbered by their place in `rows`, as when measuring, not by their place in
        // the printed order.
        const int number = index + 1;
        if (!hasFigures(row)) {
            for (const int column : {int(ClassColumns::Number), int(ClassColumns::File)}) {
                drawCell(painter, y, column, column + 1,
                         ClassColumns::fileText(row, number, column));
            }
            drawCell(painter, y, ClassColumns::Name, ClassColumns::Count,
                     ClassColumns::fileText(row, number, ClassColumns::Note));
            return;
        }
        for (int column = 0; column < ClassColumns::Count; ++column) {
            drawCell(painter, y, column, column + 1, ClassColumns::fileText(row, number, column));
        }
    }

    // Takes two row heights, the figures at `y` and the note below them, which is why the
    // constructor counts one line more for this row.
    void drawPooled(QPainter& painter, double y) const
    {
        rule(painter, y, 2);
        QFont bold = m_tableFont;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(Qt::black);
        for (int column = 0; column < ClassColumns::Note; ++column) {
            drawCell(painter, y, column, column + 1,
                     ClassColumns::pooledText(m_content.pooled, column));
        }
        painter.setFont(m_tableFont);
        const QRectF note(m_lefts.front() + m_padding, y + m_rowHeight, m_page.width(),
                          m_rowHeight);
        painter.drawText(note, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         ClassColumns::pooledText(m_content.pooled, ClassColumns::Note));
    }

    // The thickness grows with the row height, so that it looks alike at different resolutions,
    // but starts from at least one device unit: rows of 100 units give 2.5, or 5 at weight 2.
    void rule(QPainter& painter, double y, double weight) const
    {
        painter.save();
        painter.setPen(QPen(Qt::black, std::max(1.0, m_rowHeight / 40) * weight));
        painter.drawLine(QPointF(m_lefts.front(), y), QPointF(m_lefts.back(), y));
        painter.restore();
    }

    const Content& m_content;
    QFont m_tableFont;
    QFont m_titleFont;
    QFont m_textFont;
    QFont m_pictureFont;
    QRectF m_page;
    QRectF m_titleArea;
    QRectF m_pictureArea;
    QRectF m_sentenceArea;
    double m_padding = 0;
    double m_rowHeight = 0;
    double m_footerHeight = 0;
    QList<double> m_widths;
    QList<double> m_lefts;
    QList<PageRows> m_pageRows;
};

// An empty order stands for all rows as they come: 0, 1, 2 and so on.
ClassPrintout::ClassPrintout(Content content) : m_content(std::move(content))
{
    if (m_content.order.isEmpty()) {
        for (qsizetype i = 0; i < m_content.rows.size(); ++i) {
            m_content.order.append(static_cast<int>(i));
        }
    }
}

QPageLayout ClassPrintout::defaultPageLayout()
{
    const QMarginsF margins(marginMillimetres, marginMillimetres, marginMillimetres,
                            marginMillimetres);
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, margins,
                       QPageLayout::Millimeter);
}

void ClassPrintout::setUp(QPrinter& printer)
{
    printer.setPageLayout(defaultPageLayout());
    printer.setDocName(title);
}

// Counts every page of the layout, whatever page range is set on the device.
int ClassPrintout::pageCount(QPagedPaintDevice& device) const
{
    return Pages(m_content, device).count();
}

// Returns false when painting cannot begin, a new page fails or the painter cannot finish. The
// layout is measured before painting begins, so the device needs its final page layout beforehand.
bool ClassPrintout::print(QPagedPaintDevice& device) const
{
    const Pages pages(m_content, device);
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const QPageRanges chosen = device.pageRanges();
    bool first = true;
    for (int page = 0; page < pages.count(); ++page) {
        // Page ranges count from 1. Skipped pages still count in the footer, so page 3 of 5 reads
        // 3 / 5 even when it is printed alone.
        if (!chosen.isEmpty() && !chosen.contains(page + 1)) {
            continue;
        }
        // Beginning to paint already opens the first sheet; newPage comes only between drawn
        // pages, so that pages skipped at the start leave no blank sheet.
        if (!first && !device.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        pages.draw(painter, page);
    }
    return painter.end();
}
