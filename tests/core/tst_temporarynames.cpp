// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TemporaryNames.h"

#include <QTest>

// The names a save's temporary files have, and what is taken for one: a
// file wrongly taken for one would be removed, or left out of a class.
class TemporaryNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void madeNamesAreRecognised_data();
    void madeNamesAreRecognised();
    void otherNamesAreNotTemporary_data();
    void otherNamesAreNotTemporary();
};

void TemporaryNamesTest::madeNamesAreRecognised_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << QStringLiteral("sato.txt");
    QTest::newRow("kanji") << QStringLiteral("記録　佐藤.txt");
    QTest::newRow("already hidden") << QStringLiteral(".record");
    QTest::newRow("one character") << QStringLiteral("r");
}

void TemporaryNamesTest::madeNamesAreRecognised()
{
    QFETCH(QString, name);
    const QString made = TemporaryNames::forName(name);
    // The dot is added even where the name already has one: ".record" must give
    // "..record.esp-tmp-" and then the letters.
    QVERIFY2(made.startsWith(QLatin1Char('.') + name + QStringLiteral(".esp-tmp-")),
             qPrintable(made));
    // The extra length counts the leading dot, the nine characters of the marker and the letters
    // after it, whatever the name is.
    QCOMPARE(made.size(), name.size() + TemporaryNames::extraLength);
    QVERIFY(TemporaryNames::isTemporary(made));
    const QByteArray bytes = TemporaryNames::forName(name.toUtf8());
    // What is added is ASCII, so the same constant holds in bytes, but only against the UTF-8 size
    // of the name: the kanji row is 9 QChars and 19 bytes.
    QCOMPARE(bytes.size(), name.toUtf8().size() + TemporaryNames::extraLength);
    QVERIFY(TemporaryNames::isTemporary(bytes));
    // Two saves at once get two names.
    QVERIFY(TemporaryNames::forName(name) != made);
}

void TemporaryNamesTest::otherNamesAreNotTemporary_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("a record") << QStringLiteral("sato.txt");
    // From here to the kanji row each name breaks one rule of the pattern and keeps the others, so
    // a failing row tells which check was lost.
    QTest::newRow("not hidden") << QStringLiteral("sato.txt.esp-tmp-abc123");
    QTest::newRow("no name before the marker") << QStringLiteral(".esp-tmp-abc123");
    QTest::newRow("five letters") << QStringLiteral(".sato.txt.esp-tmp-abc12");
    QTest::newRow("seven letters") << QStringLiteral(".sato.txt.esp-tmp-abc1234");
    QTest::newRow("not letters") << QStringLiteral(".sato.txt.esp-tmp-abc-12");
    // Six QChars, so a check of the length alone would take it as a QString; in UTF-8 the same
    // part is 18 bytes.
    QTest::newRow("kanji for letters") << QStringLiteral(".sato.txt.esp-tmp-記録記録記録");
    QTest::newRow("another program's") << QStringLiteral(".sato.txt.swp");
    QTest::newRow("QSaveFile's") << QStringLiteral("sato.txt.Ab12Cd");
    QTest::newRow("empty") << QString();
}

void TemporaryNamesTest::otherNamesAreNotTemporary()
{
    QFETCH(QString, name);
    QVERIFY(!TemporaryNames::isTemporary(name));
    // Both overloads must give the same answer, for the empty name too.
    QVERIFY(!TemporaryNames::isTemporary(name.toUtf8()));
}

QTEST_GUILESS_MAIN(TemporaryNamesTest)
#include "tst_temporarynames.moc"
