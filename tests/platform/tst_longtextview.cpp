/*
 * Tests the box for long texts at two levels. The first tests drive LineWrapper alone with made-up
 * character widths, and compare its line starts after appends and edits with those of a wrapper
 * given the final text at once. The others put a TextBox with its LongTextView in a real window,
 * send it keys, mouse, wheel and input method events, and check the text, the caret, the scroll
 * bar and the painted pixels. There too the reference is often a fresh box given the final text.
 * Those tests need an active window, because they rely on keyboard focus.
 */
#include "platform/LineWrapper.h"
#include "platform/LongTextView.h"
#include "platform/TextBox.h"
#include "platform/UiFont.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using Positions = QList<qsizetype>;

namespace {

// Made-up widths so that the wrap points can be worked out by hand: most
// characters 10 wide, a few wider, tab stops every 40.
qreal madeUpAdvance(char32_t c)
{
    if (c == U'W') {
        return 30;
    }
    if (c == U'○') {
        return 20;
    }
    // A surrogate on its own, before its partner has arrived, is measured
    // wider than the pair.
    if (c >= 0xD800 && c <= 0xDFFF) {
        return 25;
    }
    // A whole pair is 5 wide, a lone half 25. Completing a pair at the end of the text therefore
    // makes its line shorter, and lines may have to be joined again.
    if (c > 0xFFFF) {
        return 5;
    }
    return 10;
}

constexpr qreal madeUpTab = 40;

// Copied to a QList so that QCOMPARE can check it directly against the Positions of a data row.
Positions starts(const LineWrapper& wrapper)
{
    return Positions(wrapper.lineStarts().begin(), wrapper.lineStarts().end());
}

// The end of a line leaves out its line break but includes spaces that hang past the edge. For
// "ab\r\ncd" the ends are 2 and 6.
Positions ends(const LineWrapper& wrapper)
{
    Positions result;
    for (qsizetype line = 0; line < wrapper.lineCount(); ++line) {
        result.append(wrapper.lineEnd(line));
    }
    return result;
}

// Repeatable text of 3 * count characters with neither spaces nor line breaks, so it wraps purely
// where a character overflows.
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

// The record box as the trial window builds it.
TextBox::Style recordBoxStyle()
{
    return {TextBox::Kind::LongText, Qt::AlignLeft, true};
}

// A window holding a record-sized box between two line edits that can take
// the focus from it.
struct Window
{
    // Every child has the widget as its parent and is deleted with it, so the raw pointers are
    // valid as long as the Window lives and must not be deleted.
    Window()
    {
        auto* layout = new QVBoxLayout(&widget);
        before = new QLineEdit(&widget);
        box = new TextBox(recordBoxStyle(), &widget);
        box->setFont(UiFont::japanese(12));
        box->setFixedSize(441, 81);
        after = new QLineEdit(&widget);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        // The cast gives null if the box uses another editor. The tests use the pointer unchecked,
        // so the style above has to be one that creates a LongTextView.
        view = qobject_cast<LongTextView*>(box->editorWidget());
    }

    // Widgets receive keyboard focus only in the active window, so the tests check this result
    // before they send keys. It is false if the window does not become active before the timeout.
    bool showActive()
    {
        widget.show();
        return QTest::qWaitForWindowActive(&widget);
    }

    QWidget widget;
    QLineEdit* before = nullptr;
    TextBox* box = nullptr;
    QLineEdit* after = nullptr;
    LongTextView* view = nullptr;
};

int darkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts pixels in the darker half of the grey scale. Antialiased edges count only in
            // part, so the tests compare with thresholds rather than exact numbers.
            if (qGray(image.pixel(x, y)) < 128) {
                ++count;
            }
        }
    }
    return count;
}

QImage viewportImage(LongTextView* view)
{
    // One fixed pixel format lets images of different windows be compared directly with QCOMPARE.
    return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

qreal lineHeightOf(const QWidget* widget)
{
    // Has to agree with the line height of the view, as the mouse tests work out from it which row
    // a click lands on.
    return std::ceil(QFontMetricsF(widget->font()).height());
}

} // namespace

// The first three pairs need no window. The rest each build their own Window, so focus, scroll
// position and undo steps do not carry over from one test to the next. The clipboard is shared,
// and editingKeys() sets it for each row.
class TestLongTextView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrapsWhereClassicEditBreaks_data();
    void wrapsWhereClassicEditBreaks();
    void appendingPiecewiseWrapsAsWhole_data();
    void appendingPiecewiseWrapsAsWhole();
    void editingInsideWrapsAsWhole_data();
    void editingInsideWrapsAsWhole();

    void textRoundTripsExactly_data();
    void textRoundTripsExactly();
    void appendedTextShowsAsWholeText();
    void paintsText();
    void scrollsAndRewraps();

    void typingEditsTextWithCrLf();
    void editingKeys_data();
    void editingKeys();
    void homeAndEndKeepToTheDisplayLine();
    void clickPutsCaretWhereClicked_data();
    void clickPutsCaretWhereClicked();
    void mouseSelects();
    void inputMethodComposesAndCommits();
    void programTextWhileTypingKeepsTheCaret();
    void editingALongTextShowsAsWholeText();
    void tabMovesThroughTheBox();
};

void TestLongTextView::wrapsWhereClassicEditBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<Positions>("starts");
    QTest::addColumn<Positions>("ends");

    QTest::newRow("empty text is one empty line")
        << QString() << 50.0 << Positions{0} << Positions{0};
    QTest::newRow("short text fits")
        << QStringLiteral("abc") << 50.0 << Positions{0} << Positions{3};
    QTest::newRow("text exactly as wide as the line fits")
        << QStringLiteral("abcde") << 50.0 << Positions{0} << Positions{5};
    QTest::newRow("overflowing character starts the next line")
        << QStringLiteral("abcdef") << 50.0 << Positions{0, 5} << Positions{5, 6};
    QTest::newRow("run without spaces breaks at every overflow")
        << QStringLiteral("abcdefghijkl") << 50.0 << Positions{0, 5, 10} << Positions{5, 10, 12};
    // The widths are 10, 10, 20, so the first triplet takes 40 and the next x would make 50, more
    // than 45. The second line takes xo×x, 40 wide, and breaks inside a triplet.
    QTest::newRow("triplets break at the overflowing character")
        << QStringLiteral("oo○xo×xx○") << 45.0 << Positions{0, 3, 7} << Positions{3, 7, 9};
    QTest::newRow("breaks after the last space that fits")
        << QStringLiteral("ab cd ef") << 50.0 << Positions{0, 6} << Positions{6, 8};
    // abcde fills the 50 and the three spaces run past the edge without starting a line. The f at
    // 8 is the first character that does.
    QTest::newRow("spaces hang past the edge")
        << QStringLiteral("abcde   fg") << 50.0 << Positions{0, 8} << Positions{8, 10};
    // The e at 5 overflows, so the line breaks back at 2, after the space. The word then fills the
    // next line with bcdef and breaks at 7, having no space of its own.
    QTest::newRow("word longer than a line breaks inside after its space")
        << QStringLiteral("a bcdefgh") << 50.0 << Positions{0, 2, 7} << Positions{2, 7, 9};
    QTest::newRow("leading spaces stay on their own line")
        << QStringLiteral("   abcdefg") << 50.0 << Positions{0, 3, 8} << Positions{3, 8, 10};
    QTest::newRow("character wider than the line sits alone")
        << QStringLiteral("WaW") << 25.0 << Positions{0, 1, 2} << Positions{1, 2, 3};
    // A line takes at least one character even if it does not fit. Otherwise wrapping would make
    // no progress.
    QTest::newRow("narrower than any character, one per line")
        << QStringLiteral("abc") << 5.0 << Positions{0, 1, 2} << Positions{1, 2, 3};
    QTest::newRow("CR LF is one break")
        << QStringLiteral("ab\r\ncd") << 50.0 << Positions{0, 4} << Positions{2, 6};
    QTest::newRow("lone LF breaks")
        << QStringLiteral("ab\ncd") << 50.0 << Positions{0, 3} << Positions{2, 5};
    QTest::newRow("lone CR breaks")
        << QStringLiteral("ab\rcd") << 50.0 << Positions{0, 3} << Positions{2, 5};
    QTest::newRow("LF CR is two breaks")
        << QStringLiteral("ab\n\rcd") << 50.0 << Positions{0, 3, 4} << Positions{2, 3, 6};
    // The first CR stands alone and the second belongs to the LF, so there is an empty line
    // starting and ending at 3.
    QTest::newRow("CR CR LF is two breaks")
        << QStringLiteral("ab\r\r\ncd") << 50.0 << Positions{0, 3, 5} << Positions{2, 3, 7};
    QTest::newRow("trailing CR LF leaves an empty last line")
        << QStringLiteral("ab\r\n") << 50.0 << Positions{0, 4} << Positions{2, 4};
    QTest::newRow("only line breaks")
        << QStringLiteral("\r\n\r\n") << 50.0 << Positions{0, 2, 4} << Positions{0, 2, 4};
    QTest::newRow("a line break starts the width afresh")
        << QStringLiteral("abcd\r\nefghi") << 50.0 << Positions{0, 6} << Positions{4, 11};
    QTest::newRow("wrap, then a line break")
        << QStringLiteral("abcdefg\r\nh") << 50.0 << Positions{0, 5, 9} << Positions{5, 7, 10};
    // The pair measured as one character gives 10 + 10 + 5 + 10 = 35 and all fits in 40. Measured
    // as two halves, it would overflow at the first.
    QTest::newRow("surrogate pair is never split")
        << QStringLiteral("ab\U0001F600c") << 40.0 << Positions{0} << Positions{5};
    // The tab runs from 10 to the stop at 40, b reaches 50 and c overflows. The line breaks after
    // the tab, so b moves down along with c.
    QTest::newRow("tab goes to the next stop and is a break opportunity")
        << QStringLiteral("a\tbc") << 50.0 << Positions{0, 2} << Positions{2, 4};
}

void TestLongTextView::wrapsWhereClassicEditBreaks()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(Positions, starts);
    QFETCH(Positions, ends);

    LineWrapper wrapper(madeUpAdvance, width, madeUpTab);
    wrapper.setText(text);

    // The fetched variables starts and ends hide the helper functions of the same names, hence the
    // leading colons.
    QCOMPARE(::starts(wrapper), starts);
    QCOMPARE(::ends(wrapper), ends);
    for (qsizetype line = 0; line < wrapper.lineCount(); ++line) {
        // A position where one line ends and the next starts belongs to the lower line.
        QCOMPARE(wrapper.lineAt(wrapper.lineStart(line)), line);
    }
}

void TestLongTextView::appendingPiecewiseWrapsAsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");

    QTest::newRow("triplets") << triplets(60) << 50.0;
    QTest::newRow("words and hanging spaces")
        << QStringLiteral("ab cde  fghij k lmnopqrstu v   wxyzabcdefghij  kl m") << 50.0;
    // Appended one character at a time, a CR first ends a line by itself. When its LF arrives, the
    // two must become one break, and the line start moves behind the pair.
    QTest::newRow("line breaks split between appends")
        << QStringLiteral("ab\r\ncd\r\r\n\n\refghijkl\r\n\r\nm\r") << 50.0;
    // A lone high surrogate at the end is wider than the pair it becomes,
    // which changes where the lines before it end: " " / "bb" / high
    // surrogate, then all on one line.
    QTest::newRow("surrogate pair completed by an append, two lines pulled back")
        << QStringLiteral(" bb\U0001F600") << 40.0;
    QTest::newRow("surrogate pairs split between appends")
        << QStringLiteral("abc\U0001F600\U0001F600d\U0001F600e\U0001F600\U0001F600\U0001F600f")
        << 30.0;
    QTest::newRow("tabs") << QStringLiteral("a\tb\t\tcdefgh\tij\tklmno\t") << 50.0;
    QTest::newRow("wide characters") << QStringLiteral("WaWWabWcWWW○W○○a") << 35.0;
}

void TestLongTextView::appendingPiecewiseWrapsAsWhole()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);

    // One character at a time, so that every split point is an append once.
    LineWrapper piecewise(madeUpAdvance, width, madeUpTab);
    for (qsizetype length = 1; length <= text.size(); ++length) {
        const QString prefix = text.left(length);
        // extendText() takes the whole text so far, not just the new piece. The prefix has to
        // begin with what the wrapper already holds.
        piecewise.extendText(prefix);
        LineWrapper whole(madeUpAdvance, width, madeUpTab);
        whole.setText(prefix);
        // Compared after every character, so a failure shows at the append that caused it and not
        // only at the end.
        QCOMPARE(starts(piecewise), starts(whole));
    }
    // And in uneven pieces.
    LineWrapper chunked(madeUpAdvance, width, madeUpTab);
    for (qsizetype length = 0; length < text.size();) {
        // The lengths run 1, 3, 7, 11, 15, up to the size of the text. Each step adds at least one
        // character, so the loop ends.
        length = std::min(text.size(), length + 1 + length % 4);
        chunked.extendText(text.left(length));
    }
    LineWrapper whole(madeUpAdvance, width, madeUpTab);
    whole.setText(text);
    QCOMPARE(starts(chunked), starts(whole));
}

void TestLongTextView::editingInsideWrapsAsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("removed");
    QTest::addColumn<QString>("inserted");

    const QString record = triplets(60);
    QTest::newRow("triplet typed into the middle")
        << record << 50.0 << qsizetype(90) << qsizetype(0) << QStringLiteral("ox×");
    // A line of width 50 holds at most five of these characters, so removing 23 takes out whole
    // lines and joins what is left of the first and the last.
    QTest::newRow("characters deleted across lines")
        << record << 50.0 << qsizetype(40) << qsizetype(23) << QString();
    QTest::newRow("typed at the very start")
        << record << 50.0 << qsizetype(0) << qsizetype(0) << QStringLiteral("W");
    QTest::newRow("line break typed into a long line")
        << record << 50.0 << qsizetype(77) << qsizetype(0) << QStringLiteral("\r\n");
    QTest::newRow("line break deleted, joining two lines")
        << QStringLiteral("abc\r\ndefgh ij\r\nklm") << 50.0 << qsizetype(3) << qsizetype(2)
        << QString();
    // Before the edit the lines start at 0, 5, 10 and 15. The space at 8 turns the second line
    // into "efg " and h moves down, so the starts become 0, 5, 9 and 14. A line start behind the
    // edit thus moves to an earlier place even though the text grew.
    QTest::newRow("space typed gives the line before a place to break")
        << QStringLiteral("abcd efghijklmnop") << 50.0 << qsizetype(8) << qsizetype(0)
        << QStringLiteral(" ");
    // "a " / "bbb" / "W": the W ended the first line and then the second;
    // without it all fits on one.
    QTest::newRow("deleting a line's first character pulls back two lines")
        << QStringLiteral("a bbbW") << 50.0 << qsizetype(5) << qsizetype(1) << QString();
    QTest::newRow("everything replaced")
        << record << 50.0 << qsizetype(0) << qsizetype(record.size()) << QStringLiteral("xx○");
    // An edit at the very end has nothing behind it to keep, and must wrap just as an append does.
    QTest::newRow("typed at the end")
        << record << 50.0 << qsizetype(record.size()) << qsizetype(0) << QStringLiteral("oo○");
}

void TestLongTextView::editingInsideWrapsAsWhole()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, removed);
    QFETCH(QString, inserted);

    LineWrapper edited(madeUpAdvance, width, madeUpTab);
    edited.setText(text);
    edited.replaceText(position, removed, inserted);

    const QString expected = QString(text).replace(position, removed, inserted);
    // The text is checked as well as the lines, because right line starts alone would not show
    // wrong characters.
    QCOMPARE(edited.text(), expected);
    LineWrapper whole(madeUpAdvance, width, madeUpTab);
    whole.setText(expected);
    QCOMPARE(starts(edited), starts(whole));
}

void TestLongTextView::textRoundTripsExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF") << QStringLiteral("oo○\r\nxo×\r\n");
    QTest::newRow("lone CR") << QStringLiteral("oo○\rxo×");
    QTest::newRow("lone LF") << QStringLiteral("oo○\nxo×");
    QTest::newRow("LF CR and CR CR LF") << QStringLiteral("a\n\rb\r\r\nc");
    QTest::newRow("trailing lone CR") << QStringLiteral("abc\r");
    QTest::newRow("leading line breaks") << QStringLiteral("\r\n\rabc");
    // The NUL is an ordinary character here and must not cut the text short.
    QTest::newRow("tabs, spaces and control characters")
        << QStringLiteral("a\tb  c\x01\x7f") + QChar(0) + QStringLiteral("d");
    // The lone high surrogate is followed by y, so it has no partner and must come back as it is,
    // not as a replacement character.
    QTest::newRow("surrogate pairs and a lone surrogate")
        << QStringLiteral("\U0001F600x") + QChar(0xD800) + QStringLiteral("y");
    QTest::newRow("10^4 triplets on one line") << triplets(10000);
    QTest::newRow("one line of a million characters") << QString(1000000, QLatin1Char('o'));
}

void TestLongTextView::textRoundTripsExactly()
{
    QFETCH(QString, text);

    Window window;
    window.box->setText(text);
    QCOMPARE(window.view->text(), text); // before it is ever shown
    QVERIFY(window.showActive());
    QCOMPARE(window.box->text(), text);
    QCOMPARE(window.view->text(), text);

    // Visiting, scrolling and selecting without typing change nothing, lone
    // CRs included.
    window.box->setFocus();
    QTRY_VERIFY(window.view->hasFocus());
    QTest::keyClick(window.view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window.view, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    // Selected from the end back to the start. The selection must return the text with its own
    // line breaks, not with converted ones.
    QCOMPARE(window.view->selectedText(), text);
    window.after->setFocus();
    QTRY_VERIFY(!window.view->hasFocus());
    QCOMPARE(window.view->text(), text);

    window.box->setFixedSize(200, 120);
    // The new size reaches the view through the layout, so the width is polled. Rewrapping to it
    // and to the larger font must leave the text alone.
    QTRY_COMPARE(window.view->width(), 200);
    window.box->setFont(UiFont::japanese(20));
    QCOMPARE(window.view->text(), text);
    QCOMPARE(window.box->text(), text);
}

void TestLongTextView::appendedTextShowsAsWholeText()
{
    // The pieces split CR from LF and a surrogate pair, as appends may.
    const QStringList pieces = {
        triplets(150),          QStringLiteral("ab cd   ef\r"),       QStringLiteral("\n"),
        QStringLiteral("gh\r"), QStringLiteral("ij") + QChar(0xD83D), QString(QChar(0xDE00)),
        triplets(150)};
    Window appended;
    Window whole;
    QVERIFY(appended.showActive());
    QVERIFY(whole.showActive());
    for (const QString& piece : pieces) {
        // The box is handed the whole text each time. Since it starts with what the box already
        // holds, this counts as an append.
        appended.box->setText(appended.box->text() + piece);
    }
    whole.box->setText(pieces.join(QString()));
    QCOMPARE(appended.box->text(), whole.box->text());

    QScrollBar* appendedBar = appended.view->verticalScrollBar();
    QScrollBar* wholeBar = whole.view->verticalScrollBar();
    // Makes sure that the top, middle and end compared below are really different places.
    QVERIFY(wholeBar->maximum() > 10);
    QCOMPARE(appendedBar->maximum(), wholeBar->maximum());
    for (int value : {0, wholeBar->maximum() / 2, wholeBar->maximum()}) {
        appendedBar->setValue(value);
        wholeBar->setValue(value);
        QCOMPARE(viewportImage(appended.view), viewportImage(whole.view));
    }
}

void TestLongTextView::paintsText()
{
    Window window;
    QVERIFY(window.showActive());
    // An empty box has no dark pixels at all, so the ones counted later come from the text.
    QCOMPARE(darkPixels(viewportImage(window.view)), 0);

    window.box->setText(triplets(300));
    window.box->repaintNow();
    const QImage top = viewportImage(window.view);
    QVERIFY2(darkPixels(top) > 1000, "the visible lines are painted");

    QScrollBar* bar = window.view->verticalScrollBar();
    bar->setValue(bar->maximum());
    const QImage end = viewportImage(window.view);
    QVERIFY(darkPixels(end) > 500);
    QVERIFY(end != top);

    // Three million circles without a break or a space, shown from the middle: the view has to
    // find and paint the few visible lines far inside a single paragraph.
    window.box->setText(QString(3000000, QChar(0x25CB)));
    bar->setValue(bar->maximum() / 2);
    QVERIFY2(darkPixels(viewportImage(window.view)) > 1000, "a text of megabytes is painted");
}

void TestLongTextView::scrollsAndRewraps()
{
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(triplets(300));
    QScrollBar* bar = window.view->verticalScrollBar();
    QVERIFY(bar->isVisible());
    const int maximum = bar->maximum();
    QVERIFY(maximum > 10);
    QCOMPARE(bar->value(), 0);

    // An angle delta of -120 is one notch of a common mouse wheel towards the user, which scrolls
    // down.
    QWheelEvent wheel(QPointF(20, 20), window.view->viewport()->mapToGlobal(QPointF(20, 20)),
                      QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(window.view->viewport(), &wheel);
    QVERIFY(bar->value() > 0);

    // An append keeps the place the user scrolled to; a new text starts at
    // the top.
    const int scrolled = bar->value();
    // The old text plus a triplet, so the box must treat it as an append and leave the scroll bar
    // alone.
    window.box->setText(window.box->text() + QStringLiteral("xo×"));
    QCOMPARE(bar->value(), scrolled);

    window.box->setFixedWidth(300);
    // Narrower lines hold fewer characters, so there are more of them to scroll through. Going
    // back to 441 must give exactly the old range.
    QTRY_VERIFY(bar->maximum() > maximum);
    window.box->setFixedWidth(441);
    QTRY_COMPARE(bar->maximum(), maximum);

    window.box->setFont(UiFont::japanese(24));
    // Twice the font size puts about half as many characters on a line and also fewer lines in the
    // box. Both enlarge the range, so it more than doubles.
    QTRY_VERIFY(bar->maximum() > 2 * maximum);
    window.box->setFont(UiFont::japanese(12));
    QTRY_COMPARE(bar->maximum(), maximum);

    // After all that the box shows what a fresh one does.
    Window fresh;
    QVERIFY(fresh.showActive());
    fresh.box->setText(window.box->text());
    // The fresh box is at its top, so this one has to go there before the images can match.
    bar->setValue(0);
    QCOMPARE(viewportImage(window.view), viewportImage(fresh.view));

    // This does not begin with the text held so far, so it replaces it: the view returns to the
    // top and a single short line leaves nothing to scroll.
    window.box->setText(QStringLiteral("oo○"));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->maximum(), 0);
}

void TestLongTextView::typingEditsTextWithCrLf()
{
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("ab\rcd"));
    QSignalSpy edited(window.view, &LongTextView::edited);
    QSignalSpy changed(window.box, &TextBox::changed);

    window.box->setFocus();
    QTRY_VERIFY(window.view->hasFocus());
    QVERIFY(window.box->hasFocus());
    QTest::keyClick(window.view, Qt::Key_End);
    // Moving the caret is not an edit. The lone CR is still in the text at this point and is
    // converted by the first typed character.
    QCOMPARE(edited.count(), 0);
    QTest::keyClicks(window.view, QStringLiteral("X"));
    QTest::keyClick(window.view, Qt::Key_Return);
    QTest::keyClicks(window.view, QStringLiteral("Y"));

    // A typed edit turns every line break into CR LF.
    const QString typed = QStringLiteral("abX\r\nY\r\ncd");
    // One signal for each of X, Return and Y. Return counts once although it inserts two
    // characters.
    QCOMPARE(edited.count(), 3);
    QCOMPARE(window.view->text(), typed);
    // Polled, so the box may take over the typed text slightly later than the view has it.
    QTRY_COMPARE(window.box->text(), typed);
    QCOMPARE(changed.count(), 3);

    // The focus leaves before the images are compared, since the fresh box does not have it in its
    // view either.
    window.after->setFocus();
    QTRY_VERIFY(!window.view->hasFocus());
    QCOMPARE(window.box->text(), typed);
    Window fresh;
    QVERIFY(fresh.showActive());
    fresh.box->setText(typed);
    QCOMPARE(viewportImage(window.view), viewportImage(fresh.view));
}

void TestLongTextView::editingKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("edited");

    // The caret starts at the beginning of the text.
    QTestEventList keys;
    // Each row keeps its own copy of the events, so the same list can be cleared and filled again
    // for the next one.
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace deletes the character before the caret")
        << QStringLiteral("abc\r\ndef") << QString() << keys << QStringLiteral("ab\r\ndef");

    keys.clear();
    // Down goes from 0 to the start of the second line at 5. Backspace there has to remove both
    // characters of the break, as a CR left behind would still be a line break.
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace deletes CR LF as one")
        << QStringLiteral("abc\r\ndef") << QString() << keys << QStringLiteral("abcdef");

    keys.clear();
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Delete);
    QTest::newRow("delete takes a surrogate pair whole")
        << QStringLiteral("a\U0001F600b") << QString() << keys << QStringLiteral("ab");

    keys.clear();
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    keys.addKeyClicks(QStringLiteral("Z"));
    QTest::newRow("typing replaces the selection")
        << QStringLiteral("oo○xo×") << QString() << keys << QStringLiteral("oo○xZ");

    keys.clear();
    keys.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_Delete);
    QTest::newRow("select all and delete empty the box")
        << triplets(500) << QString() << keys << QString();

    keys.clear();
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Right);
    // The caret is at column 4, and the line "ab" can only take it to its end. The second Down has
    // to return to column 4, so the view must remember the wanted column and not start from where
    // the caret stopped.
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClicks(QStringLiteral("X"));
    QTest::newRow("up and down keep the column across a short line")
        << QStringLiteral("abcdef\r\nab\r\nabcdef") << QString() << keys
        << QStringLiteral("abcdef\r\nab\r\nabcdXef");

    keys.clear();
    keys.addKeyClick(Qt::Key_Right, Qt::ControlModifier);
    keys.addKeyClicks(QStringLiteral("X"));
    QTest::newRow("control right moves to the next word")
        << QStringLiteral("ab  cd") << QString() << keys << QStringLiteral("ab  Xcd");

    keys.clear();
    keys.addKeyClicks(QStringLiteral("abc"));
    keys.addKeyClick(Qt::Key_Return);
    keys.addKeyClicks(QStringLiteral("d"));
    // The keys first give "abc", a break and "d" in front of the old break. Two undos leave "abc",
    // so what was typed before Return is a step of its own.
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    QTest::newRow("undo takes back the line break, then the typing")
        << QStringLiteral("\r\nend") << QString() << keys << QStringLiteral("abc\r\nend");

    keys.clear();
    keys.addKeyClicks(QStringLiteral("ab"));
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("redo puts it back")
        << QStringLiteral("x") << QString() << keys << QStringLiteral("abx");

    keys.clear();
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    // The pasted text contains each kind of break and ends in one. The lone CR that was already
    // behind the a is converted too, which gives the empty line before b.
    QTest::newRow("paste turns every line break into CR LF")
        << QStringLiteral("a\rb") << QStringLiteral("1\n2\r3\r\n") << keys
        << QStringLiteral("a1\r\n2\r\n3\r\n\r\nb");

    keys.clear();
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    // The cut leaves "○xo×", so the end is now two characters nearer, and the paste lands behind
    // the last mark.
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("cut and paste move text")
        << QStringLiteral("oo○xo×") << QString() << keys << QStringLiteral("○xo×oo");
}

void TestLongTextView::editingKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, edited);

    Window window;
    QVERIFY(window.showActive());
    // Set for every row, an empty string included, so that no row can paste what an earlier one or
    // another program left there.
    QGuiApplication::clipboard()->setText(clipboard);
    window.box->setText(text);
    window.box->setFocus();
    QTRY_VERIFY(window.view->hasFocus());
    keys.simulate(window.view);

    QCOMPARE(window.view->text(), edited);
    QTRY_COMPARE(window.box->text(), edited);
}

void TestLongTextView::homeAndEndKeepToTheDisplayLine()
{
    // 300 'o's wrap after some tens of characters.
    const QString text(300, QLatin1Char('o'));
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(text);
    window.box->setFocus();
    QTRY_VERIFY(window.view->hasFocus());

    QTest::keyClick(window.view, Qt::Key_Down);
    // Down from 0 lands on the start of the second line, so this is also the number of characters
    // in a line.
    const qsizetype secondLine = window.view->cursorPosition();
    QVERIFY(secondLine > 20);
    QVERIFY(secondLine < 100);
    QTest::keyClick(window.view, Qt::Key_End);
    const qsizetype thirdLine = window.view->cursorPosition();
    // All characters are equally wide and each full line holds the same number, so the second line
    // ends at twice the first count. That position is also the start of the third line.
    QCOMPARE(thirdLine, 2 * secondLine);
    // The caret stays at the end of the upper line: Home goes to its start.
    QTest::keyClick(window.view, Qt::Key_Home);
    QCOMPARE(window.view->cursorPosition(), secondLine);
    QTest::keyClick(window.view, Qt::Key_End);
    QTest::keyClicks(window.view, QStringLiteral("|"));
    // Typing goes in at the shared position, whichever of the two lines shows the caret.
    QCOMPARE(window.view->text().indexOf(QLatin1Char('|')), thirdLine);
}

void TestLongTextView::clickPutsCaretWhereClicked_data()
{
    QTest::addColumn<bool>("scrolledToEnd");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("atLineEnd");

    QTest::newRow("top row") << false << 0 << false;
    QTest::newRow("third row") << false << 2 << false;
    QTest::newRow("end of second row") << false << 1 << true;
    QTest::newRow("top row when scrolled to the end") << true << 0 << false;
    QTest::newRow("second row when scrolled to the end, at its end") << true << 1 << true;
}

void TestLongTextView::clickPutsCaretWhereClicked()
{
    QFETCH(bool, scrolledToEnd);
    QFETCH(int, row);
    QFETCH(bool, atLineEnd);

    QStringList lines;
    for (int i = 0; i < 30; ++i) {
        lines.append(QStringLiteral("line%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(lines.join(QStringLiteral("\r\n")));
    QScrollBar* bar = window.view->verticalScrollBar();
    if (scrolledToEnd) {
        bar->setValue(bar->maximum());
    }
    // The scroll bar counts display lines. The lines here are too short to wrap, so its value plus
    // the row is also the index into the list.
    const int line = bar->value() + row;

    const qreal height = lineHeightOf(window.view);
    // Two pixels from the left is before the middle of the first letter, and ten from the right
    // edge is well past a text of six characters. The y is the middle of the row, so rounding
    // cannot put the click in a neighbouring one.
    const QPoint click(atLineEnd ? window.view->viewport()->width() - 10 : 2,
                       qRound(row * height + height / 2));
    QTest::mouseClick(window.view->viewport(), Qt::LeftButton, {}, click);
    QTRY_VERIFY(window.view->hasFocus());
    // The click itself must not scroll, or the caret would end up on another line than the one
    // under the mouse.
    QCOMPARE(bar->value(), scrolledToEnd ? bar->maximum() : 0);
    QTest::keyClicks(window.view, QStringLiteral("#"));

    // The list is edited in the same way as the box, so the comparison covers all 30 lines and
    // also shows that no other one changed.
    lines[line].insert(atLineEnd ? lines[line].size() : 0, QLatin1Char('#'));
    QCOMPARE(window.view->text(), lines.join(QStringLiteral("\r\n")));
}

void TestLongTextView::mouseSelects()
{
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("line00 word\r\nline01\r\nline02"));
    const qreal height = lineHeightOf(window.view);
    QWidget* viewport = window.view->viewport();

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(5, qRound(height / 2)));
    // A double click takes the word without the space behind it.
    QTRY_COMPARE(window.view->selectedText(), QStringLiteral("line00"));

    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(2, qRound(height / 2)));
    // The drag ends to the right of the short second line, which puts the end of the selection
    // behind its last character but before its break.
    QTest::mouseMove(viewport, QPoint(viewport->width() - 10, qRound(height * 1.5)));
    QTest::mouseRelease(viewport, Qt::LeftButton, {},
                        QPoint(viewport->width() - 10, qRound(height * 1.5)));
    QCOMPARE(window.view->selectedText(), QStringLiteral("line00 word\r\nline01"));

    // A click with Shift moves the end of the selection and keeps its start. The new end is the
    // start of the third line, so the break after line01 is now included.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, QPoint(2, qRound(height * 2.5)));
    QCOMPARE(window.view->selectedText(), QStringLiteral("line00 word\r\nline01\r\n"));
    QCOMPARE(window.view->text(), QStringLiteral("line00 word\r\nline01\r\nline02"));
}

void TestLongTextView::inputMethodComposesAndCommits()
{
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("oo○"));
    window.box->setFocus();
    QTRY_VERIFY(window.view->hasFocus());
    QVERIFY(window.view->inputMethodQuery(Qt::ImEnabled).toBool());
    QSignalSpy edited(window.view, &LongTextView::edited);
    const QImage before = viewportImage(window.view);

    // A preedit string without a commit is painted at the caret but does not belong to the text,
    // so there is no signal either.
    QInputMethodEvent composing(QStringLiteral("かん"), {});
    QCoreApplication::sendEvent(window.view, &composing);
    QCOMPARE(window.view->text(), QStringLiteral("oo○"));
    QCOMPARE(edited.count(), 0);
    QVERIFY(viewportImage(window.view) != before);

    QInputMethodEvent committed;
    // The committed text takes the place of the composition at the caret, which is still at the
    // start, and counts as a single edit.
    committed.setCommitString(QStringLiteral("漢"));
    QCoreApplication::sendEvent(window.view, &committed);
    QCOMPARE(window.view->text(), QStringLiteral("漢oo○"));
    QCOMPARE(edited.count(), 1);
    QTRY_COMPARE(window.box->text(), QStringLiteral("漢oo○"));

    // A commit that replaces the character before the caret.
    QInputMethodEvent replacing;
    // The offset of -1 is relative to the caret, which stands behind the 漢 just committed. One
    // character from there is removed and the new one goes in its place.
    replacing.setCommitString(QStringLiteral("字"), -1, 1);
    QCoreApplication::sendEvent(window.view, &replacing);
    QCOMPARE(window.view->text(), QStringLiteral("字oo○"));
}

void TestLongTextView::programTextWhileTypingKeepsTheCaret()
{
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("oo○"));
    window.box->setFocus();
    QTRY_VERIFY(window.view->hasFocus());
    QTest::keyClicks(window.view, QStringLiteral("A"));
    QTRY_COMPARE(window.box->text(), QStringLiteral("Aoo○"));

    // An append leaves the caret where the user left it.
    window.box->setText(window.box->text() + QStringLiteral("xo×"));
    QCOMPARE(window.view->text(), QStringLiteral("Aoo○xo×"));
    // The caret is still behind the A, at 1. Had the append moved it, the B would land at the end.
    QTest::keyClicks(window.view, QStringLiteral("B"));
    QTRY_COMPARE(window.box->text(), QStringLiteral("ABoo○xo×"));

    // A new text is held exactly, lone CR included, until the next edit; an
    // append that turns its CR into CR LF keeps the caret off the pair.
    window.box->setText(QStringLiteral("q\rr\r"));
    QCOMPARE(window.view->text(), QStringLiteral("q\rr\r"));
    QTest::keyClick(window.view, Qt::Key_End, Qt::ControlModifier);
    window.box->setText(window.box->text() + QStringLiteral("\ns"));
    QCOMPARE(window.view->text(), QStringLiteral("q\rr\r\ns"));
    // Before the append the caret was at the end, at 4. The LF arrives at exactly that position,
    // so staying there would leave the caret between CR and LF, and it has to move on to 5.
    QCOMPARE(window.view->cursorPosition(), 5);
    QTest::keyClicks(window.view, QStringLiteral("Z"));
    QCOMPARE(window.view->text(), QStringLiteral("q\r\nr\r\nZs"));
}

void TestLongTextView::editingALongTextShowsAsWholeText()
{
    QString text = triplets(100000);
    // Divides the record into two paragraphs of 150000 characters. The edits below happen in the
    // first, about a third of the way down, with many wrapped lines and the break behind them.
    text.insert(150000, QStringLiteral("\r\n"));
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(text);
    QScrollBar* bar = window.view->verticalScrollBar();
    bar->setValue(bar->maximum() / 3);
    window.box->setFocus();
    QTRY_VERIFY(window.view->hasFocus());

    const qreal height = lineHeightOf(window.view);
    QTest::mouseClick(window.view->viewport(), Qt::LeftButton, {},
                      QPoint(60, qRound(height * 1.5)));
    QTest::keyClicks(window.view, QStringLiteral("ab cd  "));
    QTest::keyClick(window.view, Qt::Key_Backspace);
    QTest::keyClick(window.view, Qt::Key_Return);
    QTest::keyClick(window.view, Qt::Key_Delete);
    const QString edited = window.view->text();
    // The seven typed characters less the backspaced one make six, Return adds two and Delete
    // takes one from the record.
    QCOMPARE(edited.size(), text.size() + 6 + 2 - 1);
    QTRY_COMPARE(window.box->text(), edited);

    window.after->setFocus();
    QTRY_VERIFY(!window.view->hasFocus());
    Window fresh;
    QVERIFY(fresh.showActive());
    fresh.box->setText(edited);
    QScrollBar* freshBar = fresh.view->verticalScrollBar();
    // Equal ranges mean that both have the same number of display lines, so the edit left no
    // surplus or missing line further down.
    QCOMPARE(freshBar->maximum(), bar->maximum());
    // Checks the place of the edit, one line below it, and the far end, where an error in shifting
    // the later line starts would show.
    for (int value : {bar->value(), bar->value() + 1, bar->maximum()}) {
        bar->setValue(value);
        freshBar->setValue(value);
        QCOMPARE(viewportImage(window.view), viewportImage(fresh.view));
    }
}

void TestLongTextView::tabMovesThroughTheBox()
{
    Window window;
    QVERIFY(window.showActive());
    window.before->setFocus();
    QTRY_VERIFY(window.before->hasFocus());

    QTest::keyClick(window.before, Qt::Key_Tab);
    QTRY_VERIFY(window.view->hasFocus());
    // Tab leaves the box and is not typed into it. The empty text checked at the end shows that no
    // tab character went in on the way.
    QTest::keyClick(window.view, Qt::Key_Tab);
    QTRY_VERIFY(window.after->hasFocus());
    QTest::keyClick(window.after, Qt::Key_Backtab);
    QTRY_VERIFY(window.view->hasFocus());
    QTest::keyClick(window.view, Qt::Key_Backtab);
    QTRY_VERIFY(window.before->hasFocus());
    QCOMPARE(window.view->text(), QString());
}

// Widgets need an application object with an event loop behind the polling checks, and QTEST_MAIN
// provides it.
QTEST_MAIN(TestLongTextView)
#include "tst_longtextview.moc"
