// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ZHistogramDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ZHistogramDrawing {

namespace {

// A tick step of 1, 2 or 5 times a power of ten that gives about five ticks.
double tickStep(double top)
{
    // For a top of 33 the rough step is 6.6 and the power 1; 1, 2 and 5 all fall short, so the
    // step is 10. For 13.2 the rough step is 2.64 and the step 5. The top must be above zero for
    // the logarithm.
    const double rough = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            // No step is below 1, as files are counted whole: a top of 2 gives 0.5, raised to 1.
            return std::max(1.0, factor * power);
        }
    }
    return std::max(1.0, 10 * power);
}

QString numberText(double value)
{
    // A true minus sign, as in print.
    return QString::number(value).replace(u'-', QChar(0x2212));
}

const QString xTitle = QStringLiteral("z（偶然からの隔たり）");
const QString yTitle = QStringLiteral("ファイル数");
const QString barLegend = QStringLiteral("ファイルの数");
const QString chanceLegend = QStringLiteral("偶然だけの場合（標準正規分布）");

} // namespace

// Linear between the plot's sides: with low -4 and high 4, a z of 1 lies 5/8 of the way across. It
// divides by the range, so high() must be above low.
double Layout::x(double z, const ZHistogram& histogram) const
{
    return plot.left() + (z - histogram.low) / (histogram.high() - histogram.low) * plot.width();
}

// Painter coordinates grow downwards, so counts are taken off the bottom edge: with a top of 20, 5
// files lie a quarter of the way up.
double Layout::y(double files) const
{
    return plot.bottom() - files / top * plot.height();
}

Layout layoutOf(const QRectF& area, const ZHistogram& histogram, const QFont& font)
{
    const QFontMetricsF metrics(font);
    Layout layout;
    const double peak = histogram.chanceHeight(0);
    // The axis must hold both the tallest bar and the curve's peak, which lies at z = 0. The floor
    // of 1 gives tickStep a positive value even with no files.
    const double highest = std::max({1.0, peak, static_cast<double>(histogram.tallest())});
    const double step = tickStep(highest * 1.1);
    // A tenth of headroom, then up to a whole step: a highest value of 12 gives 13.2, a step of 5
    // and a top of 15.
    layout.top = std::ceil(highest * 1.1 / step) * step;
    // Grows with the area, so lines keep their weight at a printer's resolution: a shorter side of
    // 1500 gives 5, and anything under 300 gives 1.
    layout.lineWidth = std::max(1.0, std::min(area.width(), area.height()) / 300);
    // Room for the widest number on the files axis, its top, and two text heights for the turned
    // title and the gaps. The other margins are text heights too: the legend above, the z numbers
    // and their title below.
    const double left = metrics.horizontalAdvance(numberText(layout.top)) + metrics.height() * 2;
    const double top = metrics.height() * 2.6;
    const double bottom = metrics.height() * 3.2;
    const double right = metrics.height();
    layout.plot = area.adjusted(left, top, -right, -bottom);
    return layout;
}

void draw(QPainter& painter, const QRectF& area, const ZHistogram& histogram, const QFont& font)
{
    const Layout layout = layoutOf(area, histogram, font);
    const QRectF& plot = layout.plot;
    // An area smaller than its margins leaves a plot of no or negative size. This returns before
    // save(), so the painter stays untouched.
    if (plot.width() <= 0 || plot.height() <= 0 || histogram.counts.isEmpty()) {
        return;
    }
    const QFontMetricsF metrics(font);
    const double line = layout.lineWidth;
    painter.save();
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // Grid and files axis.
    const double step = tickStep(layout.top);
    painter.setPen(QPen(QColor(220, 220, 220), line / 2));
    // The half step of slack keeps the last line when repeated adding lands slightly above the
    // top.
    for (double files = step; files <= layout.top + step / 2; files += step) {
        painter.drawLine(QPointF(plot.left(), layout.y(files)),
                         QPointF(plot.right(), layout.y(files)));
    }
    painter.setPen(QPen(Qt::black, line));
    for (double files = 0; files <= layout.top + step / 2; files += step) {
        const QString label = numberText(files);
        // The box reaches far to the left and its text is aligned right, so a number of any length
        // ends at the same gap before the axis.
        const QRectF box(plot.left() - metrics.height() * 0.4 - area.width(),
                         layout.y(files) - metrics.height() / 2, area.width(), metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
    }

    // Bars.
    painter.setPen(QPen(barColor.darker(140), line / 2));
    painter.setBrush(barColor);
    for (qsizetype bin = 0; bin < histogram.counts.size(); ++bin) {
        const int count = histogram.counts[bin];
        // A bar of no height would still draw its outline along the axis.
        if (count == 0) {
            continue;
        }
        // Neighbouring bars share an edge, since each ends at edge(bin + 1), where the next
        // begins.
        painter.drawRect(
            QRectF(QPointF(layout.x(histogram.edge(bin), histogram), layout.y(count)),
                   QPointF(layout.x(histogram.edge(bin + 1), histogram), layout.y(0))));
    }

    // What chance alone gives.
    if (histogram.files() > 0) {
        QPainterPath curve;
        const int points = 400;
        // Counts to 400 inclusive, so the curve runs from low exactly to high().
        for (int i = 0; i <= points; ++i) {
            const double z = histogram.low +
                             (histogram.high() - histogram.low) * i / static_cast<double>(points);
            const QPointF point(layout.x(z, histogram), layout.y(histogram.chanceHeight(z)));
            if (i == 0) {
                curve.moveTo(point);
            } else {
                curve.lineTo(point);
            }
        }
        // The bars' brush is still set, and drawPath would fill the area under the curve with it.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(chanceColor, line * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(curve);
    }

    // Axes and the z ticks.
    painter.setPen(QPen(Qt::black, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // Ticks stand at whole z values: a low of -3.5 starts them at -3. The small slack keeps the
    // tick at high() despite rounding.
    for (double z = std::ceil(histogram.low); z <= histogram.high() + 1e-9; z += 1) {
        const double x = layout.x(z, histogram);
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + line * 4));
        const QRectF box(x - metrics.height() * 2, plot.bottom() + line * 5, metrics.height() * 4,
                         metrics.height());
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, numberText(z));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + line * 5 + metrics.height() * 1.1,
                            plot.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, xTitle);
    painter.save();
    // Moves the origin to the left edge at the plot's mid-height, then turns a quarter
    // anticlockwise, so the text reads upwards. The box is centred on that origin and as long as
    // the plot is high. The inner save and restore keep the turn from what follows.
    painter.translate(area.left() + metrics.height() * 0.2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, yTitle);
    painter.restore();

    // Legend, above the plot.
    const double swatch = metrics.height() * 1.2;
    const double legendY = area.top() + metrics.height() * 0.5;
    // Runs along the legend from left to right, each swatch and text moving it on by its own width
    // and a gap.
    double x = plot.left();
    painter.setPen(QPen(barColor.darker(140), line / 2));
    painter.setBrush(barColor);
    painter.drawRect(QRectF(x, legendY + metrics.height() * 0.15, swatch, metrics.height() * 0.7));
    x += swatch + metrics.height() * 0.4;
    painter.setPen(QPen(Qt::black, line));
    // Drawing at a point sets the text's baseline there, hence the ascent added to reach the
    // line's top.
    painter.drawText(QPointF(x, legendY + metrics.ascent()), barLegend);
    x += metrics.horizontalAdvance(barLegend) + metrics.height() * 1.5;
    painter.setPen(QPen(chanceColor, line * 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x, legendY + metrics.height() / 2),
                     QPointF(x + swatch, legendY + metrics.height() / 2));
    x += swatch + metrics.height() * 0.4;
    painter.setPen(QPen(Qt::black, line));
    painter.drawText(QPointF(x, legendY + metrics.ascent()), chanceLegend);

    // Files beyond either end sit in the outermost bars, which would mislead without a word, so
    // their number is noted inside the plot at the top right.
    const int beyond = histogram.beyondLow + histogram.beyondHigh;
    if (beyond > 0) {
        const QString note = QStringLiteral("z が ±%1 を超える %2 ファイルは端の棒に入れています。")
                                 .arg(numberText(ZHistogram::widest), QString::number(beyond));
        painter.drawText(QRectF(plot.left(), plot.top() + line, plot.width(), metrics.height()),
                         Qt::AlignRight | Qt::AlignTop, note);
    }
    painter.restore();
}

} // namespace ZHistogramDrawing
