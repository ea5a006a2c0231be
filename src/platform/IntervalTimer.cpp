// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "IntervalTimer.h"

// Passes each timeout of the inner QTimer on as tick(), the signal advance() also emits by hand,
// so a receiver is served alike in both modes.
IntervalTimer::IntervalTimer(Driving driving, QObject* parent) : QObject(parent), m_driving(driving)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::tick);
}

void IntervalTimer::setInterval(int milliseconds)
{
    if (milliseconds <= 0) {
        m_interval = 0;
        m_timer.stop();
        return;
    }
    // In manual mode the inner timer is never started, so an equal interval is simply stored
    // again.
    if (milliseconds == m_interval && m_timer.isActive()) {
        return;
    }
    m_interval = milliseconds;
    if (m_driving == Driving::ByTime) {
        m_timer.start(milliseconds);
    }
}

void IntervalTimer::advance()
{
    if (!isStopped()) {
        Q_EMIT tick();
    }
}
