// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordSaving.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What the user is told about a save.
class RecordSavingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unstorableCharactersAreListedReadably();
    void refusedNameSaysHowToTryAgain_data();
    void refusedNameSaysHowToTryAgain();
};

// Shown raw, a direction-changing character would turn the rest of the
// message around, and an invisible one would be an empty pair of brackets.
void RecordSavingTest::unstorableCharactersAreListedReadably()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("record.txt"));

    const RecordSaving::Outcome outcome =
        RecordSaving::saveSummary(path, QStringLiteral("a\u202Eb\U0001F600c\u200Bd\u202E\r\n"));
    QVERIFY(outcome.saved);
    QVERIFY(outcome.failure.isEmpty());
    const QString message = outcome.notice;
    QVERIFY2(message.endsWith(QStringLiteral("\n「U+202E」「\U0001F600」「U+200B」")),
             qPrintable(message));
    QVERIFY(!message.contains(QChar(0x202E)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("a?b?c?d?\r\n"));
}

void RecordSavingTest::refusedNameSaysHowToTryAgain_data()
{
    QTest::addColumn<bool>("experimenter");
    QTest::addColumn<QString>("button");

    QTest::newRow("記録する") << false << QStringLiteral("もう一度「記録する」を押して下さい");
    QTest::newRow("次") << true << QStringLiteral("もう一度「次」を押して下さい");
}

void RecordSavingTest::refusedNameSaysHowToTryAgain()
{
    QFETCH(bool, experimenter);
    QFETCH(QString, button);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("pasted\nrecord.txt"));

    const QString line = QStringLiteral("line\r\n");
    const RecordSaving::Outcome outcome = experimenter
                                              ? RecordSaving::appendExperimenter(path, line)
                                              : RecordSaving::saveSummary(path, line);
    QVERIFY(!outcome.saved);
    QVERIFY(outcome.notice.isEmpty());
    const QString message = outcome.failure;
    QVERIFY2(message.contains(QStringLiteral("pastedU+000Arecord.txt」")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("制御文字")), qPrintable(message));
    QVERIFY2(message.contains(button), qPrintable(message));
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_GUILESS_MAIN(RecordSavingTest)
#include "tst_recordsaving.moc"
