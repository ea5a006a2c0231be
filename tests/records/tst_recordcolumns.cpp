// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecordColumns.h"

#include <QTest>

#include <utility>

using RecordColumns::LineBreaks;

// Lets QVariant carry the enum, which the data column and QFETCH below need. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(RecordColumns::LineBreaks)

// The one loop that the terminal table, the CSV and the class window show a
// file's texts through; each form keeps its own line breaks.
class RecordColumnsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsShowAsThemselvesOrCodePoints_data();
    void textsShowAsThemselvesOrCodePoints();
};

void RecordColumnsTest::textsShowAsThemselvesOrCodePoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<LineBreaks>("lineBreaks");
    QTest::addColumn<QString>("shown");

    // Holds the three kinds of line break: CR LF, CR alone and LF alone.
    const QString twoLines = QStringLiteral("一行目\r\n二行目\r三行目\n");
    QTest::newRow("plain text, every form")
        << QStringLiteral("山田 ○×") << LineBreaks::AsOneLine << QStringLiteral("山田 ○×");
    // No pairing in this form: CR LF gives two code points, so the reader sees which break the
    // file holds.
    QTest::newRow("line breaks in a terminal")
        << twoLines << LineBreaks::AsCodePoints
        << QStringLiteral("一行目U+000DU+000A二行目U+000D三行目U+000A");
    QTest::newRow("line breaks in CSV") << twoLines << LineBreaks::Kept << twoLines;
    // Four break characters give three arrows, because CR directly followed by LF counts once.
    QTest::newRow("line breaks on one line, CR LF as one")
        << twoLines << LineBreaks::AsOneLine << QStringLiteral("一行目↵二行目↵三行目↵");
    QTest::newRow("CR LF at the very end")
        << QStringLiteral("a\r\n") << LineBreaks::AsOneLine << QStringLiteral("a↵");
    // LF before CR is no pair and gives two arrows.
    QTest::newRow("CR, LF the other way round")
        << QStringLiteral("a\n\rb") << LineBreaks::AsOneLine << QStringLiteral("a↵↵b");
    const std::pair<LineBreaks, const char*> forms[] = {
        {LineBreaks::AsCodePoints, "terminal"},
        {LineBreaks::Kept, "CSV"},
        {LineBreaks::AsOneLine, "one line"},
    };
    // Hidden characters are treated alike in the three forms, so each case runs once per form.
    // addRow() puts the form into the row's name to keep the names apart.
    for (const auto& [form, name] : forms) {
        // The escape character alone is replaced; the rest of the sequence is harmless text and
        // stays.
        QTest::addRow("an escape sequence, %s", name)
            << QStringLiteral("\x1b[31m赤") << form << QStringLiteral("U+001B[31m赤");
        QTest::addRow("a right-to-left override, %s", name)
            << QStringLiteral("a\u202Etxt.exe") << form << QStringLiteral("aU+202Etxt.exe");
        // A tab is no line break, so it shows as a code point even where breaks are kept.
        QTest::addRow("a tab, %s", name)
            << QStringLiteral("a\tb") << form << QStringLiteral("aU+0009b");
        // A surrogate pair has to be read as one character; taken singly, its halves would not be
        // printable.
        QTest::addRow("outside the BMP, %s", name)
            << QStringLiteral("𠮷野") << form << QStringLiteral("𠮷野");
    }
}

void RecordColumnsTest::textsShowAsThemselvesOrCodePoints()
{
    QFETCH(QString, text);
    QFETCH(LineBreaks, lineBreaks);
    QFETCH(QString, shown);
    QCOMPARE(RecordColumns::shownText(text, lineBreaks), shown);
}

// shownText() works on strings alone, so no application object is created.
QTEST_APPLESS_MAIN(RecordColumnsTest)
#include "tst_recordcolumns.moc"
