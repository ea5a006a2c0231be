// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ZHistogramPicture.h"

#include "ZHistogramDescription.h"
#include "ZHistogramDrawing.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

// Shows a histogram on white, drawn by ZHistogramDrawing and put into words by describeZHistogram.
// It starts with the histogram of an empty list, so there is something to paint and describe
// before setHistogram is called. setHistogram replaces the stored copy and the description
// together, which keeps picture and words in step.
ZHistogramPicture::ZHistogramPicture(QWidget* parent)
    : QWidget(parent), m_histogram(zHistogramOf({}))
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // A stop of Tab, so that a screen reader reaches the description.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleDescription(describeZHistogram(m_histogram));
}

void ZHistogramPicture::setHistogram(const ZHistogram& histogram)
{
    m_histogram = histogram;
    setAccessibleDescription(describeZHistogram(m_histogram));
    update();
}

QSize ZHistogramPicture::sizeHint() const
{
    // Follows the widget's font: a line height of 20 pixels gives 600 by 400, and a minimum of 360
    // by 240.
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
    // Drawn after the picture, which would otherwise cover the frame.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ZHistogramPicture::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus frame is part of the painting, so it needs a repaint to appear.
    update();
}

void ZHistogramPicture::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
