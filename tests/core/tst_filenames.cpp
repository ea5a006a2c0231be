// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileNames.h"

#include <QTest>

// A name's bytes survive the text they are shown and opened by.
class FileNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytesSurviveTheText_data();
    void bytesSurviveTheText();
};

namespace {

// Each byte as the lone surrogate that stands for it.
QString escaped(const QByteArray& bytes)
{
    QString text;
    for (const char byte : bytes) {
        // The cast comes first because char may be signed: 0x8B as -117 would give U+DB8B, a high
        // surrogate, instead of U+DC8B.
        text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(byte)));
    }
    return text;
}

} // namespace

void FileNamesTest::bytesSurviveTheText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << QByteArray("a.txt") << QStringLiteral("a.txt");
    QTest::newRow("UTF-8") << QByteArray("\xE8\xA8\x98\xE9\x8C\xB2.txt")
                           << QStringLiteral("記録.txt");
    QTest::newRow("beyond the BMP") << QByteArray("\xF0\x9F\x98\x80") << QStringLiteral("😀");
    // Only the bytes that are not UTF-8 are escaped. 0x4C and 0x5E are second halves of kanji in
    // code page 932, but they read as the ASCII letters L and ^.
    QTest::newRow("code page 932 from a zip")
        << QByteArray("\x8B\x4C\x98\x5E.txt")
        << escaped("\x8B") + u'L' + escaped("\x98") + QStringLiteral("^.txt");
    QTest::newRow("a sequence cut short") << QByteArray("a\xE8\xA8") << u'a' + escaped("\xE8\xA8");
    // Decoded leniently, these two bytes would become a slash and turn one name into a path.
    QTest::newRow("an overlong slash") << QByteArray("\xC0\xAF") << escaped("\xC0\xAF");
    // These bytes spell U+D800, which UTF-8 does not allow.
    QTest::newRow("a surrogate in UTF-8") << QByteArray("\xED\xA0\x80") << escaped("\xED\xA0\x80");
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << escaped("\xF4\x90\x80\x80");
}

void FileNamesTest::bytesSurviveTheText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Both directions are compared with the table, so an error in one cannot be hidden by its
    // opposite in the other.
    QCOMPARE(FileNames::decode(bytes), text);
    QCOMPARE(FileNames::encode(text), bytes);
}

QTEST_GUILESS_MAIN(FileNamesTest)
#include "tst_filenames.moc"
