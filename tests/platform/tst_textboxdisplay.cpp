// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "CutEditorAccessible.h"
#include "TextBox.h"
#include "TextBoxTesting.h"
#include "TextSamples.h"
#include "UiFont.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using TextSamples::triplets;
using TextSamples::withLineBreaks;

namespace {

// Drives text boxes through BoxWindow and compares several views of one text: box->text(), which
// keeps line breaks as they were set, read() and copied(), which give them as LF, and the blocks
// of the editor's QTextDocument. A long line is cut into several blocks, so positions in the
// document run ahead of offsets in the text by one for each cut before them. The tests check that
// these cuts never reach the text, the clipboard or the accessible reader, and that they do not
// change the picture. A test with a _data twin runs once per row, fetching its columns by name.
constexpr int cutLength = TextBox::cutLength;

// Walks the blocks in document order. QTextBlock::length() counts the separator that ends a block,
// so one is taken off: a block holding "abc" has length 4 and counts as 3. An empty document has
// one empty block and gives 0.
int longestBlock(const QTextDocument& document)
{
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        longest = std::max(longest, block.length() - 1);
    }
    return longest;
}

// Where the first block ends; in a text without line breaks, the first cut.
int firstBlockEnd(const QPlainTextEdit* editor)
{
    // The first block starts at position 0, so its length without the separator is also the
    // document position of its end.
    return editor->document()->begin().length() - 1;
}

} // namespace

// How a multi-line box shows its text: whatever Qt's document makes of a
// long line, of many lines or of the characters it takes for its own, what
// the box holds, what is copied and what a screen reader reads is the text
// itself.
class TextBoxDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the programs do at their start.
    void initTestCase() { CutEditorAccessible::install(); }
    // Qt Test runs this before each test function and each data row, so a default locale changed
    // by one cannot carry over into the next.
    void init() { QLocale::setDefault(QLocale::c()); }

    void textRoundTripsExactly_data();
    void textRoundTripsExactly();
    void separatorsStayAsTypedOrPasted_data();
    void separatorsStayAsTypedOrPasted();
    void textComesBackWithoutCuts_data();
    void textComesBackWithoutCuts();
    void appendingPiecewiseGivesTheWholeText_data();
    void appendingPiecewiseGivesTheWholeText();
    void appendedTextShowsAsTheWholeText();
    void answersWrapAsQtWrapsTheLine();
    void appendKeepsTheUsersPlace();
    void programTextOverAKeystrokeShowsExactly();
    void cutsKeepCharactersWhole_data();
    void cutsKeepCharactersWhole();
    void partOfTheTextReadsWithoutCuts();
    void editingAtACut_data();
    void editingAtACut();
    void pastedLongLineIsCut();
    void newTextLeavesTheFrameUnpainted_data();
    void newTextLeavesTheFrameUnpainted();
};

namespace {

// Counts the paints a widget gets.
class PaintCount : public QObject
{
public:
    // The filter is installed on the widget without owning it. Paints delivered before this point
    // are not counted, so the place where a counter is made decides what it sees.
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // The base class returns false, which lets the event go on to the widget: painting is
        // observed, not blocked.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TextBoxDisplayTest::textRoundTripsExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF") << QStringLiteral("oo○\r\nxo×\r\n");
    QTest::newRow("lone CR") << QStringLiteral("oo○\rxo×");
    QTest::newRow("lone LF") << QStringLiteral("oo○\nxo×");
    // LF CR holds no CR LF pair, while CR CR LF is a lone CR followed by one pair. A box that
    // paired breaks by their neighbours alone would get one of these wrong.
    QTest::newRow("LF CR and CR CR LF") << QStringLiteral("a\n\rb\r\r\nc");
    QTest::newRow("trailing lone CR") << QStringLiteral("abc\r");
    QTest::newRow("leading line breaks") << QStringLiteral("\r\n\rabc");
    // The NUL stands before the "d", so a text ended at the first NUL would lose its last
    // character and fail the comparison.
    QTest::newRow("tabs, spaces and control characters")
        << QStringLiteral("a\tb  c\x01\x7f") + QChar(0) + QStringLiteral("d");
    QTest::newRow("surrogate pairs and a lone surrogate")
        << QStringLiteral("\U0001F600x") + QChar(0xD800) + QStringLiteral("y");
    // QTextDocument uses U+2029 to end blocks and U+2028 for line breaks inside them, and its
    // toPlainText() turns both into LF. A box that took its text from there would lose them.
    QTest::newRow("line and paragraph separators")
        << QStringLiteral("a\u2028b\u2029c\u2028\u2028\r\n\u2029");
    // QTextDocument marks the beginning and the end of a frame with these two code points, and
    // toPlainText() gives them as LF too.
    QTest::newRow("noncharacters U+FDD0 and U+FDD1")
        << QStringLiteral("\uFDD0a\uFDD1\r\nb\uFDD1\uFDD0");
    QTest::newRow("10^4 triplets on one line") << triplets(10000);
    QTest::newRow("one line of a million characters") << QString(1000000, QLatin1Char('o'));
    QTest::newRow("separators in a long line") << triplets(500) + QStringLiteral("\u2029\u2028") +
                                                      triplets(500) + QStringLiteral("\uFDD0");
}

// Takes the text through setting, showing, selecting, copying, losing focus, resizing and a font
// change, and compares after each stage. box->text() must match the input down to its CRs, while
// read() and copied() must match it with its line breaks as LF.
void TextBoxDisplayTest::textRoundTripsExactly()
{
    QFETCH(QString, text);
    const QString read = withLineBreaks(text, QStringLiteral("\n"));

    BoxWindow window;
    window.box->setText(text);
    QCOMPARE(window.read(), read); // before it is ever shown
    QVERIFY(window.showActive());
    QCOMPARE(window.box->text(), text);

    // Visiting, scrolling, selecting and copying change nothing, lone CRs
    // included; the copy is the text without the cuts.
    QVERIFY(window.focusBox());
    // Ctrl+End goes to the end first, so that Ctrl+Shift+Home then selects from there back to the
    // start, the whole text across all blocks.
    QTest::keyClick(window.editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window.editor, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.copied(), read);
    // Taking the focus away and running the event loop gives anything the box does on leaving, or
    // has put off until later, the chance to alter the text before it is compared.
    window.after->setFocus();
    QTRY_VERIFY(!window.editor->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(window.box->text(), text);

    // A narrower box and another font make the editor lay out its lines anew. Only the layout may
    // change, not the text.
    window.box->setFixedSize(200, 120);
    QTRY_COMPARE(window.editor->width(), 200);
    window.box->setFont(UiFont::japanese(20));
    QCoreApplication::processEvents();
    QCOMPARE(window.box->text(), text);
    QCOMPARE(window.read(), read);
}

// Crosses both kinds of box with the characters and the ways to enter them. Each kind gets 2 × 3
// rows for the typable characters and 2 × 2 for the others, 10 in all, so the test runs 20 times.
void TextBoxDisplayTest::separatorsStayAsTypedOrPasted_data()
{
    QTest::addColumn<TextBox::Kind>("kind");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("character");

    // Keys that carry an unprintable character, as U+FDD0 is, type nothing
    // into Qt's editors; an input method or the clipboard can bring any.
    const struct
    {
        const char* name;
        char16_t code;
        bool typable;
    } characters[] = {{"U+2028", 0x2028, true},
                      {"U+2029", 0x2029, true},
                      {"U+FDD0", 0xFDD0, false},
                      {"U+FDD1", 0xFDD1, false}};
    for (const auto kind : {TextBox::Kind::MultiLine, TextBox::Kind::SingleLine}) {
        const char* box = kind == TextBox::Kind::MultiLine ? "multi line" : "single line";
        for (const auto& c : characters) {
            const QString character(QChar(c.code));
            for (const char* way : {"typed", "committed", "pasted"}) {
                if (c.typable || qstrcmp(way, "typed") != 0) {
                    QTest::addRow("%s, %s %s", box, c.name, way)
                        << kind << QString::fromLatin1(way) << character;
                }
            }
        }
    }
}

// Enters the character between "a" and "b" in one of three ways, then checks the text, the single
// change signal, the reading and the copy. It goes through editorWidget() because the editor's
// type differs between the two kinds of box.
void TextBoxDisplayTest::separatorsStayAsTypedOrPasted()
{
    QFETCH(TextBox::Kind, kind);
    QFETCH(QString, way);
    QFETCH(QString, character);

    BoxWindow window(kind);
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("ab"));
    QVERIFY(window.focusBox());
    QWidget* editor = window.box->editorWidget();
    // One step from the start puts the caret between "a" and "b", which is where the expected text
    // has the insertion.
    QTest::keyClick(editor, Qt::Key_Right);
    // Made after setText() and the caret move, so that it counts the signals of the edit alone.
    QSignalSpy changed(window.box, &TextBox::changed);
    if (way == QLatin1String("typed")) {
        // The key code names no key, so the character can reach the editor only through the
        // event's text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QCoreApplication::sendEvent(editor, &press);
    } else if (way == QLatin1String("committed")) {
        QInputMethodEvent committed;
        committed.setCommitString(character);
        QCoreApplication::sendEvent(editor, &committed);
    } else {
        // Two characters are pasted in one go, yet the test still wants exactly one changed()
        // signal: it belongs to the edit, not to the character.
        QGuiApplication::clipboard()->setText(character + character);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    }
    const QString typed = way == QLatin1String("pasted") ? character + character : character;
    const QString expected = QStringLiteral("a") + typed + QStringLiteral("b");
    QTRY_COMPARE(window.box->text(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(window.read(), expected);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.copied(), expected);

    // A keystroke after it leaves it as it is.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("c"));
    QTRY_COMPARE(window.box->text(), expected + QStringLiteral("c"));
}

void TextBoxDisplayTest::textComesBackWithoutCuts_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF") << QStringLiteral("oo○\r\nxo×\r\n");
    QTest::newRow("leading and trailing line breaks") << QStringLiteral("\r\n\rabc\r");
    QTest::newRow("10^4 triplets on one line") << triplets(10000);
    QTest::newRow("long lines between line breaks") << triplets(700) + QStringLiteral("\r\n") +
                                                           triplets(1) + QStringLiteral("\n") +
                                                           QString(2500, QLatin1Char('o'));
    // The boundary of the check against cutLength: a line of exactly this length may stay in one
    // block, and a longer one may not.
    QTest::newRow("a line exactly as long as a cut") << QString(cutLength, QLatin1Char('x'));
    QString lines;
    // Line lengths run through 0 to 6 triplets and breaks through three kinds, so 21 lines meet
    // every pairing. A lone CR is always followed by a line ending in CR LF, never by a bare LF,
    // so no two breaks merge even around empty lines and there are exactly 3000.
    for (int i = 0; i < 3000; ++i) {
        static const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"),
                                         QStringLiteral("\r")};
        lines += triplets(i % 7) + breaks[i % 3];
    }
    QTest::newRow("thousands of short lines") << lines;
    QTest::newRow("thousands of lines, some long")
        << lines + triplets(800) + QStringLiteral("\r\n") + lines + QStringLiteral("\r\r");
    QTest::newRow("thousands of lines and separators")
        << lines + QStringLiteral("\u2028\u2029") + lines + QStringLiteral("\uFDD0\r\n\uFDD1");
}

void TextBoxDisplayTest::textComesBackWithoutCuts()
{
    QFETCH(QString, text);
    BoxWindow window;
    window.box->setText(text);
    QCOMPARE(window.read(), withLineBreaks(text, QStringLiteral("\n")));
    // The reference is used again after the second setText(), so the test relies on the editor
    // keeping the same document when its text is replaced.
    const QTextDocument& document = *window.editor->document();
    QVERIFY(longestBlock(document) <= cutLength);
    // Short lines share blocks only in a text of many lines.
    const qsizetype lineBreaks = withLineBreaks(text, QStringLiteral("\n")).count(u'\n');
    // The 3000 short lines must fit in fewer than 300 blocks. In a text with few breaks each one
    // starts a block of its own: "\r\n\rabc\r" has three breaks and so needs at least four blocks.
    if (lineBreaks > cutLength) {
        QVERIFY(document.blockCount() < lineBreaks / 10);
    } else {
        QVERIFY(document.blockCount() > lineBreaks);
    }
    // Replacing it leaves nothing of the text before.
    window.box->setText(QStringLiteral("z"));
    QCOMPARE(window.read(), QStringLiteral("z"));
    QCOMPARE(document.blockCount(), 1);
}

void TextBoxDisplayTest::appendingPiecewiseGivesTheWholeText_data()
{
    QTest::addColumn<QStringList>("pieces");

    QStringList answers;
    for (int i = 0; i < 2000; ++i) {
        // Piece i is the last triplet of i + 1 triplets, one answer of three characters, so the
        // row appends 6000 characters in 2000 steps.
        answers << triplets(i + 1).right(3);
    }
    QTest::newRow("2000 answers") << answers;
    // The lone LF and the lone CR come as separate pieces in that order, which is no CR LF pair,
    // so they must stay two breaks.
    QTest::newRow("line breaks between and inside pieces")
        << QStringList{triplets(400), QStringLiteral("ab\r\ncd"), QStringLiteral("\n"),
                       QStringLiteral("\r"), triplets(400)};
    QTest::newRow("separators between and inside pieces")
        << QStringList{triplets(400), QStringLiteral("\u2028"), QStringLiteral("a\u2029\uFDD0"),
                       QStringLiteral("\uFDD1"), triplets(400)};
    QTest::newRow("one long piece") << QStringList{QStringLiteral("a"), triplets(3000)};
}

// Appends the pieces one by one to a box that is never shown and compares with their
// concatenation, so neither the text nor the cuts may depend on the widget having been painted.
void TextBoxDisplayTest::appendingPiecewiseGivesTheWholeText()
{
    QFETCH(QStringList, pieces);
    BoxWindow window;
    for (const QString& piece : pieces) {
        window.box->append(piece);
    }
    const QString whole = pieces.join(QString());
    QCOMPARE(window.box->text(), whole);
    QCOMPARE(window.read(), withLineBreaks(whole, QStringLiteral("\n")));
    // An answer at a time, a block never holds much more than a cut.
    QVERIFY(longestBlock(*window.editor->document()) <= cutLength + 3);
}

// Builds one text twice, by append() and by a single setText(), and compares the rendered images
// at three scroll positions. Equal strings would not show a break drawn twice or a line wrapped
// elsewhere.
void TextBoxDisplayTest::appendedTextShowsAsTheWholeText()
{
    // The pieces split CR from LF and a surrogate pair, as appends may.
    const QStringList pieces = {
        triplets(150),          QStringLiteral("ab cd   ef\r"),       QStringLiteral("\n"),
        QStringLiteral("gh\r"), QStringLiteral("ij") + QChar(0xD83D), QString(QChar(0xDE00)),
        triplets(150)};
    BoxWindow appended;
    BoxWindow whole;
    QVERIFY(appended.showActive());
    QVERIFY(whole.showActive());
    for (const QString& piece : pieces) {
        appended.box->append(piece);
    }
    whole.box->setText(pieces.join(QString()));
    QCOMPARE(appended.box->text(), whole.box->text());
    QCOMPARE(appended.read(), withLineBreaks(whole.box->text(), QStringLiteral("\n")));

    QScrollBar* appendedBar = appended.editor->verticalScrollBar();
    QScrollBar* wholeBar = whole.editor->verticalScrollBar();
    // Waits until the layout has given the bar a range. With a maximum above 10, the start, the
    // middle and the end are different views, and equal maxima make one value mean the same place
    // in both boxes.
    QTRY_VERIFY(wholeBar->maximum() > 10);
    QTRY_COMPARE(appendedBar->maximum(), wholeBar->maximum());
    for (int value : {0, wholeBar->maximum() / 2, wholeBar->maximum()}) {
        appendedBar->setValue(value);
        wholeBar->setValue(value);
        QCOMPARE(appended.image(), whole.image());
    }
}

// Compares a record grown by 1200 appends of three characters with an editor holding the same 3600
// characters in one block. Equal images show that a cut neither starts a new line nor moves a
// wrap.
void TextBoxDisplayTest::answersWrapAsQtWrapsTheLine()
{
    // Answer by answer the record grows past several cuts; it shows as Qt
    // shows the same line in one block.
    BoxWindow record;
    BoxWindow reference;
    QVERIFY(record.showActive());
    QVERIFY(reference.showActive());
    const QString text = triplets(1200);
    for (int i = 0; i < 1200; ++i) {
        record.box->append(text.mid(3 * i, 3));
    }
    QCOMPARE(record.box->text(), text);
    QVERIFY(record.editor->document()->blockCount() > 3);
    // Set directly on the Qt editor, past the box, so that no cuts are made. The check of the
    // block count below confirms that the reference really is one block.
    reference.editor->setPlainText(text);
    QCOMPARE(reference.editor->document()->blockCount(), 1);

    QScrollBar* recordBar = record.editor->verticalScrollBar();
    QScrollBar* referenceBar = reference.editor->verticalScrollBar();
    // A maximum above 20 keeps the fixed values 7 and 12 within the bar's range; a value beyond it
    // would be clamped and show the end once more.
    QTRY_VERIFY(referenceBar->maximum() > 20);
    for (int value : {0, 7, 12, referenceBar->maximum() / 2, referenceBar->maximum()}) {
        recordBar->setValue(value);
        referenceBar->setValue(value);
        QCOMPARE(record.image(), reference.image());
    }
}

// append() must leave the caret and the scroll position alone, while setText() must put both back
// to the start.
void TextBoxDisplayTest::appendKeepsTheUsersPlace()
{
    BoxWindow window;
    QVERIFY(window.showActive());
    window.box->setText(triplets(400));
    QVERIFY(window.focusBox());
    window.placeCaret(100);
    QScrollBar* bar = window.editor->verticalScrollBar();
    // Scrolled after the caret is placed, so that whatever placing it does to the view cannot
    // disturb the value compared below.
    bar->setValue(3);

    window.box->append(QStringLiteral("xo×"));
    QCOMPARE(window.editor->textCursor().position(), 100);
    QCOMPARE(bar->value(), 3);

    // Set anew, even to the text it would grow to, a box starts at the top.
    window.box->setText(window.box->text() + QStringLiteral("oo○"));
    QCOMPARE(window.editor->textCursor().position(), 0);
    QCOMPARE(bar->value(), 0);
}

// The text set by the program wins over a keystroke not yet handed over: the "A" must vanish from
// the editor at once, and the event loop run afterwards must not bring it back into the text.
void TextBoxDisplayTest::programTextOverAKeystrokeShowsExactly()
{
    BoxWindow window;
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("oo○"));
    QVERIFY(window.focusBox());
    // The keystroke is still to be handed over when the program appends.
    QTest::keyClicks(window.editor, QStringLiteral("A"));
    window.box->append(QStringLiteral("xo×"));
    QCOMPARE(window.read(), QStringLiteral("oo○xo×"));
    QCoreApplication::processEvents();
    QCOMPARE(window.box->text(), QStringLiteral("oo○xo×"));
}

// In UTF-16 units the characters are 2, 2, 3 and 5 long. The last three consist of several code
// points, so keeping surrogate pairs together is not enough for them.
void TextBoxDisplayTest::cutsKeepCharactersWhole_data()
{
    QTest::addColumn<QString>("character");

    QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600");
    QTest::newRow("kana with a combining voiced mark") << QStringLiteral("か\u3099");
    QTest::newRow("ideograph with a variation selector") << QStringLiteral("葛\U000E0100");
    QTest::newRow("joined emoji") << QStringLiteral("\U0001F469\u200D\U0001F467");
}

// Slides each character across the cut. For the joined emoji, shift runs from 0, where it begins
// exactly at the cut length, to 5, where it ends there, and the values between put the cut length
// inside it.
void TextBoxDisplayTest::cutsKeepCharactersWhole()
{
    QFETCH(QString, character);
    // Every offset of the character against the cut length, set and appended.
    for (int shift = 0; shift < character.size() + 1; ++shift) {
        const QString text = QString(cutLength - shift, QLatin1Char('o')) + character.repeated(3) +
                             QString(50, QLatin1Char('o'));
        BoxWindow set;
        set.box->setText(text);
        BoxWindow appended;
        // Appending single UTF-16 units splits every longer character between calls, so a block
        // may have been filled before the rest of its last character arrives.
        for (const QChar c : text) {
            appended.box->append(QString(c));
        }
        for (const BoxWindow* window : {&set, &appended}) {
            QCOMPARE(window->read(), text);
            const QTextDocument* document = window->editor->document();
            QVERIFY(document->blockCount() > 1);
            for (QTextBlock block = document->begin().next(); block.isValid();
                 block = block.next()) {
                // A block after a cut must not begin with a low surrogate, the voiced mark, the
                // joiner or 0xDB40, the first half of the variation selector U+E0100 (0xDB40
                // 0xDD00). Nor may the block before it end with the joiner, which would part the
                // two emoji.
                const QChar starts = block.text().at(0);
                QVERIFY2(!starts.isLowSurrogate() && starts != QChar(0x3099) &&
                             starts != QChar(0xDB40) && starts != QChar(0x200D) &&
                             !block.previous().text().endsWith(QChar(0x200D)),
                         qPrintable(QStringLiteral("shift %1").arg(shift)));
            }
        }
    }
}

// Reads ranges through the accessible interface. Its offsets must be those of the text without
// cuts, although the editor's document has a block boundary at each cut.
void TextBoxDisplayTest::partOfTheTextReadsWithoutCuts()
{
    const QString line = triplets(1000);
    BoxWindow window;
    window.box->setText(line + QStringLiteral("\r\nend"));
    QVERIFY(window.editor->document()->blockCount() > 3);
    const int cut = firstBlockEnd(window.editor);
    QAccessibleTextInterface* reader = window.reader();
    // Ten characters around the cut must come back as ten characters of the line; a boundary
    // counted as a character would appear in the middle and push the last one out.
    QCOMPARE(reader->text(cut - 5, cut + 5), line.mid(cut - 5, 10));
    QCOMPARE(reader->text(cut, cut + 1), line.mid(cut, 1));
    const int end = reader->characterCount();
    // The line has 3000 characters, and the break and "end" add 4, giving 3004: CR LF counts as
    // one character here.
    QCOMPARE(end, line.size() + 4);
    QCOMPARE(reader->text(end - 5, end), line.right(1) + QStringLiteral("\nend"));
}

// The caret column is a position in the document, where the cut takes up one place, while position
// and removed count in the text, where it takes none. Both before and after therefore stand for
// text offset cut.
void TextBoxDisplayTest::editingAtACut_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");

    // The caret's two places at the cut: the end of the block before it and
    // the start of the block after it.
    const int cut = cutLength;
    const int before = cut;
    const int after = cut + 1;
    QTestEventList keys;
    keys.addKeyClick(Qt::Key_Backspace);
    // Backspace from the start of the second block must take the character before the cut, not
    // merely join the two blocks.
    QTest::newRow("backspace past the cut") << after << keys << cut - 1 << 1 << QString();
    QTest::newRow("backspace at the cut") << before << keys << cut - 1 << 1 << QString();

    keys.clear();
    keys.addKeyClick(Qt::Key_Delete);
    QTest::newRow("delete at the cut") << before << keys << cut << 1 << QString();
    QTest::newRow("delete past the cut") << after << keys << cut << 1 << QString();

    keys.clear();
    keys.addKeyClicks(QStringLiteral("Z"));
    QTest::newRow("typing past the cut") << after << keys << cut << 0 << QStringLiteral("Z");

    keys.clear();
    keys.addKeyClick(Qt::Key_Return);
    keys.addKeyClicks(QStringLiteral("Y"));
    // Return comes back from box->text() as CR LF, whichever side of the cut the caret was on.
    QTest::newRow("line break at the cut") << before << keys << cut << 0 << QStringLiteral("\r\nY");
    QTest::newRow("line break past the cut")
        << after << keys << cut << 0 << QStringLiteral("\r\nY");

    // Five steps over four characters and the cut.
    keys.clear();
    // From cut - 2 the steps reach cut - 1, cut, cut + 1, cut + 2 and cut + 3. The third only
    // crosses the cut, so the selection holds four characters, the number removed in the row
    // below.
    for (int i = 0; i < 5; ++i) {
        keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    }
    QTestEventList replacing = keys;
    replacing.addKeyClicks(QStringLiteral("Z"));
    QTest::newRow("selection over the cut replaced")
        << before - 2 << replacing << cut - 2 << 4 << QStringLiteral("Z");

    // Typed into what is left after the cut once all after it is gone.
    QTestEventList emptied;
    emptied.addKeyClick(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    emptied.addKeyClick(Qt::Key_Delete);
    emptied.addKeyClicks(QStringLiteral("a"));
    emptied.addKeyClick(Qt::Key_Return);
    emptied.addKeyClicks(QStringLiteral("b"));
    // The text is 600 triplets, 1800 characters, so 1800 - cut of them follow the cut and are
    // deleted before the typing starts.
    QTest::newRow("line break typed after the cut, all after it deleted")
        << after << emptied << cut << 3 * 600 - cut << QStringLiteral("a\r\nb");

    // Deletes the same selection and undoes it. The arrow keys then lead from the end of the
    // restored text back to the cut, where Backspace must take the character before it, so in the
    // end only that one is missing.
    QTestEventList undone = keys;
    undone.addKeyClick(Qt::Key_Delete);
    undone.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    undone.addKeyClick(Qt::Key_Right);
    undone.addKeyClick(Qt::Key_Left);
    undone.addKeyClick(Qt::Key_Left);
    undone.addKeyClick(Qt::Key_Left);
    undone.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("undo brings the cut back") << before - 2 << undone << cut - 1 << 1 << QString();
}

// Applies a row's keys at its caret and compares the box with the same edit made on a plain
// string, by replacing removed characters at position with inserted.
void TextBoxDisplayTest::editingAtACut()
{
    QFETCH(int, caret);
    QFETCH(QTestEventList, keys);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);

    const QString text = triplets(600);
    BoxWindow window;
    QVERIFY(window.showActive());
    window.box->setText(text);
    // The rows assume that the first cut lies exactly at cutLength; if it did not, their carets
    // would test ordinary places in the line.
    QCOMPARE(firstBlockEnd(window.editor), cutLength);
    QVERIFY(window.focusBox());
    window.placeCaret(caret);
    keys.simulate(window.editor);
    const QString edited = QString(text).replace(position, removed, inserted);
    QTRY_COMPARE(window.box->text(), edited);
    QCOMPARE(window.read(), withLineBreaks(edited, QStringLiteral("\n")));
}

// Pastes 9000 characters, a line break and a triplet before the text already there. The LF comes
// back as CR LF from box->text() and as LF from the copy.
void TextBoxDisplayTest::pastedLongLineIsCut()
{
    BoxWindow window;
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("oo○"));
    const QString pasted = triplets(3000) + QStringLiteral("\n") + triplets(1);
    QGuiApplication::clipboard()->setText(pasted);
    QVERIFY(window.focusBox());
    QTest::keyClick(window.editor, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(window.box->text(),
                 withLineBreaks(pasted, QStringLiteral("\r\n")) + QStringLiteral("oo○"));
    QVERIFY(longestBlock(*window.editor->document()) <= cutLength + 3);

    // What is copied again has no cuts.
    QTest::keyClick(window.editor, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.copied(), pasted + QStringLiteral("oo○"));
}

// The flashing box, and the counter beside it that repaints at once: each
// new text paints the editor, never the frame around it again, which the
// native style of Windows draws through the system's theme.
void TextBoxDisplayTest::newTextLeavesTheFrameUnpainted_data()
{
    QTest::addColumn<TextBox::Kind>("kind");
    QTest::addColumn<bool>("repaintNow");
    QTest::newRow("single line, steady frame, painted by the event loop")
        << TextBox::Kind::SingleLine << false;
    QTest::newRow("single line, steady frame, painted at once")
        << TextBox::Kind::SingleLine << true;
    QTest::newRow("multi-line, painted at once") << TextBox::Kind::MultiLine << true;
}

void TextBoxDisplayTest::newTextLeavesTheFrameUnpainted()
{
    QFETCH(TextBox::Kind, kind);
    QFETCH(bool, repaintNow);
    // Only the single-line box gets a steady frame, so the two kinds differ in which widget paints
    // the frame.
    TextBox::Style style{kind, Qt::AlignHCenter, false};
    style.steadyFrame = kind == TextBox::Kind::SingleLine;
    QWidget window;
    auto* box = new TextBox(style, &window);
    box->setGeometry(10, 10, 105, 106);
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* editor = box->editorWidget();
    auto* plain = qobject_cast<QPlainTextEdit*>(editor);
    // A QPlainTextEdit paints its text on the viewport and its frame on itself, so the two can be
    // counted apart. For a single-line box the cast gives null and the editor widget itself paints
    // the text.
    QWidget* painted = plain ? plain->viewport() : editor;
    // The frame: the box itself for a steady frame, the scroll area's own
    // widget for a multi-line box.
    QWidget* frame = plain ? editor : static_cast<QWidget*>(box);
    // Installed once the window is exposed, so that the paints of its first showing are left out.
    const PaintCount frames(frame);
    const PaintCount texts(painted);
    for (int i = 0; i < 6; ++i) {
        // The two texts alternate, so each call really changes what is shown; setting an equal
        // text might need no paint at all.
        box->setText(i % 2 ? QStringLiteral("○") : QStringLiteral("×"));
        if (repaintNow) {
            box->repaintNow();
        } else {
            QCoreApplication::processEvents();
        }
    }
    // Delivers paints still waiting, so that a late one of the frame is counted as well.
    QCoreApplication::processEvents();
    // The event loop may merge paints, so three for six texts are enough. Without this check a box
    // that painted nothing would also pass with no frame paints.
    QVERIFY(texts.count >= 3);
    QCOMPARE(frames.count, 0);
}

// Supplies main() with the application object that widgets need. The moc output has to be included
// below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TextBoxDisplayTest)
#include "tst_textboxdisplay.moc"
