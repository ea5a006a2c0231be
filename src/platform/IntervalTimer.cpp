#include "IntervalTimer.h"

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent)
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
    if (milliseconds == m_interval && m_timer.isActive()) {
        return;
    }
    m_interval = milliseconds;
    m_timer.start(milliseconds);
}
