// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "SystemServices.h"

#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

// Provides random numbers, pauses, the date and time, and warnings from the standard library and
// Qt. The random numbers come from one engine, seeded from the clock at construction and again on
// request. A pause runs a nested event loop, so events are still handled, and other pauses can
// start, before wait() returns.
SystemRandom::SystemRandom()
{
    reseedFromClock();
}

void SystemRandom::reseedFromClock()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    m_engine.seed(static_cast<std::mt19937_64::result_type>(ticks));
}

double SystemRandom::next()
{
    // The top 53 bits as a fraction: exactly uniform over [0, 1), never 1.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

void EventLoopPause::wait(std::chrono::milliseconds duration)
{
    if (m_depth >= maxNesting) {
        return;
    }
    ++m_depth;
    // Lowers the depth on every way out, the early return below included; otherwise later pauses
    // would reach the limit too soon.
    const auto leave = qScopeGuard([this] { --m_depth; });
    const QDeadlineTimer deadline(duration, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A wake-up before the deadline only starts another round, for the time that remains.
    while (!deadline.hasExpired()) {
        wake.start(std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
        // exec() returns at once, non-zero, once the application is quitting.
        if (loop.exec() != 0 || QCoreApplication::closingDown()) {
            return;
        }
    }
}

QDate SystemClock::today() const
{
    return QDate::currentDate();
}

QTime SystemClock::timeOfDay() const
{
    return QTime::currentTime();
}

void MessageBoxNotifier::warn(QWidget* parent, const QString& message)
{
    MessageBoxes::warn(parent, MessageBoxes::titleFor(parent), message);
}
