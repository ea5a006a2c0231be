// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

#include <QPageLayout>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Deterministic stand-ins for the real services, owned together like
// DefaultServices. Each starts out doing what a test most often wants and can
// be steered per test; timers tick only when the test advances them.

// Returns the queued values in turn, then repeats the last one.
class FakeRandom : public RandomSource
{
public:
    void reseedFromClock() override { ++reseeds; }
    double next() override;

    // Queues a value r so that the next start draws it (start = ⌊100 r⌋).
    void queue(double r) { values.push_back(r); }
    void queueStart(int start) { queue((start + 0.5) / 100.0); }

    std::deque<double> values;
    double last = 0;
    int reseeds = 0;
};

// Records each pause; by default does not wait at all. `during` runs inside
// the pause (as the events a real pause handles would); `real` makes it
// handle events for the requested length scaled by `scale`.
class FakePause : public Pause
{
public:
    void wait(std::chrono::milliseconds duration) override;

    std::vector<std::chrono::milliseconds> calls;
    std::function<void()> during;
    bool real = false;
    double scale = 1.0;
    int depth = 0;
    int maxDepth = 0;
};

class FakeClock : public Clock
{
public:
    QDate today() const override { return date; }
    QTime timeOfDay() const override { return time; }

    QDate date{2026, 12, 20};
    QTime time{9, 5, 7};
};

class RecordingNotifier : public Notifier
{
public:
    void warn(QWidget* parent, const QString& message) override
    {
        messages << message;
        parents.push_back(parent);
    }
    QStringList messages;
    std::vector<const QWidget*> parents; // only to compare, never to reach
};

class FakeFileChooser : public FileChooser
{
public:
    QString chooseFileToOpen(QWidget*) override
    {
        ++calls;
        return answer;
    }
    QString answer;
    int calls = 0;
};

// Answers the question before the end with `answer`, recording each
// question's count; `during` runs while the question is open, as the events
// its own event loop handles would.
class FakeEndQuestion : public EndQuestion
{
public:
    bool endDespiteUnsaved(QWidget* parent, int unsavedTrials) override;

    bool answer = false;
    std::vector<int> asked;
    std::function<void()> during;
};

// Answers the question before a save writes over a file this run did not
// write with `answer` (go on, as the tests that prepare such a file expect),
// recording each question; `during` runs while the question is open.
class FakeForeignFileQuestion : public ForeignFileQuestion
{
public:
    struct Asked
    {
        QString path;
        Write write;
    };
    bool writeAnyway(QWidget* parent, const QString& path, Write write) override;

    bool answer = true;
    std::vector<Asked> asked;
    std::function<void()> during;
};

// Answers the print dialog with `answer`, choosing the PDF file
// `outputFile` as the user would in the dialog, and keeps what the printer
// was set up with when the dialog opened; `during` runs while it is open.
class FakePrinting : public Printing
{
public:
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;

    bool answer = true;
    QString outputFile;
    int calls = 0;
    QPageLayout offeredLayout;
    QString offeredDocumentName;
    std::function<void()> during;
};

// Gives the queued answers in turn, then `Later`; records what each offer
// showed and the path it came with. An answer with a path puts it in the
// name box first.
class FakeRecoveryOffer : public RecoveryOffer
{
public:
    struct Answer
    {
        Choice choice = Choice::Later;
        std::optional<QString> path;
    };
    using Offered = Trials;
    Choice offer(QWidget* parent, const Trials& trials, QString& path) override;
    ChoiceForAll offerAll(QWidget* parent, const std::vector<Trials>& runs) override;

    std::deque<Answer> answers;
    std::vector<Offered> offered;
    QStringList paths;
    std::function<void()> during;
    // The lists offered, and the answer to each: one by one unless told.
    std::vector<std::vector<Trials>> listed;
    ChoiceForAll forAll = ChoiceForAll::OneByOne;
};

// The class window's file dialogs, answered with what the test has set.
class FakeClassFileChooser : public ClassFileChooser
{
public:
    QStringList chooseFilesToOpen(QWidget*) override { return filesToOpen; }
    QString chooseCsvFile(QWidget*) override { return csvFile; }
    QString chooseClassFolder(QWidget*) override { return classFolder; }

    QStringList filesToOpen;
    QString csvFile;
    QString classFolder;
};

// Gives `answer` and keeps the numbers proposed; an answer numbered 0 takes
// the one proposed.
class FakePupilQuestion : public PupilQuestion
{
public:
    std::optional<Answer> askNextPupil(QWidget*, int proposed) override
    {
        proposedNumbers.append(proposed);
        std::optional<Answer> given = answer;
        if (given && given->number == 0) {
            given->number = proposed;
        }
        return given;
    }

    std::optional<Answer> answer;
    QList<int> proposedNumbers;
};

// The class window's services, as FakeServices are the experiment's.
class FakeClassServices
{
public:
    FakeClassServices() : services{fileChooser, printing, notifier, pupilQuestion} {}
    FakeClassServices(const FakeClassServices&) = delete;
    FakeClassServices& operator=(const FakeClassServices&) = delete;

    FakeClassFileChooser fileChooser;
    FakePrinting printing;
    RecordingNotifier notifier;
    FakePupilQuestion pupilQuestion;
    ClassServices services;
};

class FakeServices
{
public:
    // The recovery folder is one of the test's own, in a fresh temporary
    // folder, so that no test sees another's files or the user's.
    FakeServices()
        : services{random,
                   pause,
                   clock,
                   notifier,
                   fileChooser,
                   endQuestion,
                   foreignFileQuestion,
                   printing,
                   recoveryOffer,
                   stateFolder.filePath(QStringLiteral("esp-experiment")),
                   IntervalTimer::Driving::Manually}
    {
    }
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    FakeRandom random;
    FakePause pause;
    FakeClock clock;
    RecordingNotifier notifier;
    FakeFileChooser fileChooser;
    FakeEndQuestion endQuestion;
    FakeForeignFileQuestion foreignFileQuestion;
    FakePrinting printing;
    FakeRecoveryOffer recoveryOffer;
    QTemporaryDir stateFolder;
    Services services;
};
