// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "PupilFiles.h"

#include <QTest>

// The names 「次の人」 gives the pupils' record files.
class PupilFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesAFileOnEverySystem_data();
    void namesAFileOnEverySystem();
    void proposesTheNextNumber_data();
    void proposesTheNextNumber();
};

// The expected name is the number, an underscore, the cleaned name and .txt.
void PupilFilesTest::namesAFileOnEverySystem_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("a Japanese name")
        << 3 << QStringLiteral("山田 花子") << QStringLiteral("3_山田 花子.txt");
    // Either slash would make part of the name a folder, so both become underscores.
    QTest::newRow("slashes") << 4 << QStringLiteral("a/b\\c") << QStringLiteral("4_a_b_c.txt");
    // Each reserved character gets its own underscore, with no merging: the five after z give
    // five.
    QTest::newRow("what Windows reserves")
        << 5 << QStringLiteral("x:y*z?\"<>|") << QStringLiteral("5_x_y_z_____.txt");
    // The slash becomes an underscore and the dots at the end go, while those in front stay,
    // harmless behind the number.
    QTest::newRow("a going up") << 6 << QStringLiteral("../..") << QStringLiteral("6_.._.txt");
    // Dots and spaces are cut from the end in whatever mix they come, not just one kind.
    QTest::newRow("dots and spaces at the end")
        << 7 << QStringLiteral("Ann. . ") << QStringLiteral("7_Ann.txt");
    QTest::newRow("control characters")
        << 8 << QStringLiteral("a\tb\nc\u200Ed") << QStringLiteral("8_a_b_c_d.txt");
    // Windows reserves CON as a whole base name; with the number in front it is an ordinary one.
    QTest::newRow("a device's name") << 9 << QStringLiteral("CON") << QStringLiteral("9_CON.txt");
    // When the name is used up, its underscore goes too.
    QTest::newRow("nothing left") << 10 << QStringLiteral("...") << QStringLiteral("10.txt");
    // The limit of 60 applies to the name alone; number and ending come on top.
    QTest::newRow("a long name") << 11 << QString(100, QChar(0x3042))
                                 << QStringLiteral("11_") + QString(60, QChar(0x3042)) +
                                        QStringLiteral(".txt");
    // Cut between the halves of a pair, a name would hold half a character.
    QTest::newRow("cut before a pair")
        << 12 << QString(59, QLatin1Char('a')) + QStringLiteral("\U0001F600")
        << QStringLiteral("12_") + QString(59, QLatin1Char('a')) + QStringLiteral(".txt");
}

void PupilFilesTest::namesAFileOnEverySystem()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QCOMPARE(PupilFiles::fileName(number, name), fileName);
}

void PupilFilesTest::proposesTheNextNumber_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("next");

    QTest::newRow("an empty folder") << QStringList() << 1;
    // The highest number counts, compared as a number and not as text, plus one. The gap from 3 to
    // 9 is not filled.
    QTest::newRow("numbered records")
        << QStringList{QStringLiteral("1_a.txt"), QStringLiteral("10_b.txt"),
                       QStringLiteral("2_c.txt")}
        << 11;
    // 2026_notes counts although it is no .txt file. In 3a_x.txt the digits are not followed
    // directly by the underscore, so the 3 is passed over.
    QTest::newRow("other files") << QStringList{QStringLiteral("集計.csv"),
                                                QStringLiteral("2026_notes"),
                                                QStringLiteral("3a_x.txt")}
                                 << 2027;
    // 12345678901 does not fit a 32-bit int; the name is left out altogether, and 4 decides.
    QTest::newRow("a number too long to be one")
        << QStringList{QStringLiteral("12345678901_x.txt"), QStringLiteral("4_y.txt")} << 5;
}

void PupilFilesTest::proposesTheNextNumber()
{
    QFETCH(QStringList, names);
    QFETCH(int, next);
    QCOMPARE(PupilFiles::nextFreeNumber(names), next);
}

QTEST_GUILESS_MAIN(PupilFilesTest)
#include "tst_pupilfiles.moc"
