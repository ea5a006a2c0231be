// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

#include <random>

class SystemRandom final : public RandomSource
{
public:
    SystemRandom();
    void reseedFromClock() override;
    double next() override;

private:
    std::mt19937_64 m_engine;
};

// A nested event loop that ends on a monotonic deadline; it sleeps in the
// event dispatcher, never spins.
//
// Every pause started from inside another (a run started and answered during
// the pause of the answer before) nests one more loop on the stack, and the
// outer pause can only return after the inner one. Clicking on fast enough
// would grow the stack without end, so beyond `maxNesting` a pause returns at
// once: the pauses already running still keep the window paused.
class EventLoopPause : public Pause
{
public:
    static constexpr int maxNesting = 32;

    void wait(std::chrono::milliseconds duration) override;

private:
    int m_depth = 0;
};

class SystemClock : public Clock
{
public:
    QDate today() const override;
    QTime timeOfDay() const override;
};

class MessageBoxNotifier : public Notifier
{
public:
    void warn(QWidget* parent, const QString& message) override;
};
