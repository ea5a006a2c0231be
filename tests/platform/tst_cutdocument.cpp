// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "CutDocument.h"

#include "TextSamples.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using CutDocument::cutLength;
using TextSamples::triplets;
using TextSamples::withLineBreaks;

// The encoding of a multi-line box's text in a document, with no editor and
// no widget: the document stands for exactly the text put in, in blocks Qt
// lays out cheaply, cut only where no visible character is split, and a
// reader's offsets leave the cuts out.
class CutDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs these slots in the order they are declared. One with a _data partner runs once
    // for each row the partner adds.
    void standsForTheTextPutIn_data();
    void standsForTheTextPutIn();
    void cutsSplitNoVisibleCharacter_data();
    void cutsSplitNoVisibleCharacter();
    void readerOffsetsLeaveTheCutsOut();
    void appendingCutsWhatGrowsTooLong_data();
    void appendingCutsWhatGrowsTooLong();
    void settingAgainDropsWhatWasThere();
};

namespace {

// characterCount() includes the separator that ends the last block, so the last position is one
// less. An empty document counts 1 and gives the range 0 to 0.
QString wholeText(const QTextDocument& document, QStringView lineBreak)
{
    return CutDocument::text(document, 0, document.characterCount() - 1, lineBreak);
}

// A block's length() includes its closing separator, which is taken off here so that the result
// compares directly with cutLength.
int longestBlock(const QTextDocument& document)
{
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        longest = std::max(longest, block.length() - 1);
    }
    return longest;
}

// Asks each block whether a cut comes before it. Counting blocks alone would not do, as a real
// line break may start a block too.
int cuts(const QTextDocument& document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        count += CutDocument::followsCut(block) ? 1 : 0;
    }
    return count;
}

} // namespace

void CutDocumentTest::standsForTheTextPutIn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cuts");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("CR LF lines") << QStringLiteral("oo○\r\nxo×\r\n") << 0;
    QTest::newRow("a line exactly as long as a cut") << QString(cutLength, QLatin1Char('x')) << 0;
    QTest::newRow("a line one longer than a cut") << QString(cutLength + 1, QLatin1Char('x')) << 1;
    // 30,000 characters with 29 cuts make 30 blocks, so the cuts may not waste room by coming
    // early.
    QTest::newRow("10^4 triplets on one line") << triplets(10000) << 29;
    // Qt's documents use U+2028 and U+2029 for line and block breaks and U+FDD0 and U+FDD1 for
    // frames. The text's own must come back unchanged and must not count as cuts.
    QTest::newRow("the held-apart characters")
        << QStringLiteral("a\u2028b\u2029c\uFDD0d\uFDD1e\r\n\u2028") << 0;
    QString lines;
    // The remainder runs from 0 to 6, so every seventh line is empty and the longest has 18
    // characters.
    for (int i = 0; i < 3000; ++i) {
        lines += triplets(i % 7) + QStringLiteral("\r\n");
    }
    QTest::newRow("thousands of short lines") << lines << 0;
    // The long line has 2,400 characters and ends in a paragraph separator, not CR LF. Short lines
    // on both sides check the change from shared blocks to cut ones and back.
    QTest::newRow("thousands of lines and a long one")
        << lines + triplets(800) + QStringLiteral("\u2029") + lines << 2;
}

void CutDocumentTest::standsForTheTextPutIn()
{
    QFETCH(QString, text);
    QFETCH(int, cuts);
    QTextDocument document;
    CutDocument::setText(document, text);

    QCOMPARE(wholeText(document, u"\r\n"), text);
    // The same document is read again with another line break. The break is chosen on reading, so
    // the document need not be set anew.
    QCOMPARE(wholeText(document, u"\n"), withLineBreaks(text, QStringLiteral("\n")));
    QVERIFY(longestBlock(document) <= cutLength);
    // The fetched variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(::cuts(document), cuts);
    // Short lines share blocks only in a text of many lines.
    const qsizetype lineBreaks = text.count(u'\n');
    // For the 3,000 short lines this asks for fewer than 300 blocks.
    if (lineBreaks > cutLength) {
        QVERIFY(document.blockCount() < lineBreaks / 10);
    }
}

void CutDocumentTest::cutsSplitNoVisibleCharacter_data()
{
    QTest::addColumn<QString>("cluster");

    // Each row is one visible character made of several UTF-16 units: two in most rows, eight in
    // the joined emoji.
    QTest::newRow("surrogate pair") << QStringLiteral("😀");
    QTest::newRow("combining mark") << QStringLiteral("e\u0301");
    QTest::newRow("enclosing mark") << QStringLiteral("1\u20E3");
    QTest::newRow("joined emoji") << QStringLiteral("👩\u200D👩\u200D👧");
    QTest::newRow("voiced kana, combining") << QStringLiteral("か\u3099");
}

void CutDocumentTest::cutsSplitNoVisibleCharacter()
{
    QFETCH(QString, cluster);
    // Every shift puts the cluster across the place a plain cut would take.
    for (int shift = 0; shift < cluster.size() + 1; ++shift) {
        // At shift 0 the first cluster starts right at cutLength, and at the last shift it ends
        // there. In between, the limit falls inside it. The text is always longer than cutLength,
        // so there is a cut to place.
        const QString text = QString(cutLength - shift, QLatin1Char('o')) + cluster.repeated(3) +
                             QString(10, QLatin1Char('o'));
        QTextDocument document;
        CutDocument::setText(document, text);
        QCOMPARE(wholeText(document, u"\n"), text);
        QCOMPARE(document.blockCount(), 2);
        const QString second = document.lastBlock().text();
        // Without the ten closing letters, the second block must hold whole clusters. With the
        // eight-unit emoji 24 or 16 units may be left, but 21 would mean that a cluster was split.
        QVERIFY2(second.endsWith(QString(10, QLatin1Char('o'))) &&
                     (second.size() - 10) % cluster.size() == 0,
                 qPrintable(QStringLiteral("shift %1: %2").arg(shift).arg(second)));
    }
}

void CutDocumentTest::readerOffsetsLeaveTheCutsOut()
{
    const QString text = triplets(700) + QStringLiteral("\r\n") + QString(2500, QLatin1Char('x'));
    const QString read = withLineBreaks(text, QStringLiteral("\n"));
    QTextDocument document;
    CutDocument::setText(document, text);
    // Without a cut in the document the checks below would prove nothing.
    QVERIFY(cuts(document) > 0);

    // The document's last position must map to the length of the text as read, here 2,100 + 1 +
    // 2,500 = 4,601, with the cuts not counted.
    QCOMPARE(CutDocument::offsetOf(document, document.characterCount() - 1), read.size());
    for (int offset = 0; offset < read.size(); ++offset) {
        // Each offset must survive the way to a position and back. The span to the next offset
        // must read as exactly one character, even where a cut lies between the two.
        const int position = CutDocument::positionOf(document, offset);
        QCOMPARE(CutDocument::offsetOf(document, position), offset);
        const int next = CutDocument::positionOf(document, offset + 1);
        QCOMPARE(CutDocument::text(document, position, next, u"\n"), read.mid(offset, 1));
    }
}

void CutDocumentTest::appendingCutsWhatGrowsTooLong_data()
{
    QTest::addColumn<QStringList>("pieces");

    QStringList answers;
    // 2,000 appends of three characters grow one line to 6,000, so a cut has to come from an
    // append that is itself short.
    for (int i = 0; i < 2000; ++i) {
        answers << triplets(1);
    }
    QTest::newRow("answer by answer") << answers;
    QTest::newRow("a short start, then a long line")
        << QStringList{QStringLiteral("start\r\n"), QString(3 * cutLength, QLatin1Char('o'))};
    QTest::newRow("lines and separators")
        << QStringList{triplets(400), QStringLiteral("\u2029"), triplets(400),
                       QStringLiteral("\r\n"), triplets(400)};
}

void CutDocumentTest::appendingCutsWhatGrowsTooLong()
{
    QFETCH(QStringList, pieces);
    QTextDocument document;
    for (const QString& piece : pieces) {
        CutDocument::append(document, piece);
    }
    // No piece ends between a CR and its LF, so the joined pieces are the text expected.
    QCOMPARE(wholeText(document, u"\r\n"), pieces.join(QString()));
    QVERIFY2(longestBlock(document) <= cutLength,
             qPrintable(QString::number(longestBlock(document))));
}

void CutDocumentTest::settingAgainDropsWhatWasThere()
{
    // A mark left on the first block would make the new text start with it.
    QTextDocument document;
    // The leading separator puts a mark on the first block, and the length brings cuts after it.
    // The second setText has to clear both.
    const QString marked = QStringLiteral("\u2029") + QString(3 * cutLength, u'o');
    CutDocument::setText(document, marked);
    CutDocument::setText(document, QStringLiteral("new"));
    QCOMPARE(wholeText(document, u"\r\n"), QStringLiteral("new"));
    QCOMPARE(document.blockCount(), 1);
    QVERIFY(!CutDocument::isMarked(document.begin().charFormat()));
}

// A document lays out with fonts, which need no more than Qt's GUI
// application: no widget.
int main(int argc, char* argv[])
{
    // The application is made before the test and its documents, and outlives them.
    QGuiApplication application(argc, argv);
    CutDocumentTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cutdocument.moc"
