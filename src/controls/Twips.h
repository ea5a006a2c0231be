// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRect>

class QWidget;

// Layouts are given in twips, 1/1440 inch, and converted to device-
// independent pixels through the screen's logical DPI.
namespace Twips {

struct Rect
{
    int left;
    int top;
    int width;
    int height;
};

qreal logicalDpi();
int toPixels(int twips, qreal dpi);
QRect toPixels(const Rect& rect, qreal dpi);

// Places a control inside its window.
void place(QWidget* control, const Rect& rect);

// Where a window whose frame is `frame` opens inside `available` (the
// screen's area without its panels): at its own place where it fits there,
// else moved in just far enough; one larger than the area opens at its
// top left corner.
QPoint keptInside(const QRect& frame, const QRect& available);

// Positions and sizes a top-level window from its outer rectangle, moved
// onto the screen where that rectangle would reach past it (a twip place
// meant for 96 DPI, at 150 % on a small screen). The frame
// the layouts' outer sizes include (a 4-pixel border on every side and a
// 23-pixel caption at 96 DPI) is taken off to give the client area; where a control
// reaches past that area, the client area grows to hold it plus a margin
// of two borders, so that no control is cut off. The window then grows
// with its controls (WindowScaling). Call after placing the controls.
void placeWindow(QWidget* window, const Rect& outer);

} // namespace Twips
