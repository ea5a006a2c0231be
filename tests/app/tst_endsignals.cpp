// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "EndSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <vector>

// SIGTERM, SIGHUP and SIGINT arrive as one end request in the event loop,
// however many come before it runs; a signal ignored at start stays ignored,
// and the handlers go back to what they were.
class EndSignalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalBecomesARequest_data();
    void signalBecomesARequest();
    void manySignalsMakeOneRequest();
    void ignoredSignalStaysIgnored();
    void handlersGoBackAfterwards();
};

namespace {

void (*handlerOf(int number))(int)
{
    struct sigaction action = {};
    ::sigaction(number, nullptr, &action);
    return action.sa_handler;
}

} // namespace

void EndSignalsTest::signalBecomesARequest_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM, as a logout sends") << int(SIGTERM);
    QTest::newRow("SIGHUP, as a closed terminal sends") << int(SIGHUP);
    QTest::newRow("SIGINT, as Ctrl+C sends") << int(SIGINT);
}

void EndSignalsTest::signalBecomesARequest()
{
    QFETCH(int, number);
    EndSignals endSignals;
    QSignalSpy requests(&endSignals, &EndRequests::endRequested);
    QCOMPARE(::raise(number), 0);
    // Nothing happens inside the handler: the request waits for the loop.
    QCOMPARE(requests.size(), 0);
    QTRY_COMPARE(requests.size(), 1);
}

void EndSignalsTest::manySignalsMakeOneRequest()
{
    EndSignals endSignals;
    QSignalSpy requests(&endSignals, &EndRequests::endRequested);
    for (int i = 0; i < 1000; ++i) {
        ::raise(i % 2 == 0 ? SIGTERM : SIGHUP);
    }
    QTRY_COMPARE(requests.size(), 1);
    QTest::qWait(50);
    QCOMPARE(requests.size(), 1);
    ::raise(SIGTERM);
    QTRY_COMPARE(requests.size(), 2);
}

void EndSignalsTest::ignoredSignalStaysIgnored()
{
    const auto previous = std::signal(SIGHUP, SIG_IGN);
    {
        EndSignals endSignals;
        QSignalSpy requests(&endSignals, &EndRequests::endRequested);
        QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        QTRY_COMPARE(requests.size(), 1);
    }
    QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
    std::signal(SIGHUP, previous);
}

void EndSignalsTest::handlersGoBackAfterwards()
{
    // Qt Test has handlers of its own for some of them.
    const int numbers[] = {SIGTERM, SIGHUP, SIGINT};
    std::vector<void (*)(int)> before;
    for (const int number : numbers) {
        before.push_back(handlerOf(number));
    }
    {
        EndSignals endSignals;
        for (std::size_t i = 0; i < before.size(); ++i) {
            QVERIFY(handlerOf(numbers[i]) != before[i]);
        }
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        QVERIFY(handlerOf(numbers[i]) == before[i]);
    }
}

QTEST_GUILESS_MAIN(EndSignalsTest)
#include "tst_endsignals.moc"
