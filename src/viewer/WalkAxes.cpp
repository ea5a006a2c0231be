// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WalkAxes.h"

#include "WalkSpace.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace WalkAxes {

namespace {

// A walk step is a twentieth of the plot's unit: hits less misses of 20
// reach 1.
constexpr double scoreUnit = 20;
const QColor zeroColour(160, 160, 160);

// A step of 1, 2 or 5 times a power of ten that gives at most about six
// labels over `span`.
qsizetype tickStep(qsizetype span)
{
    // The floor of 1 keeps the logarithm below at zero or more, so an empty walk also gets a step
    // of 1.
    const double rough = std::max(1.0, static_cast<double>(span) / 6);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    // A span of 100 gives rough 16.7 and power 10; 10 is too small, so the step is 20 and the
    // labels run 0, 20, ... 100. The factor 10 covers a rough step above 5 times the power: 70
    // becomes 100.
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= rough) {
            return std::max<qsizetype>(1, static_cast<qsizetype>(factor * power));
        }
    }
    return 1;
}

QString numberText(qsizetype value)
{
    // A true minus sign, as in print.
    return QString::number(value).replace(u'-', QChar(0x2212));
}

// Walk units to the plot's device units.
QTransform toDevice(const QRectF& plot, qsizetype markCount)
{
    const double left = WalkSpace::leftEdge;
    const double right = WalkSpace::rightEdge(markCount);
    const double scaleX = plot.width() / (right - left);
    const double scaleY = plot.height() / (WalkSpace::bottomEdge - WalkSpace::topEdge);
    // The offsets bring the walk's left and top edges onto the plot's own, and the scales then
    // bring the right and bottom edges onto theirs. Which way scores run follows from the order of
    // the WalkSpace edges alone.
    return QTransform(scaleX, 0, 0, scaleY, plot.left() - left * scaleX,
                      plot.top() - WalkSpace::topEdge * scaleY);
}

} // namespace

QMarginsF room(const QFont& font, QPaintDevice* device)
{
    const QFontMetricsF metrics(font, device);
    const double gap = metrics.height() / 2;
    // The widest score label; drawLabels measures the same text, so the two must change together.
    const double labels = metrics.horizontalAdvance(QStringLiteral("−20"));
    // The score's title stands turned up the left, its labels beside it;
    // the trials' labels and title under the plot.
    return QMarginsF(metrics.height() + gap + labels + gap, metrics.height() / 2,
                     metrics.horizontalAdvance(QStringLiteral("0000")) / 2,
                     gap + 2 * metrics.height() + gap);
}

void drawZeroLine(QPainter& painter, const QRectF& plot, qsizetype markCount)
{
    const double y = toDevice(plot, markCount).map(QPointF(0, 0)).y();
    painter.save();
    // A cosmetic pen stays one device pixel wide whatever scale the painter carries.
    QPen pen(zeroColour, 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawLine(QLineF(plot.left(), y, plot.right(), y));
    painter.restore();
}

void drawLabels(QPainter& painter, const QRectF& plot, qsizetype markCount, const QFont& font)
{
    const QTransform place = toDevice(plot, markCount);
    const QFontMetricsF metrics(font, painter.device());
    const double gap = metrics.height() / 2;
    // Clearance for the frame around the plot, growing with the device's resolution: 2 units up to
    // a plot width of 1000, 8 at 4000.
    const double frame = 2 * std::max(1.0, plot.width() / 1000);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);

    const double labelWidth = metrics.horizontalAdvance(QStringLiteral("−20"));
    for (const int score : {20, 10, 0, -10, -20}) {
        const double y = place.map(QPointF(0, score / scoreUnit)).y();
        const QRectF box(plot.left() - frame - gap - labelWidth, y - metrics.height() / 2,
                         labelWidth, metrics.height());
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, numberText(score));
    }
    const double titleX = plot.left() - frame - 2 * gap - labelWidth - metrics.height() / 2;
    painter.save();
    // The origin moves to the title's centre before the turn, so the rectangle below is centred on
    // zero and its width runs along the plot's height.
    painter.translate(titleX, plot.center().y());
    painter.rotate(-90);
    painter.drawText(
        QRectF(-plot.height() / 2, -metrics.height() / 2, plot.height(), metrics.height()),
        Qt::AlignCenter, scoreTitle);
    painter.restore();

    const double labelsTop = plot.bottom() + frame + gap;
    const qsizetype step = tickStep(markCount);
    // Every box is as wide as the largest trial number and a gap, so the overlap test below holds
    // for the shorter numbers too.
    const double wide = metrics.horizontalAdvance(numberText(markCount)) + gap;
    double lastRight = -1e300;
    for (qsizetype trial = 0; trial <= markCount; trial += step) {
        const double x = place.map(QPointF(static_cast<double>(trial), 0)).x();
        const QRectF box(x - wide / 2, labelsTop, wide, metrics.height());
        // A label that would touch the last one drawn is left out: with boxes 60 wide and ticks 40
        // apart, every second label is drawn.
        if (box.left() > lastRight) {
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, numberText(trial));
            lastRight = box.right();
        }
    }
    painter.drawText(
        QRectF(plot.left(), labelsTop + metrics.height(), plot.width(), metrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, trialsTitle);
    painter.restore();
}

} // namespace WalkAxes
