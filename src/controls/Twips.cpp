// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Twips.h"

#include "WindowScaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Twips {

namespace {
// Turns twip rectangles into device-independent pixels and uses them to place controls and open
// windows. A window's outer rectangle loses its frame, grows around the controls already inside,
// and is then shrunk and moved to suit the screen. The order matters: the controls must be in
// place first, because their geometry is measured here and recorded by WindowScaling, which then
// scales them when the window has to shrink.
constexpr qreal twipsPerInch = 1440.0;
constexpr int borderAt96 = 4;
constexpr int captionAt96 = 23;
} // namespace

// The vertical DPI serves both axes; without a screen 96 is assumed.
qreal logicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Rounds to the nearest pixel, halves away from zero: 15 twips are 1 pixel at 96 DPI, and 1.5, so
// 2, at 144.
int toPixels(int twips, qreal dpi)
{
    return static_cast<int>(std::lround(twips * dpi / twipsPerInch));
}

QRect toPixels(const Rect& rect, qreal dpi)
{
    return {toPixels(rect.left, dpi), toPixels(rect.top, dpi), toPixels(rect.width, dpi),
            toPixels(rect.height, dpi)};
}

QPoint keptInside(const QRect& frame, const QRect& available)
{
    if (available.isEmpty()) {
        return frame.topLeft();
    }
    // The far edge is fitted first and the near edge last, so the near edge wins. In an area from
    // 0 to 1200, a length of 400 at 900 moves to 800; a length of 1500 gives -300 and then 0.
    const auto along = [](int start, int length, int areaStart, int areaLength) {
        const int fitting = std::min(start, areaStart + areaLength - length);
        return std::max(fitting, areaStart);
    };
    return {along(frame.left(), frame.width(), available.left(), available.width()),
            along(frame.top(), frame.height(), available.top(), available.height())};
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

    int clientWidth = frame.width() - 2 * border;
    int clientHeight = frame.height() - caption - 2 * border;
    for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Dialogs and other windows owned by this one have places of their own on the screen and
        // must not stretch it.
        if (child->isWindow()) {
            continue;
        }
        const QRect cell = child->geometry();
        // QRect::right() is the last pixel inside, hence the + 1. With a border of 4 and a client
        // width of 396, a control ending at 400 widens it to 408.
        if (cell.right() + 1 > clientWidth) {
            clientWidth = cell.right() + 1 + 2 * border;
        }
        if (cell.bottom() + 1 > clientHeight) {
            clientHeight = cell.bottom() + 1 + 2 * border;
        }
    }
    window->resize(clientWidth, clientHeight);
    // WindowScaling takes the present size as the layout's default, so it comes after this resize
    // and before the fitting one below. A window placed again keeps its first one.
    if (!window->findChild<WindowScaling*>(QString(), Qt::FindDirectChildrenOnly)) {
        WindowScaling::install(window);
    }

    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        window->move(frame.topLeft());
        return;
    }
    // A window larger than the screen opens as large as the screen lets it,
    // its controls scaled down with it.
    const QRect available = screen->availableGeometry();
    const int frameWidth = 2 * border;
    const int frameHeight = caption + 2 * border;
    const QSize fitting(std::min(clientWidth, available.width() - frameWidth),
                        std::min(clientHeight, available.height() - frameHeight));
    // An area smaller than the frame leaves no usable size, and the window then stays as it is.
    if (fitting != window->size() && !fitting.isEmpty()) {
        window->resize(fitting);
    }
    // The size is read again after the possible shrinking, and the frame added back, since
    // keptInside compares outer sizes.
    const QRect outerFrame(frame.topLeft(), window->size() + QSize(frameWidth, frameHeight));
    window->move(keptInside(outerFrame, available));
}

} // namespace Twips
