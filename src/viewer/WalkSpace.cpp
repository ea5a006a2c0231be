// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WalkSpace.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// The corners of the coordinate system fall exactly on pixel boundaries;
// rounding in the transform must not move a point there into the pixel
// before it.
constexpr double boundaryTolerance = 1.0 / 1024;

// Far enough outside any picture to be clipped, near enough for int.
constexpr double farOutside = 1 << 29;

int pixelIndex(double device)
{
    return static_cast<int>(
        std::floor(std::clamp(device + boundaryTolerance, -farOutside, farOutside)));
}

} // namespace

double WalkSpace::rightEdge(qsizetype markCount)
{
    return static_cast<double>(markCount);
}

WalkSpace::WalkSpace(qsizetype markCount, const QSize& pixels)
{
    const double width = std::max(pixels.width(), 1);
    const double height = std::max(pixels.height(), 1);
    const double scaleX = width / (rightEdge(markCount) - leftEdge);
    const double scaleY = height / (bottomEdge - topEdge);
    m_toPixels = QTransform(scaleX, 0, 0, scaleY, -leftEdge * scaleX, -topEdge * scaleY);
    m_toWalk = m_toPixels.inverted();
    const QLineF onePixel = m_toWalk.map(QLineF(0, 0, 1, 1));
    m_pixelWidth = onePixel.dx();
    m_pixelHeight = onePixel.dy();
}

QPoint WalkSpace::pixelOf(double x, double y) const
{
    const QPointF device = m_toPixels.map(QPointF(x, y));
    return {pixelIndex(device.x()), pixelIndex(device.y())};
}

QPointF WalkSpace::centreOf(const QPoint& pixel) const
{
    return m_toWalk.map(QPointF(pixel) + QPointF(0.5, 0.5));
}

QRectF WalkSpace::boxAround(const QPoint& pixel) const
{
    const QPointF centre = centreOf(pixel);
    const QPointF onePixel(m_pixelWidth, m_pixelHeight);
    return QRectF(centre - onePixel, centre + onePixel).normalized();
}
