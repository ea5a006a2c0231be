// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

// A periodic timer driven by its interval alone: a positive interval in
// milliseconds keeps it ticking, 0 stops it. (A QTimer with interval 0 would
// fire continuously instead.)
class IntervalTimer : public QObject
{
    Q_OBJECT

public:
    // Manually is the tests' seam: only advance() ticks then, so that a test
    // knows the count an answer lands on. The program's timers run ByTime.
    enum class Driving { ByTime, Manually };

    explicit IntervalTimer(Driving driving = Driving::ByTime, QObject* parent = nullptr);

    int interval() const { return m_interval; }
    bool isStopped() const { return m_interval == 0; }

    // Setting the interval it already runs at keeps the current period going.
    void setInterval(int milliseconds);

    // Delivers the next tick at once unless stopped.
    void advance();

Q_SIGNALS:
    void tick();

private:
    QTimer m_timer;
    Driving m_driving;
    int m_interval = 0;
};
