// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "IntervalTimer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

class EndRequests;
class QPrinter;
class QWidget;

// The seams through which the windows reach the clock, chance, time and the
// user outside their own controls. The programs use the real ones
// (DefaultServices, and SystemClassDialogs for the class window); tests
// substitute their own (FakeServices.h).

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

// The print dialog, opened on `printer` as the caller set it up. True when
// the user chose to print, with the chosen printer or PDF file and the
// options then set in `printer`; false when the user cancelled.
class Printing
{
public:
    virtual ~Printing() = default;
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

// At start: trials a run ended from outside left unsaved, to save to `path`
// (in: the file that run named), drop or keep for a later start. Where
// several runs left theirs, one list of them first: save each to the file it
// named, drop them all, go through them one by one, or keep them all.
class RecoveryOffer
{
public:
    enum class Choice { Save, Discard, Later };
    enum class ChoiceForAll { SaveAll, DiscardAll, OneByOne, Later };
    // What the offer shows of them: what a save would write.
    struct Trials
    {
        int trials = 0;
        int unsaved = 0;
        QString hits;
        QString record;
        QString comment;
        QDateTime lastChange; // local time
        QString typedName;
        // Why to look before saving (the texts are not what answers alone
        // leave); empty where there is nothing to say.
        QString doubt;
    };
    virtual ~RecoveryOffer() = default;
    virtual Choice offer(QWidget* parent, const Trials& trials, QString& path) = 0;
    // `runs` oldest first; their `typedName`s are the files they named.
    virtual ChoiceForAll offerAll(QWidget* parent, const std::vector<Trials>& runs) = 0;
};

// The class window's file dialogs: the record files to open, and where to
// save the CSV; each empty when the user cancels.
class ClassFileChooser
{
public:
    virtual ~ClassFileChooser() = default;
    virtual QStringList chooseFilesToOpen(QWidget* parent) = 0;
    virtual QString chooseCsvFile(QWidget* parent) = 0;
    // The folder the class's records go to, empty when the user cancels.
    virtual QString chooseClassFolder(QWidget* parent) = 0;
};

// Who comes next in the class: the number (`proposed` offered), the name
// and, if given, the birth date; nothing when the user cancels.
class PupilQuestion
{
public:
    struct Answer
    {
        int number = 0;
        QString name;
        QString birthDate;
    };

    virtual ~PupilQuestion() = default;
    virtual std::optional<Answer> askNextPupil(QWidget* parent, int proposed) = 0;
};

// What the class window, a program of its own, asks of the user outside its
// controls.
struct ClassServices
{
    ClassFileChooser& fileChooser;
    Printing& printing;
    Notifier& notifier;
    PupilQuestion& pupilQuestion;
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
    Printing& printing;
    RecoveryOffer& recoveryOffer;
    QString recoveryFolder; // where a run keeps its unsaved trials
    // ByTime in the program; the tests' fakes drive the flashing by hand.
    IntervalTimer::Driving timers = IntervalTimer::Driving::ByTime;
    EndRequests* endRequests = nullptr; // a logout's signals, where the program takes them
};
