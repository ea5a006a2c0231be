// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "UiFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

// Checks that UiFont::japanese() resolves to the first entry of japaneseFamilies() that the font
// database has, so the order of that list is an order of preference.
class UiFontTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void substitutesTheFirstInstalledFamily();
};

void UiFontTest::substitutesTheFirstInstalledFamily()
{
    QString expected;
    for (const QString& family : UiFont::japaneseFamilies()) {
        if (QFontDatabase::hasFamily(family)) {
            expected = family;
            break;
        }
    }
    // QSKIP leaves the test function, so the comparisons below run only with a family to compare
    // against.
    if (expected.isEmpty()) {
        QSKIP("none of the Japanese UI fonts is installed");
    }
    const QFont font = UiFont::japanese(14.25);
    // QFontInfo gives the family the font system really matched; font.family() would just repeat
    // the requested name.
    QCOMPARE(QFontInfo(font).family(), expected);
    QCOMPARE(font.pointSizeF(), 14.25);
    // The set-up installs IPAPGothic where the Windows font is missing.
    if (!QFontDatabase::hasFamily(QStringLiteral("ＭＳ Ｐゴシック")) &&
        !QFontDatabase::hasFamily(QStringLiteral("MS PGothic"))) {
        QCOMPARE(expected, QStringLiteral("IPAPGothic"));
    }
}

QTEST_MAIN(UiFontTest)
#include "tst_uifont.moc"
