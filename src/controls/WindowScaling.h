// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <vector>

class QEvent;
class QWidget;

// Lets a window laid out from the layout tables grow: resized or
// maximised, it scales every control's place, size and font by the same
// factor, the largest that keeps the layout's proportions inside the
// window, and centres the layout in what is left. At the default size
// every control is exactly where the tables put it. A child of the window.
//
// While the window is being resized on screen (a corner dragged, one resize
// after another) the controls wait until it has kept one size for a moment:
// laying out and painting every control anew at each step would hold up the
// trial window's flashing, whose ticks run the window's pending events.
class WindowScaling : public QObject
{
    Q_OBJECT

public:
    // Call once every control is placed and the window has its default
    // size (after Twips::placeWindow).
    static WindowScaling* install(QWidget* window);

    // The factor and the layout's rectangle inside a window of `size`, for
    // a layout of default size `base`.
    static double factor(QSize base, QSize size);
    static QRect layoutRect(QSize base, QSize size);

    QSize baseSize() const { return m_base; }
    // Whether the controls are scaled to the window's present size.
    bool settled() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control
    {
        QPointer<QWidget> widget;
        QRect place;
        QFont font;
        bool ownFont;
    };

    explicit WindowScaling(QWidget* window);
    void scale();

    QWidget* m_window;
    QSize m_base;
    std::vector<Control> m_controls;
    double m_factor = 1.0;
    QPoint m_offset;
    QTimer m_resizing;
};
