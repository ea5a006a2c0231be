// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Twips {

namespace {
constexpr qreal twipsPerInch = 1440.0;
constexpr int borderAt96 = 4;
constexpr int captionAt96 = 23;
} // namespace

qreal logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

int toPixels(int twips, qreal dpi)
{
    // Rounds to the nearest pixel: 100 twips at 96 DPI are 6.67 pixels and give 7.
    return static_cast<int>(std::lround(twips * dpi / twipsPerInch));
}

QRect toPixels(const Rect& rect, qreal dpi)
{
    return {toPixels(rect.left, dpi), toPixels(rect.top, dpi), toPixels(rect.width, dpi),
            toPixels(rect.height, dpi)};
}

void place(QWidget* control, const Rect& rect)
{
    control->setGeometry(toPixels(rect, logicalDpi()));
}

void placeWindow(QWidget* window, const Rect& outer)
{
    const qreal dpi = logicalDpi();
    const int border = static_cast<int>(std::lround(borderAt96 * dpi / 96.0));
    const int caption = static_cast<int>(std::lround(captionAt96 * dpi / 96.0));
    const QRect frame = toPixels(outer, dpi);

    // At 96 DPI an outer size of 4800 by 3600 twips is 320 by 240 pixels, which leaves a client
    // area of 312 by 209.
    int clientWidth = frame.width() - 2 * border;
    int clientHeight = frame.height() - caption - 2 * border;
    for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child that is a window of its own is placed on the screen, not inside this one, so its
        // geometry must not count.
        if (child->isWindow()) {
            continue;
        }
        const QRect cell = child->geometry();
        // QRect::right() is left + width - 1, hence the + 1. With a border of 4, a child ending at
        // 300 in a width of 298 widens it to 308.
        if (cell.right() + 1 > clientWidth) {
            clientWidth = cell.right() + 1 + 2 * border;
        }
        if (cell.bottom() + 1 > clientHeight) {
            clientHeight = cell.bottom() + 1 + 2 * border;
        }
    }
    window->move(frame.topLeft());
    window->resize(clientWidth, clientHeight);
}

} // namespace Twips
