// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

// The user coordinates of the walk plot on a picture of a given size in
// device pixels: the upper left corner is (0.01, 1.1), the lower right
// (N, -1.1), N being the number of marks, and y grows upwards.
//
// The walk is drawn on the device pixel grid: each point moves to the centre
// of the pixel it falls in. That keeps one-pixel lines crisp and every box
// the same three pixels square.
class WalkSpace
{
public:
    WalkSpace(qsizetype markCount, const QSize& pixels);

    // Walk units to device pixels; the one drawing space of the plot.
    const QTransform& toPixels() const { return m_toPixels; }

    // Width and height of one device pixel in walk units; the height is
    // negative because y grows upwards.
    double pixelWidth() const { return m_pixelWidth; }
    double pixelHeight() const { return m_pixelHeight; }

    // The pixel a walk point falls in. Coordinates far outside the picture
    // are clamped so that they stay representable.
    QPoint pixelOf(double x, double y) const;

    // The centre of a pixel, in walk units.
    QPointF centreOf(const QPoint& pixel) const;

    // The box drawn at a point: one pixel either way of the point's pixel
    // centre, corners (x - px, y - py) and (x + px, y + py).
    QRectF boxAround(const QPoint& pixel) const;

    // Right-hand x of the coordinate system: N. With no marks the axis runs
    // backwards from 0.01 to 0, still 0.01 units wide, so the origin lies on
    // the right edge.
    static double rightEdge(qsizetype markCount);

    static constexpr double leftEdge = 0.01;
    static constexpr double topEdge = 1.1;
    static constexpr double bottomEdge = -1.1;

private:
    QTransform m_toPixels;
    QTransform m_toWalk;
    double m_pixelWidth;
    double m_pixelHeight;
};
