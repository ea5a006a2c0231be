// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WindowScaling.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
// How long a window keeps one size before its controls follow.
constexpr std::chrono::milliseconds resizingPause{150};
} // namespace

// The window's size and its controls' geometry and fonts are recorded once, here; a control added
// later is not scaled. The window owns this object as its parent.
WindowScaling::WindowScaling(QWidget* window)
    : QObject(window), m_window(window), m_base(window->size())
{
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) {
            // The last value tells a font set on the control from one taken from its window, which
            // matters when scale() returns to the default size.
            m_controls.push_back(
                {child, child->geometry(), child->font(), child->testAttribute(Qt::WA_SetFont)});
        }
    }
    m_resizing.setSingleShot(true);
    m_resizing.setInterval(resizingPause);
    connect(&m_resizing, &QTimer::timeout, this, &WindowScaling::scale);
    window->installEventFilter(this);
}

// Exact comparison works because scale() stored the results of these same functions for the same
// sizes.
bool WindowScaling::settled() const
{
    return !m_resizing.isActive() && factor(m_base, m_window->size()) == m_factor &&
           layoutRect(m_base, m_window->size()).topLeft() == m_offset;
}

WindowScaling* WindowScaling::install(QWidget* window)
{
    return new WindowScaling(window);
}

// The smaller ratio wins, so the layout fits both ways: 400 × 300 in 800 × 450 gives min(2, 1.5) =
// 1.5. An empty size gives 1, which also avoids a division by zero.
double WindowScaling::factor(QSize base, QSize size)
{
    if (base.isEmpty() || size.isEmpty()) {
        return 1.0;
    }
    return std::min(static_cast<double>(size.width()) / base.width(),
                    static_cast<double>(size.height()) / base.height());
}

QRect WindowScaling::layoutRect(QSize base, QSize size)
{
    const double f = factor(base, size);
    const QSize scaled(static_cast<int>(std::lround(base.width() * f)),
                       static_cast<int>(std::lround(base.height() * f)));
    // Half of what is left goes before the layout: 600 × 450 in 800 × 450 starts at (100, 0).
    return {QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2),
            scaled};
}

bool WindowScaling::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        // A window not shown yet, or shown for the first time, at once.
        if (m_window->isVisible() && m_window->testAttribute(Qt::WA_Mapped)) {
            // Starting a running timer begins its interval anew, so only the last resize of a
            // series leads to scale().
            m_resizing.start();
        } else {
            scale();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowScaling::scale()
{
    // A direct call also settles a resize still waiting, so the timer must not fire for it later.
    m_resizing.stop();
    const double f = factor(m_base, m_window->size());
    const QPoint offset = layoutRect(m_base, m_window->size()).topLeft();
    if (f == m_factor && offset == m_offset) {
        return;
    }
    // Widening a window limited by its height moves the layout but keeps the factor, so the fonts
    // can be left alone.
    const bool fontsChange = f != m_factor;
    m_factor = f;
    m_offset = offset;
    const auto scaled = [f](int value) { return static_cast<int>(std::lround(value * f)); };
    for (const Control& control : m_controls) {
        // The pointer turns null when its control is deleted.
        if (!control.widget) {
            continue;
        }
        // Edges scaled, not sizes, so that controls that meet in the layout
        // still meet.
        const int left = scaled(control.place.left());
        const int top = scaled(control.place.top());
        // Worked out from the recorded place, so rounding never adds up over several resizes. At
        // 1.5, an edge at 25 becomes 38 both for the control ending there and for the one starting
        // there.
        const int right = scaled(control.place.left() + control.place.width());
        const int bottom = scaled(control.place.top() + control.place.height());
        control.widget->setGeometry(
            QRect(left, top, right - left, bottom - top).translated(offset));
        if (!fontsChange) {
            continue;
        }
        if (f == 1.0) {
            // Back as built: a control that took its window's font takes it
            // again.
            control.widget->setFont(control.ownFont ? control.font : QFont());
            continue;
        }
        QFont font = control.font;
        // A font set in pixels reports a point size of -1; it is scaled in pixels instead and kept
        // at 1 or more, as Qt takes no pixel size of 0.
        if (font.pointSizeF() > 0) {
            font.setPointSizeF(control.font.pointSizeF() * f);
        } else {
            font.setPixelSize(std::max(1, scaled(control.font.pixelSize())));
        }
        control.widget->setFont(font);
    }
}
