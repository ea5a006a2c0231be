// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ZHistogram.h"

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

// The picture of the files' z values: bars of files per bin over the curve
// that chance alone gives, with axes, their labels and a legend. One drawing
// for the window, a PNG and paper alike: everything is laid out in the
// device units of the area given, and line widths grow with the area, so
// that a printout at 1200 dpi looks as the window does.
namespace ZHistogramDrawing {

inline const QColor barColor = QColor(120, 160, 210);
inline const QColor chanceColor = QColor(200, 30, 30);

// Where the drawing puts the plot inside the area.
struct Layout
{
    QRectF plot;    // the axes' box
    double top = 1; // files at the top of the plot
    double lineWidth = 1;

    double x(double z, const ZHistogram& histogram) const;
    double y(double files) const;
};

Layout layoutOf(const QRectF& area, const ZHistogram& histogram, const QFont& font);

void draw(QPainter& painter, const QRectF& area, const ZHistogram& histogram, const QFont& font);

} // namespace ZHistogramDrawing
