// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DisplayBlocks.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Repeatable record text of 3 * count characters without a line break. The index (i * 7 + i / 3) %
// 4 runs 0, 3, 2, 2, 1, 0, 0, so the kinds do not repeat in a simple cycle and misplaced text
// shows up in a comparison.
QString triplets(int count)
{
    static const QString kinds[] = {QStringLiteral("oo○"), QStringLiteral("xo×"),
                                    QStringLiteral("xx○"), QStringLiteral("ox×")};
    QString text;
    for (int i = 0; i < count; ++i) {
        text += kinds[(i * 7 + i / 3) % 4];
    }
    return text;
}

// Every line break as CR LF, as the box holds typed text.
QString withCrLf(QString text)
{
    // The pairs go first. If lone CRs were replaced before them, each CR LF would become two line
    // breaks. "\r\r\n" correctly ends up as two breaks: the lone CR and the pair.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

int longestBlock(const QTextDocument& document)
{
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // QTextBlock::length() counts the separator that ends the block, so one is taken off to
        // get the characters.
        longest = std::max(longest, block.length() - 1);
    }
    return longest;
}

} // namespace

// Checks that long text can be cut into short blocks of a QTextDocument and read back as if there
// were no cuts. The tests compare what DisplayBlocks::text() returns with the input after
// withCrLf(), and look at the blocks themselves for their length, their number and the places of
// the cuts.
class DisplayBlocksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textComesBackWithoutCuts_data();
    void textComesBackWithoutCuts();
    void appendingPiecewiseGivesTheWholeText_data();
    void appendingPiecewiseGivesTheWholeText();
    void cutsKeepCharactersWhole_data();
    void cutsKeepCharactersWhole();
    void partOfTheTextLeavesCutsOut();
};

void DisplayBlocksTest::textComesBackWithoutCuts_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF") << QStringLiteral("oo○\r\nxo×\r\n");
    QTest::newRow("lone CR") << QStringLiteral("oo○\rxo×");
    QTest::newRow("lone LF") << QStringLiteral("oo○\nxo×");
    QTest::newRow("LF CR and CR CR LF") << QStringLiteral("a\n\rb\r\r\nc");
    QTest::newRow("leading and trailing line breaks") << QStringLiteral("\r\n\rabc\r");
    QTest::newRow("10^4 triplets on one line") << triplets(10000);
    QTest::newRow("long lines between line breaks") << triplets(700) + QStringLiteral("\r\n") +
                                                           triplets(1) + QStringLiteral("\n") +
                                                           QString(2500, QLatin1Char('o'));
    // A boundary case: the line fills one block exactly and must still come back whole.
    QTest::newRow("a line exactly as long as a cut")
        << QString(DisplayBlocks::cutLength, QLatin1Char('x'));
    QString lines;
    for (int i = 0; i < 3000; ++i) {
        static const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"),
                                         QStringLiteral("\r")};
        // Every seventh line is empty. A lone CR is followed by a line that ends in CR LF, so even
        // around an empty line no CR meets a lone LF, and the text holds exactly 3000 breaks.
        lines += triplets(i % 7) + breaks[i % 3];
    }
    QTest::newRow("thousands of short lines") << lines;
    QTest::newRow("thousands of lines, some long")
        << lines + triplets(800) + QStringLiteral("\r\n") + lines + QStringLiteral("\r\r");
}

void DisplayBlocksTest::textComesBackWithoutCuts()
{
    QFETCH(QString, text);
    QTextDocument document;
    DisplayBlocks::setText(document, text);
    QCOMPARE(DisplayBlocks::text(document, u"\r\n"), withCrLf(text));
    QVERIFY(longestBlock(document) <= DisplayBlocks::cutLength);
    // Short lines share blocks only in a text of many lines.
    const qsizetype lineBreaks = withCrLf(text).count(QLatin1String("\r\n"));
    if (lineBreaks > DisplayBlocks::cutLength) {
        QVERIFY(document.blockCount() < lineBreaks / 10);
    } else {
        // n line breaks make n + 1 lines, and each line has at least one block of its own. Even
        // the empty text, with no breaks, has one block.
        QVERIFY(document.blockCount() > lineBreaks);
    }
    // Replacing it leaves nothing of the text before.
    DisplayBlocks::setText(document, QStringLiteral("z"));
    QCOMPARE(DisplayBlocks::text(document, u"\r\n"), QStringLiteral("z"));
    QCOMPARE(document.blockCount(), 1);
}

void DisplayBlocksTest::appendingPiecewiseGivesTheWholeText_data()
{
    QTest::addColumn<QStringList>("pieces");

    QStringList answers;
    for (int i = 0; i < 2000; ++i) {
        // The last three characters of i + 1 triplets are triplet number i, so the pieces joined
        // together equal triplets(2000).
        answers << triplets(i + 1).right(3);
    }
    QTest::newRow("2000 answers") << answers;
    // The LF piece followed by the CR piece counts as two breaks, not as a pair.
    QTest::newRow("line breaks between and inside pieces")
        << QStringList{triplets(400), QStringLiteral("ab\r\ncd"), QStringLiteral("\n"),
                       QStringLiteral("\r"), triplets(400)};
    QTest::newRow("one long piece") << QStringList{QStringLiteral("a"), triplets(3000)};
}

void DisplayBlocksTest::appendingPiecewiseGivesTheWholeText()
{
    QFETCH(QStringList, pieces);
    QTextDocument document;
    for (const QString& piece : pieces) {
        DisplayBlocks::append(document, piece);
    }
    QCOMPARE(DisplayBlocks::text(document, u"\r\n"), withCrLf(pieces.join(QString())));
    // An answer at a time, a block never holds much more than a cut.
    QVERIFY(longestBlock(document) <= DisplayBlocks::cutLength + 3);
}

void DisplayBlocksTest::cutsKeepCharactersWhole_data()
{
    QTest::addColumn<QString>("character");

    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600");
    QTest::newRow("kana with a combining voiced mark") << QStringLiteral("か\u3099");
    QTest::newRow("ideograph with a variation selector") << QStringLiteral("葛\U000E0100");
    QTest::newRow("joined emoji") << QStringLiteral("\U0001F469\u200D\U0001F467");
}

void DisplayBlocksTest::cutsKeepCharactersWhole()
{
    QFETCH(QString, character);
    // Every offset of the character against the cut length, set and appended.
    for (int shift = 0; shift < character.size() + 1; ++shift) {
        const QString text = QString(DisplayBlocks::cutLength - shift, QLatin1Char('o')) +
                             character.repeated(3) + QString(50, QLatin1Char('o'));
        QTextDocument set;
        DisplayBlocks::setText(set, text);
        QTextDocument appended;
        // One UTF-16 unit per append: a high surrogate or a base character arrives before the unit
        // that belongs to it, so a cut already made in front of that unit would split the
        // character.
        for (const QChar c : text) {
            DisplayBlocks::append(appended, QString(c));
        }
        for (const QTextDocument* document : {&set, &appended}) {
            QCOMPARE(DisplayBlocks::text(*document, u"\r\n"), text);
            // Starts at the second block, because the first one does not follow a cut. The text
            // has no line breaks, so each later block does.
            for (QTextBlock block = document->begin().next(); block.isValid();
                 block = block.next()) {
                const QString starts = block.text().left(1);
                // A block may not begin with the second half of a pair, the voiced mark, the
                // joiner or 0xDB40, the high surrogate of the variation selector. Nor may the
                // block before it end in the joiner, which would part the two emoji.
                QVERIFY2(!starts.at(0).isLowSurrogate() && starts.at(0) != QChar(0x3099) &&
                             starts.at(0) != QChar(0xDB40) && starts.at(0) != QChar(0x200D) &&
                             !block.previous().text().endsWith(QChar(0x200D)),
                         qPrintable(QStringLiteral("shift %1").arg(shift)));
            }
        }
    }
}

void DisplayBlocksTest::partOfTheTextLeavesCutsOut()
{
    const QString line = triplets(1000);
    QTextDocument document;
    DisplayBlocks::setText(document, QString(line + QStringLiteral("\r\nend")));
    QVERIFY(document.blockCount() > 3);
    // Positions in the document count each cut as one.
    const QTextBlock second = document.begin().next();
    QVERIFY(DisplayBlocks::followsCut(second));
    // The separator just before the second block is the cut. Up to there, positions in the
    // document and in the line are the same.
    const int cut = second.position() - 1;
    // The range spans 11 positions: five characters, the cut, and five more. The cut adds nothing
    // to the result, so ten characters come back.
    QCOMPARE(DisplayBlocks::text(document, cut - 5, cut + 6, u"\n"), line.mid(cut - 5, 10));
    QCOMPARE(DisplayBlocks::text(document, cut, cut + 1, u"\n"), QString());
    // characterCount() includes the final separator, so the end of the text is one less. The five
    // positions before it are the last character of the line, the break as one position, and
    // "end".
    const int end = document.characterCount() - 1;
    QCOMPARE(DisplayBlocks::text(document, end - 5, end, u"\n"),
             line.right(1) + QStringLiteral("\nend"));
    // The last block comes after a real line break and the first after nothing, so neither follows
    // a cut.
    QVERIFY(!DisplayBlocks::followsCut(document.lastBlock()));
    QVERIFY(!DisplayBlocks::followsCut(document.begin()));
}

QTEST_MAIN(DisplayBlocksTest)
#include "tst_displayblocks.moc"
