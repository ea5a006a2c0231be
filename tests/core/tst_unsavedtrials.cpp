// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "UnsavedTrials.h"

#include <QTest>

// Which trials closing a window would lose, whatever the windows are.
class UnsavedTrialsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lostByClosing_data();
    void lostByClosing();
};

void UnsavedTrialsTest::lostByClosing_data()
{
    // A saved value of -1 stands for a window whose trials were never saved. The other columns are
    // the trials made, the windows left open after the close, and the expected loss.
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("trials");
    QTest::addColumn<int>("openAfterClose");
    QTest::addColumn<int>("lost");

    QTest::newRow("no trials, last window") << -1 << 0 << 0 << 0;
    QTest::newRow("trials never saved, last window") << -1 << 3 << 0 << 3;
    QTest::newRow("trials never saved, another window stays") << -1 << 3 << 1 << 0;
    QTest::newRow("all trials saved") << 3 << 3 << 0 << 0;
    // Two of five trials came after the save at three, so 5 - 3 = 2 are lost.
    QTest::newRow("trials after the save") << 3 << 5 << 0 << 2;
    QTest::newRow("saved with no trials, then trials") << 0 << 4 << 0 << 4;
}

void UnsavedTrialsTest::lostByClosing()
{
    QFETCH(int, saved);
    QFETCH(int, trials);
    QFETCH(int, openAfterClose);
    QFETCH(int, lost);
    UnsavedTrials unsaved;
    // Zero goes through saved() as well, since saving before the first trial is a case of its own.
    if (saved >= 0) {
        unsaved.saved(saved);
    }
    QCOMPARE(unsaved.lostByClosing(trials, openAfterClose), lost);
}

QTEST_APPLESS_MAIN(UnsavedTrialsTest)
#include "tst_unsavedtrials.moc"
