// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "KeyboardSplitter.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

// Gives a splitter handles that take keyboard focus. The splitter's createHandle supplies them,
// and a handle turns a key press into a target position along the splitter, which moveTo bounds
// and passes to moveSplitter. Gaining or losing focus triggers a repaint, because paintEvent fills
// a focused handle with the highlight colour.
KeyboardSplitter::KeyboardSplitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
}

QSplitterHandle* KeyboardSplitter::createHandle()
{
    return new KeyboardSplitterHandle(orientation(), this);
}

KeyboardSplitterHandle::KeyboardSplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent)
{
    // Tab reaches the handle but a click does not, so dragging with the mouse leaves the focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
}

int KeyboardSplitterHandle::step() const
{
    // Follows the font: an average character width of 7 pixels gives steps of 28.
    return fontMetrics().averageCharWidth() * 4;
}

void KeyboardSplitterHandle::keyPressEvent(QKeyEvent* event)
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const int at = horizontal ? pos().x() : pos().y();
    const int key = event->key();
    if ((horizontal && key == Qt::Key_Left) || (!horizontal && key == Qt::Key_Up)) {
        moveTo(at - step());
    } else if ((horizontal && key == Qt::Key_Right) || (!horizontal && key == Qt::Key_Down)) {
        moveTo(at + step());
    } else if (key == Qt::Key_Home) {
        moveTo(0);
    } else if (key == Qt::Key_End) {
        moveTo(horizontal ? splitter()->width() : splitter()->height());
    } else {
        // Arrows across the handle's direction also end here. The return skips accept() below, so
        // an unused key can still go on to the parent.
        QSplitterHandle::keyPressEvent(event);
        return;
    }
    event->accept();
}

void KeyboardSplitterHandle::moveTo(int position)
{
    // With the handle at 10 and a step of 28, Left asks for -18, which becomes 0.
    const int length = orientation() == Qt::Horizontal ? splitter()->width() : splitter()->height();
    // The splitter keeps each side at its minimum itself.
    moveSplitter(std::clamp(position, 0, length));
}

void KeyboardSplitterHandle::paintEvent(QPaintEvent* event)
{
    // A handle a few pixels wide has no room for a focus frame.
    if (hasFocus()) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Highlight));
        return;
    }
    QSplitterHandle::paintEvent(event);
}

void KeyboardSplitterHandle::focusInEvent(QFocusEvent* event)
{
    QSplitterHandle::focusInEvent(event);
    update();
}

void KeyboardSplitterHandle::focusOutEvent(QFocusEvent* event)
{
    QSplitterHandle::focusOutEvent(event);
    update();
}
