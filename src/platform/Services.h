// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "IntervalTimer.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>

#include <chrono>

class QWidget;

// The seams through which the windows reach the clock, chance, time and the
// user outside their own controls. The program uses the real ones
// (DefaultServices); tests substitute their own.

// Uniform values in [0, 1).
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual void reseedFromClock() = 0;
    virtual double next() = 0;
};

// Waits while the windows stay live: pending events are handled throughout.
class Pause
{
public:
    virtual ~Pause() = default;
    virtual void wait(std::chrono::milliseconds duration) = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QTime timeOfDay() const = 0;
};

// Tells the user about a failure the windows cannot show in a box.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual void warn(QWidget* parent, const QString& message) = 0;
};

// The standard open-file dialog; returns the full path, or empty text when
// the user cancels.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual QString chooseFileToOpen(QWidget* parent) = 0;
};

// Asks, before the program ends, whether to drop trials no save has put in
// a file; true means end anyway, false go back.
class EndQuestion
{
public:
    virtual ~EndQuestion() = default;
    virtual bool endDespiteUnsaved(QWidget* parent, int unsavedTrials) = 0;
};

// Asks before a save writes over a file with content that this run of the
// program did not write: "記録する" would replace it, "次" add a line to it.
// True means go on, false go back.
class ForeignFileQuestion
{
public:
    enum class Write { Replace, Append };
    virtual ~ForeignFileQuestion() = default;
    virtual bool writeAnyway(QWidget* parent, const QString& path, Write write) = 0;
};

// Offers, when the program starts, the trials a run that ended from outside
// left unsaved: to save them as a record file, to drop them, or to keep them
// for a later start. `path` comes in as the file the run had named and goes
// out as the one to save to.
class RecoveryOffer
{
public:
    enum class Choice { Save, Discard, Later };
    struct Trials
    {
        int trials = 0;
        int unsaved = 0;
        QDateTime lastChange;
        QString typedName;
    };
    virtual ~RecoveryOffer() = default;
    virtual Choice offer(QWidget* parent, const Trials& trials, QString& path) = 0;
};

// Requests from outside the windows to end the program, such as the signals
// a logout or a closed terminal sends; the program answers them as it
// answers the close of its last window.
class EndRequests : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void endRequested();
};

struct Services
{
    RandomSource& random;
    Pause& pause;
    Clock& clock;
    Notifier& notifier;
    FileChooser& fileChooser;
    EndQuestion& endQuestion;
    ForeignFileQuestion& foreignFileQuestion;
    RecoveryOffer& recoveryOffer;
    EndRequests& endRequests;
    // Where the program keeps the unsaved trials of a run while it runs.
    QString recoveryFolder;
    IntervalTimer::Driving timers = IntervalTimer::Driving::ByTime;
};
