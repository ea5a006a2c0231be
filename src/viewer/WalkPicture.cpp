// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WalkPicture.h"

#include "WalkDrawing.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

// Holds the walk as an image of the widget's size in device pixels, which drawWalk() and each
// resize after a first drawing build anew and painting copies over white.
WalkPicture::WalkPicture(QWidget* parent) : QWidget(parent)
{
    // paintEvent() fills the exposed area itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WalkPicture::drawWalk(const QString& marks)
{
    // At a ratio of 1.5 a width of 101 gives 151.5, rounded to 152 device pixels.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(width() * ratio)),
                       static_cast<int>(std::lround(height() * ratio)));
    m_image = QImage(pixels, QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    // resizeEvent() passes m_marks itself, so this may assign the string to itself, which QString
    // allows.
    m_marks = marks;
    WalkDrawing::drawWalk(m_image, marks);
    update();
}

void WalkPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_image.isNull()) {
        drawWalk(m_marks);
    }
}

void WalkPicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Beyond the image (the picture grew after drawing) the surface stays white.
    painter.fillRect(event->rect(), Qt::white);
    if (!m_image.isNull()) {
        painter.drawImage(QPointF(0, 0), m_image);
    }
}
