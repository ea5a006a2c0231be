// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WalkDrawing.h"

#include "WalkSpace.h"
#include "WalkValues.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace WalkDrawing {

void drawWalk(QPainter& painter, const QRect& area, const QString& marks)
{
    const std::vector<float> walk = walkValues(marks);
    const WalkSpace space(marks.size(), area.size());
    const auto pixelOfPoint = [&](std::size_t point) {
        return space.pixelOf(static_cast<double>(point), walk[point]);
    };

    // The box's corners sit on pixel centres; its outline is the ring of
    // pixels they and its edges fall in, its fill the pixel inside. Filling
    // those areas, rather than stroking the outline, keeps boxes at the edge
    // of the picture exact where they are cut off.
    const double halfWidth = std::abs(space.pixelWidth()) / 2;
    const double halfHeight = std::abs(space.pixelHeight()) / 2;
    const QMarginsF halfPixel(halfWidth, halfHeight, halfWidth, halfHeight);
    const QColor black(Qt::black);
    const QColor red(Qt::red);

    // One painter call a stroke, in drawing order: strokes overlap and the
    // later one decides a pixel, so batching them by colour would change the
    // picture. It would gain little anyway: the time goes into rasterising,
    // and one drawLines of every segment is only about a third faster than
    // a call each.
    painter.save();
    const QTransform toDevice = painter.transform();
    // Lines one pixel of the grid thick, however large that is on the device.
    const qreal pixel = std::sqrt(std::abs(toDevice.determinant()));
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setTransform(space.toPixels() * QTransform::fromTranslate(area.left(), area.top()) *
                         toDevice);
    QPen pen(black, pixel);
    pen.setCosmetic(true);
    painter.setPen(pen);
    QPoint at = pixelOfPoint(0);
    QPointF atCentre = space.centreOf(at);
    for (std::size_t point = 0; point < walk.size(); ++point) {
        const QRectF box = space.boxAround(at);
        if (point + 1 < walk.size()) {
            const QPoint next = pixelOfPoint(point + 1);
            const QPointF nextCentre = space.centreOf(next);
            painter.drawLine(QLineF(atCentre, nextCentre));
            at = next;
            atCentre = nextCentre;
        }
        painter.fillRect(box + halfPixel, black);
        painter.fillRect(box - halfPixel, red);
    }
    painter.restore();
}

void drawWalk(QImage& picture, const QString& marks)
{
    if (picture.isNull()) {
        return;
    }
    // Device pixels while drawing, so that the grid is the image's pixels
    // and a line exactly one of them.
    const qreal ratio = picture.devicePixelRatio();
    picture.setDevicePixelRatio(1);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    drawWalk(painter, picture.rect(), marks);
    painter.end();
    picture.setDevicePixelRatio(ratio);
}

} // namespace WalkDrawing
