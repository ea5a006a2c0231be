// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "MessageText.h"

#include <QDir>
#include <QTest>

// File names and characters as messages show them.
class MessageTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsCharactersThatWouldNotShowAsCodePoints_data();
    void showsCharactersThatWouldNotShowAsCodePoints();
    void elidesTheMiddleOfALongPath_data();
    void elidesTheMiddleOfALongPath();
};

// The first group must come out as "U+" and at least four upper-case hex digits: 0x07 gives
// U+0007, while 0xE0100 keeps its five. The second group must come out as the character itself.
void MessageTextTest::showsCharactersThatWouldNotShowAsCodePoints_data()
{
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<QString>("shown");

    QTest::newRow("right-to-left override") << 0x202Eu << QStringLiteral("U+202E");
    QTest::newRow("left-to-right isolate") << 0x2066u << QStringLiteral("U+2066");
    QTest::newRow("arabic letter mark") << 0x061Cu << QStringLiteral("U+061C");
    QTest::newRow("zero width space") << 0x200Bu << QStringLiteral("U+200B");
    QTest::newRow("byte order mark") << 0xFEFFu << QStringLiteral("U+FEFF");
    QTest::newRow("bell") << 0x07u << QStringLiteral("U+0007");
    QTest::newRow("next line") << 0x85u << QStringLiteral("U+0085");
    QTest::newRow("paragraph separator") << 0x2029u << QStringLiteral("U+2029");
    QTest::newRow("no-break space") << 0xA0u << QStringLiteral("U+00A0");
    QTest::newRow("variation selector") << 0xFE0Fu << QStringLiteral("U+FE0F");
    QTest::newRow("supplementary variation selector") << 0xE0100u << QStringLiteral("U+E0100");
    QTest::newRow("tag letter") << 0xE0041u << QStringLiteral("U+E0041");
    QTest::newRow("hangul filler") << 0x3164u << QStringLiteral("U+3164");
    // Half of a surrogate pair is no character on its own, so there is nothing to print but its
    // number.
    QTest::newRow("lone surrogate") << 0xD800u << QStringLiteral("U+D800");
    QTest::newRow("unassigned") << 0x0378u << QStringLiteral("U+0378");

    QTest::newRow("umlaut") << 0xF6u << QStringLiteral("ö");
    QTest::newRow("kanji") << 0x8A18u << QStringLiteral("記");
    QTest::newRow("emoji") << 0x1F600u << QStringLiteral("\U0001F600");
    // This space is shown as it is, unlike the no-break space above.
    QTest::newRow("ideographic space") << 0x3000u << QStringLiteral("\u3000");
    QTest::newRow("space") << 0x20u << QStringLiteral(" ");
    QTest::newRow("combining acute") << 0x301u << QStringLiteral("\u0301");
}

void MessageTextTest::showsCharactersThatWouldNotShowAsCodePoints()
{
    QFETCH(uint, codePoint);
    QFETCH(QString, shown);
    QCOMPARE(MessageText::character(codePoint), shown);
}

void MessageTextTest::elidesTheMiddleOfALongPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");

    // 60 characters at the start and 59 at the end leave room for one more: 60 + 1 + 59 = 120 is
    // the longest path shown whole.
    const QString a60(60, QLatin1Char('a'));
    const QString z59(59, QLatin1Char('z'));
    QTest::newRow("short") << QStringLiteral("/tmp/記録.txt") << QStringLiteral("/tmp/記録.txt");
    QTest::newRow("just short enough")
        << a60 + QLatin1Char('m') + z59 << a60 + QLatin1Char('m') + z59;
    // With 121 characters the two in the middle give way to one ellipsis, which brings the result
    // back to 120.
    QTest::newRow("one character too long")
        << a60 + QStringLiteral("mm") + z59 << a60 + QChar(0x2026) + z59;
    QTest::newRow("a million characters")
        << a60 + QString(1'000'000, QLatin1Char('m')) + z59 << a60 + QChar(0x2026) + z59;
    // Characters outside the basic plane count once and are never split.
    const QString emoji = QStringLiteral("\U0001F600");
    // 200 emoji are 400 UTF-16 units. Cutting by units would keep 30 at the start instead of 60.
    QTest::newRow("two-unit characters")
        << emoji.repeated(200) << emoji.repeated(60) + QChar(0x2026) + emoji.repeated(59);
    // The cut comes before hidden characters are spelled out. "/tmp/", the override and "txt.exe"
    // are 5 + 1 + 7 = 13 characters, so 47 zero width spaces fill the first 60. The text shown is
    // therefore longer than 120 characters.
    QTest::newRow("hidden characters kept short, then shown")
        << QStringLiteral("/tmp/\u202Etxt.exe") + QString(200, QChar(0x200B))
        << QStringLiteral("/tmp/U+202Etxt.exe") + QStringLiteral("U+200B").repeated(47) +
               QChar(0x2026) + QStringLiteral("U+200B").repeated(59);
}

void MessageTextTest::elidesTheMiddleOfALongPath()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // The expected texts are written with forward slashes, while the message uses the platform's
    // separators.
    QCOMPARE(MessageText::path(path), QDir::toNativeSeparators(shown));
}

QTEST_GUILESS_MAIN(MessageTextTest)
#include "tst_messagetext.moc"
