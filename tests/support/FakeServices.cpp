// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FakeServices.h"

#include <QPrinter>
#include <QTest>

// Stands in for user dialogs, pauses and random numbers with values a test sets beforehand. Where
// a `during` hook is set, it is moved out and cleared before it runs, so it serves one call only
// and may call the same fake again or install a new hook. Answers are read after the hook, which
// can therefore still change them.
double FakeRandom::next()
{
    // With 0.2 and 0.7 queued, the calls give 0.2, 0.7, 0.7; with nothing ever queued, 0.
    if (!values.empty()) {
        last = values.front();
        values.pop_front();
    }
    return last;
}

void FakePause::wait(std::chrono::milliseconds duration)
{
    calls.push_back(duration);
    ++depth;
    // A wait started from the hook raises the depth to 2, which shows that pauses overlapped.
    maxDepth = std::max(maxDepth, depth);
    if (during) {
        // Run once per pause; a nested pause must not repeat it.
        auto action = std::move(during);
        during = nullptr;
        action();
    }
    if (real) {
        QTest::qWait(static_cast<int>(static_cast<double>(duration.count()) * scale));
    }
    --depth;
}

bool FakeEndQuestion::endDespiteUnsaved(QWidget*, int unsavedTrials)
{
    asked.push_back(unsavedTrials);
    if (during) {
        auto action = std::move(during);
        during = nullptr;
        action();
    }
    return answer;
}

bool FakeForeignFileQuestion::writeAnyway(QWidget*, const QString& path, Write write)
{
    asked.push_back({path, write});
    if (during) {
        auto action = std::move(during);
        during = nullptr;
        action();
    }
    return answer;
}

bool FakePrinting::choosePrinter(QWidget*, QPrinter& printer)
{
    ++calls;
    // Taken before the hook and the output settings below can change the printer.
    offeredLayout = printer.pageLayout();
    offeredDocumentName = printer.docName();
    if (during) {
        auto action = std::move(during);
        during = nullptr;
        action();
    }
    if (answer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
    }
    return answer;
}

RecoveryOffer::ChoiceForAll FakeRecoveryOffer::offerAll(QWidget*, const std::vector<Trials>& runs)
{
    listed.push_back(runs);
    return forAll;
}

RecoveryOffer::Choice FakeRecoveryOffer::offer(QWidget*, const Trials& trials, QString& path)
{
    offered.push_back(trials);
    paths << path;
    if (during) {
        auto action = std::move(during);
        during = nullptr;
        action();
    }
    if (answers.empty()) {
        return Choice::Later;
    }
    // Copied, because pop_front destroys the front element.
    const Answer answer = answers.front();
    answers.pop_front();
    if (answer.path) {
        path = *answer.path;
    }
    return answer.choice;
}
