// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Cp932.h"

#include <QTest>

// Expected bytes are Windows' code page 932, not plain Shift_JIS: the two
// differ in the backslash, the tilde and a handful of symbols, and a record
// file must read the same on a Japanese Windows desktop.
class Cp932Test : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodes_data();
    void encodes();
    void decodes_data();
    void decodes();
    void everyDoubleByteCharacterSurvivesARoundTrip();
    void singleByteCharactersRoundTripExactly();
    void longTextConvertsWhole();
    void charactersStayWholeWherePiecesEnd_data();
    void charactersStayWholeWherePiecesEnd();
};

void Cp932Test::encodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expectedHex");
    QTest::addColumn<QString>("unmappable");

    QTest::newRow("empty") << QString() << QByteArray() << QString();
    QTest::newRow("ASCII with backslash and tilde")
        << QStringLiteral("a\\~\r\n") << QByteArray("615c7e0d0a") << QString();
    QTest::newRow("marks and labels")
        << QStringLiteral("○×　試行数") << QByteArray("819b817e81408e8e8d739094") << QString();
    QTest::newRow("half-width katakana") << QStringLiteral("ｱﾞ") << QByteArray("b1de") << QString();
    QTest::newRow("Windows symbols")
        << QStringLiteral("～－＼∥￢") << QByteArray("8160817c815f816181ca") << QString();
    QTest::newRow("NEC special") << QStringLiteral("①㈱") << QByteArray("8740878a") << QString();
    QTest::newRow("IBM extension") << QStringLiteral("髙") << QByteArray("fbfc") << QString();
    // The same JIS character under another vendor's mapping is stored as
    // code page 932's own form, not as a substitute.
    QTest::newRow("wave dash and minus sign as their JIS forms")
        << QStringLiteral("〜−—‖") << QByteArray("8160817c815c8161") << QString();
    QTest::newRow("yen sign as the JIS Roman yen")
        << QStringLiteral("¥100") << QByteArray("5c313030") << QString();
    QTest::newRow("Latin letter not in the code page")
        << QStringLiteral("Jörg") << QByteArray("4a3f7267") << QStringLiteral("ö");
    QTest::newRow("emoji is one substitute")
        << QStringLiteral("a\U0001F600b") << QByteArray("613f62") << QStringLiteral("\U0001F600");
    QTest::newRow("each unmappable character listed once, in order")
        << QStringLiteral("öé\U0001F600ö") << QByteArray("3f3f3f3f")
        << QStringLiteral("öé\U0001F600");
    QTest::newRow("lone high surrogate at the end")
        << (QStringLiteral("x") + QChar(0xD83D)) << QByteArray("783f") << QString(QChar(0xD83D));
    QTest::newRow("lone low surrogate in the middle")
        << (QStringLiteral("x") + QChar(0xDE00) + QStringLiteral("y")) << QByteArray("783f79")
        << QString(QChar(0xDE00));
}

void Cp932Test::encodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expectedHex);
    QFETCH(QString, unmappable);

    const Cp932::Encoded encoded = Cp932::encode(text);
    QVERIFY(encoded.ok);
    QCOMPARE(encoded.bytes.toHex(), expectedHex);
    QCOMPARE(encoded.unmappable, unmappable);
}

void Cp932Test::decodes_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("summary start")
        << QByteArray("228e8e8d739094814033") << QStringLiteral("\"試行数　3");
    QTest::newRow("backslash stays a backslash") << QByteArray("5c7e") << QStringLiteral("\\~");
    QTest::newRow("Windows symbols") << QByteArray("8160817c815f815c") << QStringLiteral("～－＼―");
    QTest::newRow("NEC-selected IBM extension") << QByteArray("ed40fa5c") << QStringLiteral("纊纊");
    QTest::newRow("line breaks unchanged")
        << QByteArray("610d0a620a630d") << QStringLiteral("a\r\nb\nc\r");
    QTest::newRow("byte that starts nothing") << QByteArray("61ff62") << QStringLiteral("a\uFFFDb");
    QTest::newRow("lead byte cut off at the end")
        << QByteArray("6182") << QStringLiteral("a\uFFFD");
    // The bad lead byte is replaced alone; the byte after it is read anew.
    QTest::newRow("lead byte before a space") << QByteArray("812041") << QStringLiteral("\uFFFD A");
    QTest::newRow("lead byte before a byte that cannot follow it")
        << QByteArray("817f82a0") << QStringLiteral("\uFFFD\u007Fあ");
}

void Cp932Test::decodes()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, expected);

    const std::optional<QString> text = Cp932::decode(QByteArray::fromHex(hex));
    QVERIFY(text.has_value());
    QCOMPARE(*text, expected);
}

// Text read from a file and saved again must not change: every character
// that a double-byte code decodes to encodes to a code that decodes to it
// again (code page 932 has duplicate codes, so the bytes may differ).
void Cp932Test::everyDoubleByteCharacterSurvivesARoundTrip()
{
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) {
            continue;
        }
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString decoded = *Cp932::decode(QByteArrayView(pair, 2));
            if (decoded.contains(QChar::ReplacementCharacter)) {
                continue;
            }
            ++characters;
            const Cp932::Encoded encoded = Cp932::encode(decoded);
            QVERIFY2(encoded.unmappable.isEmpty(),
                     qPrintable(QString::number(lead * 256 + trail, 16)));
            QCOMPARE(*Cp932::decode(encoded.bytes), decoded);
        }
    }
    // JIS X 0208 alone holds well over 6000 characters.
    QVERIFY(characters > 7000);
}

void Cp932Test::singleByteCharactersRoundTripExactly()
{
    for (int byte = 0x00; byte <= 0xDF; ++byte) {
        if (byte >= 0x80 && byte <= 0xA0) {
            continue;
        }
        const QByteArray bytes(1, static_cast<char>(byte));
        const QString decoded = *Cp932::decode(bytes);
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(Cp932::encode(decoded).bytes, bytes);
    }
}

// Longer than any conversion buffer: nothing is dropped at a buffer seam,
// and a double-byte character split across one survives.
void Cp932Test::longTextConvertsWhole()
{
    QString text;
    for (int i = 0; i < 20000; ++i) {
        text += (i % 3 == 0) ? QStringLiteral("o") : QStringLiteral("○");
    }
    text += QStringLiteral("ö");
    const Cp932::Encoded encoded = Cp932::encode(text);
    QCOMPARE(encoded.bytes.size(), 6667 + 2 * 13333 + 1);
    QCOMPARE(encoded.unmappable, QStringLiteral("ö"));
    text.back() = QLatin1Char('?');
    QCOMPARE(*Cp932::decode(encoded.bytes), text);
}

void Cp932Test::charactersStayWholeWherePiecesEnd_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("read");
    QTest::newRow("from the start") << QByteArray() << QString();
    QTest::newRow("after a byte that starts nothing")
        << QByteArray("\xff") << QStringLiteral("\uFFFD");
}

void Cp932Test::charactersStayWholeWherePiecesEnd()
{
    // Bytes are converted in pieces of growing length: a double-byte
    // character at every offset meets the end of some piece.
    QFETCH(QByteArray, before);
    QFETCH(QString, read);
    for (int shift = 0; shift < 600; ++shift) {
        const QByteArray bytes = before + QByteArray(shift, 'a') + QByteArray("\x81\x9b\x81\x7e");
        QCOMPARE(*Cp932::decode(bytes),
                 read + QString(shift, QLatin1Char('a')) + QStringLiteral("○×"));
    }
}

QTEST_APPLESS_MAIN(Cp932Test)
#include "tst_cp932.moc"
