// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ZHistogramPicture.h"

#include "ZHistogramDrawing.h"

#include <QPainter>

// Paints the histogram last given, or that of an empty list until then, on the white ground that
// the palette and the automatic fill lay down before paintEvent() runs.
ZHistogramPicture::ZHistogramPicture(QWidget* parent)
    : QWidget(parent), m_histogram(zHistogramOf({}))
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void ZHistogramPicture::setHistogram(const ZHistogram& histogram)
{
    m_histogram = histogram;
    update();
}

QSize ZHistogramPicture::sizeHint() const
{
    // In font heights, so that the size grows with the text: a height of 16 gives 480 by 320.
    return QSize(fontMetrics().height() * 30, fontMetrics().height() * 20);
}

QSize ZHistogramPicture::minimumSizeHint() const
{
    return QSize(fontMetrics().height() * 18, fontMetrics().height() * 12);
}

void ZHistogramPicture::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    ZHistogramDrawing::draw(painter, rect(), m_histogram, font());
}
