// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Cp932.h"

#include <QFile>
#include <QSet>
#include <QTest>

// Compares the conversion of this build (the C library's iconv) with what
// the Windows build's conversion made of the same cases under wine
// (cp932_tables.cpp writes them). Both must give the same text for every
// code, the same bytes for every BMP character and report the same
// characters as unmappable, except where Windows' table itself differs;
// each such place is listed below with its reason.
// Where Windows' own table differs from the C library's, code by code. Both
// read the record files written so far alike: the program writes neither
// byte 0x80 nor these private-use characters unless a user typed them.
struct ExpectedDifference
{
    char16_t character; // as Windows reads `byte` and writes it back
    char byte;
    char16_t readHere; // what the C library reads `byte` as
    const char* reason;
};

constexpr ExpectedDifference expectedDifferences[] = {
    {0x0080, '\x80', 0xFFFD,
     "Windows' table maps byte 0x80 to the control character U+0080 and back; the C library's "
     "leaves the byte undefined, so it reads as U+FFFD and U+0080 is unmappable"},
    {0xF8F0, '\xA0', 0xF8F0,
     "Windows writes its private-use stand-in for byte 0xA0 back as that byte; the C library "
     "reads the byte as it does but treats the character as unmappable"},
    {0xF8F1, '\xFD', 0xF8F1, "as U+F8F0, for byte 0xFD"},
    {0xF8F2, '\xFE', 0xF8F2, "as U+F8F0, for byte 0xFE"},
    {0xF8F3, '\xFF', 0xF8F3, "as U+F8F0, for byte 0xFF"},
};

class Cp932WindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void decodingAgrees();
    void encodingAgrees();

private:
    struct Case
    {
        QByteArray input;
        QStringList expected;
    };
    QList<Case> m_decode;
    QList<Case> m_encode;
};

namespace {

QString units(const QByteArray& hex)
{
    if (hex == "-") {
        return QString();
    }
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4) {
        text += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    }
    return text;
}

QString hexUnits(const QString& text)
{
    if (text.isEmpty()) {
        return QStringLiteral("-");
    }
    QString out;
    for (const QChar c : text) {
        out += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString report(const QStringList& differences)
{
    constexpr qsizetype shown = 40;
    QString text = QString::number(differences.size()) + QStringLiteral(" unexpected differences");
    for (qsizetype i = 0; i < differences.size() && i < shown; ++i) {
        text += QLatin1Char('\n') + differences.at(i);
    }
    return text;
}

QString hexBytes(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(bytes.toHex());
}

} // namespace

void Cp932WindowsTest::initTestCase()
{
    const QString path = qEnvironmentVariable("ESP_CP932_WINDOWS_TABLES");
    if (!QFile::exists(path)) {
        QSKIP("no tables from the Windows side: cp932_windows_tables was skipped");
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly),
             qPrintable(path + QStringLiteral(": ") + file.errorString()));
    for (QByteArray line : file.readAll().split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        QVERIFY2(line != "unavailable", "the Windows side has no code page 932");
        const QList<QByteArray> fields = line.split(' ');
        QStringList expected;
        for (qsizetype i = 2; i < fields.size(); ++i) {
            expected << QString::fromLatin1(fields.at(i));
        }
        if (fields.first() == "decode" && fields.size() == 3) {
            m_decode.append({fields.at(1), expected});
        } else if (fields.first() == "encode" && fields.size() == 4) {
            m_encode.append({fields.at(1), expected});
        } else {
            QFAIL(line.constData());
        }
    }
    QCOMPARE(m_decode.size(), 256 + 128 * 256 + 8);
    QCOMPARE(m_encode.size(), 0x10000 + 9);
}

void Cp932WindowsTest::decodingAgrees()
{
    QStringList unexpected;
    QSet<char16_t> seen;
    for (const Case& c : std::as_const(m_decode)) {
        const QByteArray bytes = QByteArray::fromHex(c.input);
        const std::optional<QString> text = Cp932::decode(bytes);
        QVERIFY(text);
        const QString windows = units(c.expected.at(0).toLatin1());
        if (*text == windows) {
            continue;
        }
        QString explained = windows;
        for (const ExpectedDifference& difference : expectedDifferences) {
            if (difference.readHere != difference.character &&
                windows.contains(difference.character)) {
                explained.replace(QChar(difference.character), QChar(difference.readHere));
                seen.insert(difference.character);
            }
        }
        if (*text != explained) {
            unexpected << QString::fromLatin1(c.input) + QStringLiteral(": Windows ") +
                              c.expected.at(0) + QStringLiteral(", here ") + hexUnits(*text);
        }
    }
    QVERIFY2(unexpected.isEmpty(), qPrintable(report(unexpected)));
    for (const ExpectedDifference& difference : expectedDifferences) {
        if (difference.readHere != difference.character) {
            QVERIFY2(seen.contains(difference.character), difference.reason);
        }
    }
}

void Cp932WindowsTest::encodingAgrees()
{
    QStringList unexpected;
    QSet<char16_t> seen;
    for (const Case& c : std::as_const(m_encode)) {
        const QString text = units(c.input);
        const Cp932::Encoded encoded = Cp932::encode(text);
        QVERIFY(encoded.ok);
        const QString bytes = hexBytes(encoded.bytes);
        const QString unmappable = hexUnits(encoded.unmappable);
        if (bytes == c.expected.at(0) && unmappable == c.expected.at(1)) {
            continue;
        }
        bool explained = false;
        for (const ExpectedDifference& difference : expectedDifferences) {
            if (text == QString(QChar(difference.character)) &&
                c.expected.at(0) == hexBytes(QByteArray(1, difference.byte)) &&
                c.expected.at(1) == QStringLiteral("-") &&
                encoded.bytes == QByteArray(1, Cp932::substitute) && encoded.unmappable == text) {
                explained = true;
                seen.insert(difference.character);
            }
        }
        if (!explained) {
            unexpected << QString::fromLatin1(c.input) + QStringLiteral(": Windows ") +
                              c.expected.join(QLatin1Char(' ')) + QStringLiteral(", here ") +
                              bytes + QLatin1Char(' ') + unmappable;
        }
    }
    QVERIFY2(unexpected.isEmpty(), qPrintable(report(unexpected)));
    // A listed difference that no longer occurs is no longer true.
    for (const ExpectedDifference& difference : expectedDifferences) {
        QVERIFY2(seen.contains(difference.character), difference.reason);
    }
}

QTEST_GUILESS_MAIN(Cp932WindowsTest)
#include "tst_cp932windows.moc"
