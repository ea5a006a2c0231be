// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "CutEditorAccessible.h"
#include "TextBox.h"
#include "TextBoxTesting.h"
#include "TextSamples.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

using TextSamples::triplets;

namespace {

// The tests vary the kind alone; the other two values stay the same for every box made here.
TextBox::Style styleOf(TextBox::Kind kind)
{
    return {kind, Qt::AlignLeft, false};
}

} // namespace

// What the windows' rules need of a box: when it notifies, what it holds,
// and what the user's keys and input method and a screen reader do with it.
class TextBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the programs do at their start.
    void initTestCase() { CutEditorAccessible::install(); }
    // QTest calls this before each test function and again for each data row, so no row inherits a
    // default locale that an earlier one set.
    void init() { QLocale::setDefault(QLocale::c()); }

    void settingNotifiesOnlyOnChange_data();
    void settingNotifiesOnlyOnChange();
    void notifiesInsideTheSettingCall_data();
    void notifiesInsideTheSettingCall();
    void handlerMaySetItsOwnBox_data();
    void handlerMaySetItsOwnBox();
    void typingNotifiesOncePerKeystroke_data();
    void typingNotifiesOncePerKeystroke();
    void multiLineHoldsCrLf();
    void programTextWinsOverAnOlderKeystroke();
    void singleLineKeepsLongText();
    void pastingNothingLeavesTheBoxAlone_data();
    void pastingNothingLeavesTheBoxAlone();
    void dragLetGoOutsideEndsThePress();
    void droppedTextIsTheBoxText_data();
    void droppedTextIsTheBoxText();
    void editingKeys_data();
    void editingKeys();
    void inputMethodComposesAndCommits_data();
    void inputMethodComposesAndCommits();
    void screenReaderReadsTheBox_data();
    void screenReaderReadsTheBox();
    void screenReaderFindsItsPlaceInALongLine_data();
    void screenReaderFindsItsPlaceInALongLine();
};

void TextBoxTest::settingNotifiesOnlyOnChange_data()
{
    // Several other _data slots call this function for their rows, so a kind added here is tested
    // by all of them.
    QTest::addColumn<TextBox::Kind>("kind");
    QTest::newRow("single line") << TextBox::Kind::SingleLine;
    QTest::newRow("multi line") << TextBox::Kind::MultiLine;
}

void TextBoxTest::settingNotifiesOnlyOnChange()
{
    QFETCH(TextBox::Kind, kind);
    TextBox box(styleOf(kind));
    QSignalSpy spy(&box, &TextBox::changed);

    // The box starts empty, so setting an empty text changes nothing and must stay silent. The
    // same holds below for setting an equal text and for appending nothing.
    box.setText(QString());
    QCOMPARE(spy.count(), 0);
    box.setText(QStringLiteral("12"));
    QCOMPARE(spy.count(), 1);
    box.setText(QStringLiteral("12"));
    QCOMPARE(spy.count(), 1);
    box.append(QString());
    QCOMPARE(spy.count(), 1);
    box.append(QStringLiteral("3"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(box.text(), QStringLiteral("123"));
    // Emptying a box that holds text is a change like any other: the third notice after "12" and
    // "123".
    box.setText(QString());
    QCOMPARE(spy.count(), 3);
    QCOMPARE(box.text(), QString());
}

void TextBoxTest::notifiesInsideTheSettingCall_data()
{
    settingNotifiesOnlyOnChange_data();
}

void TextBoxTest::notifiesInsideTheSettingCall()
{
    QFETCH(TextBox::Kind, kind);
    TextBox box(styleOf(kind));
    QString seen;
    // The lambda runs directly within the emit, so it has read the new text before setText
    // returns. A notice put off to the event loop would leave it with the old text when the next
    // line compares.
    connect(&box, &TextBox::changed, this, [&] { seen = box.text(); });
    box.setText(QStringLiteral("○"));
    QCOMPARE(seen, QStringLiteral("○"));
    box.append(QStringLiteral("×"));
    QCOMPARE(seen, QStringLiteral("○×"));
}

void TextBoxTest::handlerMaySetItsOwnBox_data()
{
    settingNotifiesOnlyOnChange_data();
}

void TextBoxTest::handlerMaySetItsOwnBox()
{
    // The shape of the "hide a zero" rule: the handler empties its own box,
    // which notifies once more and then settles.
    QFETCH(TextBox::Kind, kind);
    TextBox box(styleOf(kind));
    int calls = 0;
    // The calls nest. Setting "0" brings the first, which empties the box and so brings the
    // second; that one finds no "0" and returns. The outer setText must then not put its "0" back.
    connect(&box, &TextBox::changed, this, [&] {
        ++calls;
        if (box.text() == QLatin1String("0")) {
            box.setText(QString());
        }
    });
    box.setText(QStringLiteral("0"));
    QCOMPARE(box.text(), QString());
    QCOMPARE(calls, 2);
}

void TextBoxTest::typingNotifiesOncePerKeystroke_data()
{
    settingNotifiesOnlyOnChange_data();
}

void TextBoxTest::typingNotifiesOncePerKeystroke()
{
    QFETCH(TextBox::Kind, kind);
    TextBox box(styleOf(kind));
    box.resize(200, 60);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QStringList seen;
    // Collects the text at each notice, so both the number of notices and what each one showed can
    // be compared.
    connect(&box, &TextBox::changed, this, [&] { seen << box.text(); });

    QTest::keyClicks(box.editorWidget(), QStringLiteral("ab"));
    // Two keys must give two notices, "a" and then "ab", not a single one with the final text. The
    // comparison waits because a keystroke is handed over later, from the event loop.
    QTRY_COMPARE(seen, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
    QCOMPARE(box.text(), QStringLiteral("ab"));
}

void TextBoxTest::multiLineHoldsCrLf()
{
    BoxWindow window;
    window.box->setText(QStringLiteral("a\r\nb"));
    // The box's own text has CR LF, while the reading side sees each line break as one LF.
    QCOMPARE(window.read(), QStringLiteral("a\nb"));

    QVERIFY(window.showActive());
    QVERIFY(window.focusBox());
    // Ctrl+End takes the caret behind the "b", so that the Return and the "c" extend the text at
    // its end.
    QTest::keyClick(window.box->editorWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window.box->editorWidget(), Qt::Key_Return);
    QTest::keyClicks(window.box->editorWidget(), QStringLiteral("c"));
    QTRY_COMPARE(window.box->text(), QStringLiteral("a\r\nb\r\nc"));
}

void TextBoxTest::programTextWinsOverAnOlderKeystroke()
{
    TextBox box(styleOf(TextBox::Kind::SingleLine));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The spy is made before the key is typed, so a late notice for the "7" would be counted too.
    QSignalSpy spy(&box, &TextBox::changed);
    // The keystroke is still to be handed over when the program sets the box.
    QTest::keyClicks(box.editorWidget(), QStringLiteral("7"));
    box.setText(QStringLiteral("42"));
    // Runs whatever the keystroke left pending. The handover must find itself out of date: it may
    // neither bring the "7" back nor notify, so the one notice is that of setText.
    QCoreApplication::processEvents();
    QCOMPARE(box.text(), QStringLiteral("42"));
    // The editor is compared as well as the box, since the two could differ if the old keystroke
    // reached one of them.
    QCOMPARE(qobject_cast<QLineEdit*>(box.editorWidget())->text(), QStringLiteral("42"));
    QCOMPARE(spy.count(), 1);
}

void TextBoxTest::singleLineKeepsLongText()
{
    TextBox box(styleOf(TextBox::Kind::SingleLine));
    // A QLineEdit by default stops at 32,767 characters and would cut this text off, so the box
    // has to raise that limit.
    const QString path = QString(40000, QLatin1Char('a'));
    box.setText(path);
    QCOMPARE(qobject_cast<QLineEdit*>(box.editorWidget())->text(), path);
    // Set by the program, a text too long for the box shows from its start.
    QCOMPARE(qobject_cast<QLineEdit*>(box.editorWidget())->cursorPosition(), 0);
}

// A drag of the selection takes the button's release; let go outside the
// box, the release reaches the window instead. Qt's editor then goes on
// taking itself for pressed, and its scrolling timer replays the press as
// moves with the button held: each would start a drag that no release ends.
void TextBoxTest::dragLetGoOutsideEndsThePress()
{
    QWidget window;
    window.resize(400, 300);
    // The window is the parent and deletes the box, so the plain new needs no delete.
    auto* box = new TextBox(styleOf(TextBox::Kind::MultiLine), &window);
    box->setGeometry(10, 10, 200, 80);
    box->setText(QStringLiteral("○×の記録を外へ引きずり出す"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* editor = qobject_cast<QPlainTextEdit*>(box->editorWidget());
    QVERIFY(editor);
    // textCursor() returns a copy. The selection takes effect when the cursor is set back on the
    // editor.
    QTextCursor all = editor->textCursor();
    all.select(QTextCursor::Document);
    editor->setTextCursor(all);
    QTextCursor inside(editor->document());
    // Position 3 lies within the selected text. A press there may start a drag, whereas one beside
    // the selection would move the caret and drop the selection.
    inside.setPosition(3);
    const QPoint inSelection =
        editor->viewport()->mapTo(&window, editor->cursorRect(inside).center());
    // Within the window of 400 by 300, but clear of the box, which ends near x 210 and y 90.
    const QPoint outside(300, 250);

    QWindow* handle = window.windowHandle();
    // The mouse events go to the window's handle and not to the viewport, so that Qt itself
    // decides which widget gets each of them, as it does for a real mouse.
    QTest::mousePress(handle, Qt::LeftButton, {}, inSelection);
    QTest::mouseMove(handle, outside);
    // A drag, not a selection by dragging.
    QCOMPARE(editor->textCursor().selectedText(), all.selectedText());
    // This release goes to the window, away from the box. The editor is not told of it by this
    // test.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, outside);

    // Built like the move Qt's scrolling timer repeats: no button changes, but the left one is
    // given as held. It is sent straight to the viewport, as the timer would do it.
    QMouseEvent replayed(QEvent::MouseMove, editor->viewport()->mapFrom(&window, outside),
                         window.mapToGlobal(outside), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(editor->viewport(), &replayed);
    // The press ends as a release would end it: the selection goes, where
    // the replayed press would have started another drag of it.
    QVERIFY(!editor->textCursor().hasSelection());
}

void TextBoxTest::droppedTextIsTheBoxText_data()
{
    // The rows differ in how the text ends up in blocks: a short piece, one line of three times
    // cutLength, and more than cutLength short lines.
    QTest::addColumn<QString>("dropped");
    QTest::newRow("a few characters") << QStringLiteral("○×");
    QTest::newRow("a line to cut") << triplets(TextBox::cutLength);
    QTest::newRow("many lines") << QStringLiteral("oo○\n").repeated(TextBox::cutLength + 10);
}

// Dropped text goes in as pasted text does, inside the edit Qt's editor
// holds open for the drop.
void TextBoxTest::droppedTextIsTheBoxText()
{
    QFETCH(QString, dropped);
    TextBox box(styleOf(TextBox::Kind::MultiLine));
    box.resize(200, 80);
    box.setText(QStringLiteral("記録"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* editor = qobject_cast<QPlainTextEdit*>(box.editorWidget());
    QVERIFY(editor);
    QWidget* viewport = editor->viewport();
    // A point near the lower right corner lies behind the short text, so the drop lands at its end
    // and the expected text is a simple joining.
    const QPoint end = viewport->rect().bottomRight() - QPoint(2, 2);

    // The three events hold a pointer to this data and do not own it, so it must outlive them all.
    QMimeData data;
    data.setText(dropped);
    // Enter, move and drop come in the order of a real drag. A drop is delivered to a widget that
    // has accepted the drag, which is why the enter event is checked before going on.
    QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());

    QString expected = QStringLiteral("記録") + dropped;
    // The dropped rows break lines with a bare LF, so the replacement cannot double a CR. The box
    // must hold CR LF whatever came in.
    expected.replace(u'\n', QStringLiteral("\r\n"));
    QTRY_COMPARE(box.text(), expected);
}

void TextBoxTest::pastingNothingLeavesTheBoxAlone_data()
{
    settingNotifiesOnlyOnChange_data();
}

void TextBoxTest::pastingNothingLeavesTheBoxAlone()
{
    // As after logging in: nothing on the clipboard at all.
    QFETCH(TextBox::Kind, kind);
    TextBox box(styleOf(kind));
    box.setText(QStringLiteral("12"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The data has no format at all, which is not the same as an empty text. The clipboard takes
    // ownership of it.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(box.editorWidget(), Qt::Key_V, Qt::ControlModifier);
    // Nothing is expected to change, so a waiting comparison would pass at once. Running the
    // pending events first lets a wrong late change show up.
    QCoreApplication::processEvents();
    QCOMPARE(box.text(), QStringLiteral("12"));
}

void TextBoxTest::editingKeys_data()
{
    // Each row gives the text set, the clipboard's text before the keys, the keys, and the text
    // expected afterwards. Rows without a paste of outside text leave the clipboard empty.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("edited");

    // The caret starts at the beginning of the text.
    QTestEventList keys;
    // A row keeps its own copy of the list, so the one variable is cleared and filled again for
    // each row.
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace deletes the character before the caret")
        << QStringLiteral("abc\r\ndef") << QString() << keys << QStringLiteral("ab\r\ndef");

    keys.clear();
    // Down and Home put the caret before the "d". The one Backspace must take both the CR and the
    // LF; taking the LF alone would leave a stray CR in the text.
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_Home);
    keys.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace deletes CR LF as one")
        << QStringLiteral("abc\r\ndef") << QString() << keys << QStringLiteral("abcdef");

    keys.clear();
    // The caret stands between "a" and the emoji, which is two UTF-16 units. Deleting one unit
    // would leave half a pair, which is no valid character.
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Delete);
    QTest::newRow("delete takes a surrogate pair whole")
        << QStringLiteral("a\U0001F600b") << QString() << keys << QStringLiteral("ab");

    keys.clear();
    // The two Deletes take U+2028 and U+2029 from the front, and the Backspace at the end takes
    // U+FDD0. If any of them were held as more than one character, part of it would remain.
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Delete);
    keys.addKeyClick(Qt::Key_Delete);
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("delete and backspace take a line or paragraph separator as one character")
        << QStringLiteral("a\u2028\u2029b\uFDD0") << QString() << keys << QStringLiteral("ab");

    keys.clear();
    keys.addKeyClick(Qt::Key_End);
    // The two steps left select "o×", and the typed "Z" takes the place of both characters.
    keys.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    keys.addKeyClicks(QStringLiteral("Z"));
    QTest::newRow("typing replaces the selection")
        << QStringLiteral("oo○xo×") << QString() << keys << QStringLiteral("oo○xZ");

    keys.clear();
    // The 1,500 characters are a cut line, so the selection has to reach across the cut, and
    // nothing of it may stay behind in the empty box.
    keys.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_Delete);
    QTest::newRow("select all and delete empty the box")
        << triplets(500) << QString() << keys << QString();

    keys.clear();
    // Four steps right give column 4. The short line has room for two, so the caret waits at its
    // end, and the next Down must return to column 4: "abcd", "X", "ef".
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Right);
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClicks(QStringLiteral("X"));
    QTest::newRow("up and down keep the column across a short line")
        << QStringLiteral("abcdef\r\nab\r\nabcdef") << QString() << keys
        << QStringLiteral("abcdef\r\nab\r\nabcdXef");

    keys.clear();
    // One undo and one redo. The redo must restore just what the undo took, so the result is the
    // same whether the two letters make up one step or two.
    keys.addKeyClicks(QStringLiteral("ab"));
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("undo and redo")
        << QStringLiteral("x") << QString() << keys << QStringLiteral("abx");

    keys.clear();
    // The lone CR in the text set already counts as a line break, so End stops after the "a". The
    // three pasted breaks and the old one all come out as CR LF, hence the two in a row before the
    // "b".
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("paste turns every line break into CR LF")
        << QStringLiteral("a\rb") << QStringLiteral("1\n2\r3\r\n") << keys
        << QStringLiteral("a1\r\n2\r\n3\r\n\r\nb");

    keys.clear();
    // Cuts the two leading letters to the clipboard and pastes them at the end. The clipboard
    // column is empty, so what is pasted can come from the cut alone.
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("cut and paste move text")
        << QStringLiteral("oo○xo×") << QString() << keys << QStringLiteral("○xo×oo");

    keys.clear();
    // As in the row before, but with characters Qt's documents give a meaning of their own. They
    // have to pass through the clipboard and back without turning into line breaks.
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("cut and paste move line and paragraph separators")
        << QStringLiteral("\u2029\uFDD1ab") << QString() << keys
        << QStringLiteral("ab\u2029\uFDD1");

    // A long line is cut where it is set: the keys below go past the cut
    // and back.
    const QString line = triplets(500);
    keys.clear();
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    // Selects backwards from the end across the cut. What reaches the clipboard must be the bare
    // line: a cut copied along as a line break would show up in both pastes.
    keys.addKeyClick(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("cutting and pasting the whole cut line twice")
        << line << QString() << keys << line + line;

    // Lines that share a block: a line break is one character there too.
    QStringList lines;
    // Twice cutLength lines is enough for short lines to share blocks. Their numbers make each
    // line different, so a wrong join or break shows where it happened.
    for (int i = 0; i < 2 * TextBox::cutLength; ++i) {
        lines << QString::number(i);
    }
    const QString many = lines.join(QStringLiteral("\r\n"));
    keys.clear();
    // Down and Backspace join "0" and "1" into "01". The next Down and End go behind the "2",
    // where Return and "x" make a new line.
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_Backspace);
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_Return);
    keys.addKeyClicks(QStringLiteral("x"));
    QStringList edited = lines;
    // Repeats the keys on the list: takeAt(1) removes the "1" and hands it to the first line,
    // giving "01", "2", "3". The "x" then goes in at index 2, between "2" and "3".
    edited[0] += edited.takeAt(1);
    edited.insert(2, QStringLiteral("x"));
    QTest::newRow("joining and breaking lines that share a block")
        << many << QString() << keys << edited.join(QStringLiteral("\r\n"));

    keys.clear();
    // One press more than the characters passed: the cut is a place in the document of its own,
    // and stepping over it takes a press. So cutLength + 3 presses end behind cutLength + 2
    // characters, where the row expects the break.
    for (qsizetype i = 0; i < TextBox::cutLength + 3; ++i) {
        keys.addKeyClick(Qt::Key_Right);
    }
    keys.addKeyClick(Qt::Key_Return);
    QTest::newRow("line break typed past the cut")
        << line << QString() << keys
        << line.left(TextBox::cutLength + 2) + QStringLiteral("\r\n") +
               line.mid(TextBox::cutLength + 2);
}

void TextBoxTest::editingKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, edited);

    BoxWindow window;
    QVERIFY(window.showActive());
    // Set for each row, even when empty, so that a paste cannot bring in what an earlier row had
    // cut.
    QGuiApplication::clipboard()->setText(clipboard);
    window.box->setText(text);
    QVERIFY(window.focusBox());
    // The keys need the caret at the start of the text, so the text is set before the box gets the
    // focus, and nothing moves the caret in between.
    keys.simulate(window.box->editorWidget());
    QTRY_COMPARE(window.box->text(), edited);
}

void TextBoxTest::inputMethodComposesAndCommits_data()
{
    settingNotifiesOnlyOnChange_data();
}

void TextBoxTest::inputMethodComposesAndCommits()
{
    QFETCH(TextBox::Kind, kind);
    BoxWindow window(kind);
    QVERIFY(window.showActive());
    // Setting the text leaves the caret at its start, so the composition and the commits below go
    // in before the "oo○".
    window.box->setText(QStringLiteral("oo○"));
    QVERIFY(window.focusBox());
    QWidget* editor = window.box->editorWidget();
    QVERIFY(editor->inputMethodQuery(Qt::ImEnabled).toBool());
    QSignalSpy changed(window.box, &TextBox::changed);
    // Taken before the composition starts, to show later that it is drawn and that the caret's
    // rectangle has moved.
    const QImage before = editor->grab().toImage();
    const QRect caretBefore = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();

    // The first clause converted, the caret after the second, as an input
    // method sends them.
    QTextCharFormat converted;
    converted.setFontUnderline(true);
    converted.setBackground(Qt::darkBlue);
    QTextCharFormat unconverted;
    unconverted.setFontUnderline(true);
    // Start and length count within the composed text: one character in the first clause, two in
    // the second, and the caret at 3, behind them all. The caret's length of 1 makes it visible; 0
    // would hide it.
    const QList<QInputMethodEvent::Attribute> attributes = {
        {QInputMethodEvent::TextFormat, 0, 1, converted},
        {QInputMethodEvent::TextFormat, 1, 2, unconverted},
        {QInputMethodEvent::Cursor, 3, 1, QVariant()}};
    QInputMethodEvent composing(QStringLiteral("漢じに"), attributes);
    QCoreApplication::sendEvent(editor, &composing);
    QCoreApplication::processEvents();
    // Composed text is shown but is not yet the box's: neither the text nor the count of notices
    // may move until it is committed.
    QCOMPARE(window.box->text(), QStringLiteral("oo○"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(editor->grab().toImage() != before);
    // The candidate window goes where the composition's caret is.
    QVERIFY(editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() > caretBefore.left());
    // Set for the multi-line kind. There the composition lives in the layout of the caret's block,
    // outside the document's text, with one format for each of the two clauses.
    if (window.editor) {
        const QTextLayout* layout = window.editor->textCursor().block().layout();
        QCOMPARE(layout->preeditAreaText(), QStringLiteral("漢じに"));
        QCOMPARE(layout->formats().size(), 2);
    }

    // The event has no composed text, so it ends the composition while it inserts its commit
    // string. The committed text differs from the composed one, so the box cannot just keep what
    // it showed.
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("漢字に"));
    QCoreApplication::sendEvent(editor, &committed);
    QTRY_COMPARE(window.box->text(), QStringLiteral("漢字にoo○"));
    QCOMPARE(changed.count(), 1);
    // The input method asks for its surroundings by these queries. The caret must stand behind the
    // three committed characters, not at the end of the text.
    QCOMPARE(editor->inputMethodQuery(Qt::ImTextBeforeCursor).toString(), QStringLiteral("漢字に"));
    QCOMPARE(editor->inputMethodQuery(Qt::ImAbsolutePosition).toInt(), 3);

    // A commit that replaces the character before the caret.
    QInputMethodEvent replacing;
    // The start counts from the caret: -1 with a length of 1 replaces the "に" just before it.
    replacing.setCommitString(QStringLiteral("へ"), -1, 1);
    QCoreApplication::sendEvent(editor, &replacing);
    QTRY_COMPARE(window.box->text(), QStringLiteral("漢字へoo○"));
    QCOMPARE(changed.count(), 2);

    // One that brings a paragraph separator, which Qt's editor would take
    // for a line break, ends the composition and replaces as any other.
    QInputMethodEvent again(QStringLiteral("ほ"), {});
    QCoreApplication::sendEvent(editor, &again);
    QInputMethodEvent separating;
    // Replaces the "へ" before the caret while the "ほ" is still being composed. The composed "ほ"
    // must vanish, or the text would have it twice.
    separating.setCommitString(QStringLiteral("\u2029ほ"), -1, 1);
    QCoreApplication::sendEvent(editor, &separating);
    QTRY_COMPARE(window.box->text(), QStringLiteral("漢字\u2029ほoo○"));
    // One notice for each of the three commits; the second composition added none.
    QCOMPARE(changed.count(), 3);
    if (window.editor) {
        QCOMPARE(window.editor->textCursor().block().layout()->preeditAreaText(), QString());
        QCOMPARE(window.read(), QStringLiteral("漢字\u2029ほoo○"));
    }
}

void TextBoxTest::screenReaderReadsTheBox_data()
{
    QTest::addColumn<TextBox::Kind>("kind");
    QTest::addColumn<QString>("text");
    // What the reader gets: the box's text with CR LF as one LF.
    QTest::addColumn<QString>("read");
    QTest::newRow("single line") << TextBox::Kind::SingleLine << QStringLiteral("oo○xo×")
                                 << QStringLiteral("oo○xo×");
    QTest::newRow("multi line") << TextBox::Kind::MultiLine << QStringLiteral("oo○\r\nxo×")
                                << QStringLiteral("oo○\nxo×");
    // The characters Qt's documents use for themselves reach the reader as they are; the one real
    // line break is shortened.
    QTest::newRow("multi line, line and paragraph separators")
        << TextBox::Kind::MultiLine << QStringLiteral("\u2028o\u2029\uFDD0\r\n\uFDD1")
        << QStringLiteral("\u2028o\u2029\uFDD0\n\uFDD1");
    // Long enough to be cut, yet the reader must get one unbroken line.
    QTest::newRow("3,000 characters on one line")
        << TextBox::Kind::MultiLine << triplets(1000) << triplets(1000);
    const QString lines = triplets(700) + QStringLiteral("\r\n") + triplets(700);
    QTest::newRow("two lines of 2,100 characters")
        << TextBox::Kind::MultiLine << lines
        << TextSamples::withLineBreaks(lines, QStringLiteral("\n"));
}

void TextBoxTest::screenReaderReadsTheBox()
{
    QFETCH(TextBox::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QString, read);
    BoxWindow window(kind);
    QVERIFY(window.showActive());
    window.box->setText(text);

    // Qt keeps the interface and deletes it with the editor, so the test must not.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(window.box->editorWidget());
    QVERIFY(box);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("試行の記録"));
    QCOMPARE(box->role(), QAccessible::EditableText);
    QCOMPARE(box->state().multiLine, kind == TextBox::Kind::MultiLine);
    QAccessibleTextInterface* reader = box->textInterface();
    QVERIFY(reader);
    // The reader counts its own characters, without cuts and with one for each line break: "oo○",
    // CR LF and "xo×" are eight units in the box and seven here.
    QCOMPARE(reader->characterCount(), read.size());
    QCOMPARE(reader->text(0, reader->characterCount()), read);
    QCOMPARE(box->text(QAccessible::Value), read);
    QVERIFY(box->editableTextInterface());

    // A screen reader's user may set the whole text, as typing it would.
    box->setText(QAccessible::Value, QStringLiteral("xo\u2029×"));
    QTRY_COMPARE(window.box->text(), QStringLiteral("xo\u2029×"));
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("xo\u2029×"));
}

void TextBoxTest::screenReaderFindsItsPlaceInALongLine_data()
{
    QTest::addColumn<bool>("appended");
    // Both rows end with the same text, but reach it in one call or in a thousand, so the cuts are
    // made by setText in one and by append in the other.
    QTest::newRow("set at once") << false;
    QTest::newRow("appended answer by answer") << true;
}

void TextBoxTest::screenReaderFindsItsPlaceInALongLine()
{
    // Past the cuts, the reader's offsets are the text's own.
    QFETCH(bool, appended);
    const QString text = triplets(1000);
    BoxWindow window;
    QVERIFY(window.showActive());
    if (appended) {
        for (int i = 0; i < 1000; ++i) {
            // Three characters at a time: the pass with i = 333 adds 999 to 1001.
            window.box->append(text.mid(3 * i, 3));
        }
    } else {
        window.box->setText(text);
    }
    // At least two cuts are needed, so that offsets behind the first and behind the second are
    // both put to the test.
    QVERIFY(window.editor->document()->blockCount() >= 3);
    QAccessibleTextInterface* reader = window.reader();
    // Offsets near the start and the end of the text, and close to 1,000 and 2,000, where a cut
    // counted as a character would shift the result by one.
    for (int at : {1, 999, 1000, 1001, 1002, 2000, 2001, 2999}) {
        reader->setCursorPosition(at);
        QCOMPARE(reader->cursorPosition(), at);
        // Reads one character on either side of the caret, which must be neighbours even if a cut
        // lies between them.
        QCOMPARE(reader->text(at - 1, at + 1), text.mid(at - 1, 2));
        // Starts at -1, which is no valid offset, so a call that leaves the bounds unset fails the
        // comparison.
        int start = -1;
        int end = -1;
        QCOMPARE(reader->textAtOffset(at, QAccessible::CharBoundary, &start, &end),
                 text.mid(at, 1));
        QCOMPARE(start, at);
        // The character must be in view before its rectangle is taken, as the point below is
        // looked up on what the editor shows.
        reader->scrollToSubstring(at, at + 1);
        const QRect character = reader->characterRect(at);
        // One pixel in from the left edge, at half height: a point in the right half could be
        // taken for the place after the character.
        QCOMPARE(reader->offsetAtPoint(character.topLeft() + QPoint(1, character.height() / 2)),
                 at);
    }
    // Runs across more than one cut. Both ends must come back as they were given, and the copied
    // text must be the 1,020 characters with no break among them.
    reader->setSelection(0, 990, 2010);
    int start = -1;
    int end = -1;
    reader->selection(0, &start, &end);
    QCOMPARE(start, 990);
    QCOMPARE(end, 2010);
    QCOMPARE(window.copied(), text.mid(990, 1020));

    QAccessibleEditableTextInterface* editing =
        QAccessible::queryAccessibleInterface(window.box->editorWidget())->editableTextInterface();
    // Replaces three characters close to the first cut by one. The expected text is made on a copy
    // with the same offset and length, 999 and 3.
    editing->replaceText(999, 1002, QStringLiteral("Z"));
    QTRY_COMPARE(window.box->text(), QString(text).replace(999, 3, QStringLiteral("Z")));
}

// In a build with Qt Widgets this macro creates a QApplication, which the boxes need as they are
// widgets.
QTEST_MAIN(TextBoxTest)
#include "tst_textbox.moc"
