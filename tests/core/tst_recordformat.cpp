// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Cp932.h"
#include "RecordFormat.h"

#include <QTest>

// The lines as they land in the file: every expected value is the code page
// 932 byte sequence, written out in hex, so that a label, a space or a line
// end out of place shows up here.
class RecordFormatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summaryLineBytes_data();
    void summaryLineBytes();
    void experimenterLineBytes_data();
    void experimenterLineBytes();
    void printColumns_data();
    void printColumns();
};

void RecordFormatTest::summaryLineBytes_data()
{
    QTest::addColumn<QString>("trials");
    QTest::addColumn<QString>("hits");
    QTest::addColumn<QString>("probability");
    QTest::addColumn<QString>("espDegree");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QByteArray>("expectedHex");

    // Labels follow each other directly where a box is empty.
    QTest::newRow("empty record")
        << QString() << QString() << QString() << QString() << QString() << QString()
        << QByteArray("228e8e8d7390948140209349928690948140208bf4915282c58f6f82e997a6814020"
                      "92b4945c97cd93788140208b4c985e81402083528381839383678140220d0a");
    QTest::newRow("record with triplets")
        << QStringLiteral("3") << QStringLiteral("2") << QStringLiteral("50.000%")
        << QStringLiteral("2.00") << QStringLiteral("oo○xo×xx○") << QStringLiteral("テスト")
        << QByteArray("228e8e8d73909481403320934992869094814032208bf4915282c58f6f82e997a6"
                      "814035302e303030252092b4945c97cd93788140322e3030208b4c985e81406f6f"
                      "819b786f817e7878819b2083528381839383678140836583588367220d0a");
    QTest::newRow("probability shown above")
        << QStringLiteral("30") << QStringLiteral("30") << QStringLiteral("上欄に表示")
        << QStringLiteral("1073741824.00") << QString()
        << QStringLiteral("偶然に出る率9.31322574615479E-08")
        << QByteArray("228e8e8d739094814033302093499286909481403330208bf4915282c58f6f82e9"
                      "97a681408fe3979382c9955c8ea62092b4945c97cd93788140313037333734313832"
                      "342e3030208b4c985e814020835283818393836781408bf4915282c98f6f82e997a6"
                      "392e3331333232353734363135343739452d3038220d0a");
    // The comment box holds its line breaks as CR LF; they stand in the
    // line unescaped, inside the quotes.
    QTest::newRow("comment with a line break")
        << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("75.000%")
        << QStringLiteral("1.33") << QStringLiteral("oo○") << QStringLiteral("一行目\r\n二行目")
        << QByteArray("228e8e8d73909481403120934992869094814031208bf4915282c58f6f82e997a6"
                      "814037352e303030252092b4945c97cd93788140312e3333208b4c985e81406f6f"
                      "819b208352838183938367814088ea8d7396da0d0a93f18d7396da220d0a");
}

void RecordFormatTest::summaryLineBytes()
{
    QFETCH(QString, trials);
    QFETCH(QString, hits);
    QFETCH(QString, probability);
    QFETCH(QString, espDegree);
    QFETCH(QString, record);
    QFETCH(QString, comment);
    QFETCH(QByteArray, expectedHex);

    const QString line =
        RecordFormat::summaryLine({trials, hits, probability, espDegree, record, comment});
    const Cp932::Encoded encoded = Cp932::encode(line);
    QVERIFY(encoded.ok);
    QCOMPARE(encoded.bytes.toHex(), expectedHex);
}

void RecordFormatTest::experimenterLineBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("birthDate");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QByteArray>("expectedHex");

    // "氏名　鈴木一" is 12 columns: 2 spaces to column 14; "生年月日　1990/01/02"
    // ends at 34: 8 spaces to 42; "2026/12/20日" ends at 54: 2 spaces to 56.
    QTest::newRow("short name")
        << QStringLiteral("鈴木一") << QStringLiteral("1990/01/02") << QStringLiteral("2026/12/20")
        << QByteArray("8e8196bc814097e996d888ea202090b6944e8c8e93fa8140313939302f30312f3032"
                      "2020202020202020323032362f31322f323093fa2020398e9e303595aa303795628e"
                      "9e0d0a");
    QTest::newRow("empty birth date")
        << QStringLiteral("鈴木一") << QString() << QStringLiteral("2026/12/20")
        << QByteArray("8e8196bc814097e996d888ea202090b6944e8c8e93fa814020202020323032362f31"
                      "322f323093fa2020398e9e303595aa303795628e9e0d0a");
    // 14 columns exactly: a whole zone of spaces follows, the items never touch.
    QTest::newRow("name ends on a zone boundary")
        << QStringLiteral("山田太郎") << QStringLiteral("1990/01/02")
        << QStringLiteral("2026/12/20")
        << QByteArray("8e8196bc81408e52936391be9859202020202020202020202020202090b6944e8c8e"
                      "93fa8140313939302f30312f30322020202020202020323032362f31322f323093fa"
                      "2020398e9e303595aa303795628e9e0d0a");
    // 20 columns: the birth date moves on to column 28.
    QTest::newRow("long name spills past a zone")
        << QStringLiteral("山田太郎左衛門") << QStringLiteral("1990/01/02")
        << QStringLiteral("2026/12/20")
        << QByteArray("8e8196bc81408e52936391be98598db6897196e5202020202020202090b6944e8c8e"
                      "93fa8140313939302f30312f30322020202020202020323032362f31322f323093fa"
                      "2020398e9e303595aa303795628e9e0d0a");
    QTest::newRow("empty name")
        << QString() << QString() << QStringLiteral("2026/12/20")
        << QByteArray("8e8196bc8140202020202020202090b6944e8c8e93fa814020202020323032362f31"
                      "322f323093fa2020398e9e303595aa303795628e9e0d0a");
    QTest::newRow("half-width katakana count one column each")
        << QStringLiteral("ﾔﾏﾀﾞ") << QString() << QStringLiteral("2026/12/20")
        << QByteArray("8e8196bc8140d4cfc0de2020202090b6944e8c8e93fa814020202020323032362f31"
                      "322f323093fa2020398e9e303595aa303795628e9e0d0a");
    // "ö" is stored as the one-byte substitute, and counts as that.
    QTest::newRow("unmappable character counts as its substitute")
        << QStringLiteral("Jörg") << QString() << QStringLiteral("2026/12/20")
        << QByteArray("8e8196bc81404a3f72672020202090b6944e8c8e93fa814020202020323032362f31"
                      "322f323093fa2020398e9e303595aa303795628e9e0d0a");
    // The date box is multi-line; after a typed line break the zones count
    // from the new line: "日" is at columns 0-1, 12 spaces to 14.
    QTest::newRow("date with a line break")
        << QStringLiteral("鈴木一") << QString() << QStringLiteral("2026/12/20\r\n")
        << QByteArray("8e8196bc814097e996d888ea202090b6944e8c8e93fa814020202020323032362f31"
                      "322f32300d0a93fa202020202020202020202020398e9e303595aa303795628e9e"
                      "0d0a");
}

void RecordFormatTest::experimenterLineBytes()
{
    QFETCH(QString, name);
    QFETCH(QString, birthDate);
    QFETCH(QString, date);
    QFETCH(QByteArray, expectedHex);

    const QString line =
        RecordFormat::experimenterLine({name, birthDate, date, QStringLiteral("9時05分07秒")});
    const Cp932::Encoded encoded = Cp932::encode(line);
    QVERIFY(encoded.ok);
    QCOMPARE(encoded.bytes.toHex(), expectedHex);
}

void RecordFormatTest::printColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("ASCII") << QStringLiteral("abc 1/2") << 7;
    QTest::newRow("double-byte") << QStringLiteral("氏名　○×") << 10;
    QTest::newRow("half-width katakana") << QStringLiteral("ｶﾞ") << 2;
    QTest::newRow("emoji as its substitute") << QStringLiteral("a\U0001F600b") << 3;
}

void RecordFormatTest::printColumns()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QCOMPARE(RecordFormat::printColumns(text), columns);
}

QTEST_APPLESS_MAIN(RecordFormatTest)
#include "tst_recordformat.moc"
