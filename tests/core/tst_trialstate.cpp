// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TrialState.h"

#include <QTest>

// Checks the rules of a trial on a bare TrialState, with no window or timer: how an answer is
// scored from the parity of the flash count, how that count starts and wraps, and when a press is
// accepted. Qt Test runs the private slots in order and calls a test once for each row its _data
// partner adds. Each call builds a fresh state, so rows share nothing. The last pair replays whole
// sequences of events, because whether a press counts depends on what came before it.
class TrialStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerScoresByParity_data();
    void answerScoresByParity();
    void flashWrapsAfterMaximum_data();
    void flashWrapsAfterMaximum();
    void startDrawsWholePartOfHundredTimesR_data();
    void startDrawsWholePartOfHundredTimesR();
    void noAnswerYetCountsAsHit();
    void countsAccumulate();
    void pressesTakenOnlyWhileTheirRunFlashes_data();
    void pressesTakenOnlyWhileTheirRunFlashes();
};

// A triplet reads guess, target, mark. The target follows from the count, x when even and o when
// odd, so pressing × at 100 gives "xx○" and a hit, while pressing it at 99 gives "xo×" and a miss.
void TrialStateTest::answerScoresByParity_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("flashCount");
    QTest::addColumn<QString>("triplet");
    QTest::addColumn<int>("circleHits");
    QTest::addColumn<double>("crossHits");

    QTest::newRow("× at an even count hits")
        << QStringLiteral("x") << 100 << QStringLiteral("xx○") << 0 << 1.0;
    QTest::newRow("× at an odd count misses")
        << QStringLiteral("x") << 99 << QStringLiteral("xo×") << 0 << 0.0;
    QTest::newRow("○ at an odd count hits")
        << QStringLiteral("o") << 101 << QStringLiteral("oo○") << 1 << 0.0;
    QTest::newRow("○ at an even count misses")
        << QStringLiteral("o") << 0 << QStringLiteral("ox×") << 0 << 0.0;
    // 32765 is odd and the last count before the wrap to 0, so ○ must still score there like at
    // any other odd count.
    QTest::newRow("○ at the largest count")
        << QStringLiteral("o") << 32765 << QStringLiteral("oo○") << 1 << 0.0;
}

void TrialStateTest::answerScoresByParity()
{
    QFETCH(QString, button);
    QFETCH(int, flashCount);
    QFETCH(QString, triplet);
    QFETCH(int, circleHits);
    QFETCH(double, crossHits);

    TrialState state;
    // The cast loses nothing: the rows go up to 32765 and std::int16_t holds 32767.
    state.flashCount = static_cast<std::int16_t>(flashCount);
    if (button == QLatin1String("x")) {
        state.takeCrossAnswer();
    } else {
        state.takeCircleAnswer();
    }
    QCOMPARE(state.lastTriplet(), triplet);
    QCOMPARE(state.circleHits.value_or(0), circleHits);
    // A miss with ○ leaves the ○ count without a value, so its box stays empty.
    QCOMPARE(state.circleHits.has_value(), circleHits > 0);
    QCOMPARE(state.crossHits, crossHits);
    QCOMPARE(state.totalHits(), circleHits + crossHits);
}

void TrialStateTest::flashWrapsAfterMaximum_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("showsCross");
    QTest::newRow("98 shows × at 99") << 98 << 99 << true;
    QTest::newRow("99 shows ○ at 100") << 99 << 100 << false;
    QTest::newRow("32764 to 32765") << 32764 << 32765 << true;
    // The wrap goes from an odd count to an even one, so × and ○ keep alternating across it.
    // Wrapping one count earlier or later would show the same symbol twice in a row.
    QTest::newRow("32765 wraps to 0, ○") << 32765 << 0 << false;
    QTest::newRow("0 to 1") << 0 << 1 << true;
}

void TrialStateTest::flashWrapsAfterMaximum()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, showsCross);
    TrialState state;
    state.flashCount = static_cast<std::int16_t>(from);
    state.advanceFlash();
    QCOMPARE(int(state.flashCount), to);
    QCOMPARE(state.showsCross(), showsCross);
    // The target is the opposite of the symbol on show: "o" while × is visible, "x" while ○ is.
    QCOMPARE(state.target(), QString::fromLatin1(showsCross ? "o" : "x"));
}

void TrialStateTest::startDrawsWholePartOfHundredTimesR_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("start");
    QTest::newRow("zero") << 0.0 << 0;
    // A hundred times r is 99.99999999 here. Truncation gives 99, where rounding would start the
    // run at 100.
    QTest::newRow("just under one") << 0.9999999999 << 99;
    QTest::newRow("truncates, never rounds") << 0.4999 << 49;
}

void TrialStateTest::startDrawsWholePartOfHundredTimesR()
{
    QFETCH(double, r);
    QFETCH(int, start);
    TrialState state;
    // Armed by hand, so that the check below proves startRun() clears what an earlier run left
    // behind.
    state.answerArmed = true;
    state.startRun(r);
    QCOMPARE(int(state.flashCount), start);
    QVERIFY(!state.answerArmed);
}

void TrialStateTest::noAnswerYetCountsAsHit()
{
    // A guess with no value equals the empty target: the letters add nothing.
    TrialState state;
    QCOMPARE(state.lastMark(), QStringLiteral("○"));
    QCOMPARE(state.lastTriplet(), QStringLiteral("○"));
}

void TrialStateTest::countsAccumulate()
{
    TrialState state;
    // No trials yet means no value, which is not the same as a stored 0. The first countTrial()
    // has to go from there to 1.
    QVERIFY(!state.trialCount);
    state.countTrial();
    state.countTrial();
    QCOMPARE(state.trialCount, std::optional<int>(2));
}

void TrialStateTest::pressesTakenOnlyWhileTheirRunFlashes_data()
{
    // What happens, in order, one letter each:
    //   S  "Start" at 98          a  a flash advances the count
    //   s  "Start" at 40          c  the flash shows its symbol (arms on ×)
    //   O  "Start" at 97          f  a whole flash: ac
    //   P  a press of ○ or ×
    //   E  the end of an answer's pause
    //   C  the window closes
    // and for each P, whether it was taken as an answer.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("taken");

    QTest::newRow("a press after a × is an answer") << "Sf P"
                                                    << "y";
    QTest::newRow("a press before the first × takes nothing") << "S P"
                                                              << "n";
    QTest::newRow("a press after a ○ only takes nothing") << "Of P"
                                                          << "n";
    QTest::newRow("a press in the pause takes nothing") << "SfP P E"
                                                        << "yn";
    QTest::newRow("presses in the pause and after it take nothing") << "SfP PP E P"
                                                                    << "ynnn";
    // The press lands while the flash to 101 handles events: that flash's ×
    // must not arm the stopped run for a second answer at 101.
    QTest::newRow("a flash that a press interrupted does not arm") << "Sf fa P E c P"
                                                                   << "yn";
    QTest::newRow("a run started in the pause takes its own answer") << "SfP sf P E E"
                                                                     << "yy";
    QTest::newRow("the end of the pause disarms a run started in it") << "SfP sf E P"
                                                                      << "yn";
    // Traced: 99 is answered, the new run goes from 40 to 41 and arms, and E disarms it. The two
    // flashes then show ○ at 42 and × at 43, which arms it again for the second "y".
    QTest::newRow("that run arms again at its next ×") << "SfP sf E ff P"
                                                       << "yy";
    QTest::newRow("a run of a closed window takes nothing") << "Sf C P"
                                                            << "n";
}

void TrialStateTest::pressesTakenOnlyWhileTheirRunFlashes()
{
    QFETCH(QString, events);
    QFETCH(QString, taken);
    TrialState state;
    QString seen;
    // The spaces in a row's events match no case and fall through the switch, so they group the
    // letters without any effect.
    for (const QChar event : events) {
        switch (event.toLatin1()) {
        case 'S':
            // 0.985 * 100 is about 98.5, so the start is 98. The half keeps the product well away
            // from a whole number, where floating-point error could tip the truncation to the
            // count below.
            state.startRun(0.985);
            break;
        case 's':
            state.startRun(0.405);
            break;
        case 'O':
            state.startRun(0.975);
            break;
        case 'f':
            state.advanceFlash();
            if (state.showsCross()) {
                state.crossShown();
            }
            break;
        case 'a':
            state.advanceFlash();
            break;
        case 'c':
            if (state.showsCross()) {
                state.crossShown();
            }
            break;
        case 'P':
            // stopForAnswer() both reports whether the press counts and ends the run, which is why
            // a second P right after a taken one records "n".
            seen += state.stopForAnswer() ? u'y' : u'n';
            break;
        case 'E':
            state.endAnswer();
            break;
        case 'C':
            state.stopRun();
            break;
        }
    }
    QCOMPARE(seen, taken);
}

// No application object is created, so nothing tested here may rely on an event loop.
QTEST_APPLESS_MAIN(TrialStateTest)
#include "tst_trialstate.moc"
