// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Controls.h"
#include "DisplayBlocks.h"
#include "TextBox.h"
#include "UiFont.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

TextBox::Style styleOf(TextBox::Kind kind)
{
    return {kind, Qt::AlignLeft, false};
}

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

// Every line break as the given one.
QString withLineBreaks(QString text, const QString& lineBreak)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), lineBreak);
    return text;
}

// A window holding a box of the running record's size, style and font
// between two line edits that can take the focus from it.
struct Window
{
    explicit Window(TextBox::Kind kind = TextBox::Kind::MultiLine)
    {
        auto* layout = new QVBoxLayout(&widget);
        before = new QLineEdit(&widget);
        box = Controls::textBox(&widget, {kind, Qt::AlignLeft, true}, {240, 0, 6615, 1215}, 12,
                                QStringLiteral("試行の記録"));
        box->setFixedSize(441, 81);
        after = new QLineEdit(&widget);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        editor = qobject_cast<QPlainTextEdit*>(box->editorWidget());
    }

    bool showActive()
    {
        widget.show();
        return QTest::qWaitForWindowActive(&widget);
    }

    bool focusBox()
    {
        box->setFocus();
        return QTest::qWaitFor([this] { return box->editorWidget()->hasFocus(); });
    }

    // Puts the caret at position in the document, where a cut counts as one.
    void placeCaret(int position)
    {
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(position);
        editor->setTextCursor(cursor);
    }

    QString copied()
    {
        QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }

    QImage image() const
    {
        return editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget widget;
    QLineEdit* before = nullptr;
    TextBox* box = nullptr;
    QLineEdit* after = nullptr;
    QPlainTextEdit* editor = nullptr;
};

// The document position of the first cut.
int firstCut(const QPlainTextEdit* editor)
{
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        if (DisplayBlocks::followsCut(block)) {
            return block.position() - 1;
        }
    }
    return -1;
}

} // namespace

class TextBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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

    void textRoundTripsExactly_data();
    void textRoundTripsExactly();
    void appendedTextReadsAsWholeText();
    void answersWrapAsQtWrapsTheLine();
    void appendKeepsTheUsersPlace();
    void programTextOverAKeystrokeShowsExactly();
    void editingKeys_data();
    void editingKeys();
    void editingAtACut_data();
    void editingAtACut();
    void pastedLongLineIsCut();
    void inputMethodComposesAndCommits_data();
    void inputMethodComposesAndCommits();
    void screenReaderReadsTheBox_data();
    void screenReaderReadsTheBox();
};

void TextBoxTest::settingNotifiesOnlyOnChange_data()
{
    QTest::addColumn<TextBox::Kind>("kind");
    QTest::newRow("single line") << TextBox::Kind::SingleLine;
    QTest::newRow("multi line") << TextBox::Kind::MultiLine;
}

void TextBoxTest::settingNotifiesOnlyOnChange()
{
    QFETCH(TextBox::Kind, kind);
    TextBox box(styleOf(kind));
    QSignalSpy spy(&box, &TextBox::changed);

    box.setText(QString());
    QCOMPARE(spy.count(), 0);
    box.setText(QStringLiteral("12"));
    QCOMPARE(spy.count(), 1);
    box.setText(QStringLiteral("12"));
    QCOMPARE(spy.count(), 1);
    box.setText(QString());
    QCOMPARE(spy.count(), 2);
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
    connect(&box, &TextBox::changed, this, [&] { seen = box.text(); });
    box.setText(QStringLiteral("○"));
    QCOMPARE(seen, QStringLiteral("○"));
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
    connect(&box, &TextBox::changed, this, [&] { seen << box.text(); });

    QTest::keyClicks(box.editorWidget(), QStringLiteral("ab"));
    QTRY_COMPARE(seen, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
    QCOMPARE(box.text(), QStringLiteral("ab"));
}

void TextBoxTest::multiLineHoldsCrLf()
{
    TextBox box(styleOf(TextBox::Kind::MultiLine));
    auto* editor = qobject_cast<QPlainTextEdit*>(box.editorWidget());
    QVERIFY(editor);
    box.setText(QStringLiteral("a\r\nb"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("a\nb"));

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("c"));
    QTRY_COMPARE(box.text(), QStringLiteral("a\r\nb\r\nc"));
}

void TextBoxTest::programTextWinsOverAnOlderKeystroke()
{
    TextBox box(styleOf(TextBox::Kind::SingleLine));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy spy(&box, &TextBox::changed);
    // The keystroke is still to be handed over when the program sets the box.
    QTest::keyClicks(box.editorWidget(), QStringLiteral("7"));
    box.setText(QStringLiteral("42"));
    QCoreApplication::processEvents();
    QCOMPARE(box.text(), QStringLiteral("42"));
    QCOMPARE(qobject_cast<QLineEdit*>(box.editorWidget())->text(), QStringLiteral("42"));
    QCOMPARE(spy.count(), 1);
}

void TextBoxTest::singleLineKeepsLongText()
{
    TextBox box(styleOf(TextBox::Kind::SingleLine));
    const QString path = QString(40000, QLatin1Char('a'));
    box.setText(path);
    QCOMPARE(box.text(), path);
    QCOMPARE(qobject_cast<QLineEdit*>(box.editorWidget())->text(), path);
    // Set by the program, a text too long for the box shows from its start.
    QCOMPARE(qobject_cast<QLineEdit*>(box.editorWidget())->cursorPosition(), 0);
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
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(box.editorWidget(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(box.text(), QStringLiteral("12"));
}

void TextBoxTest::textRoundTripsExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF") << QStringLiteral("oo○\r\nxo×\r\n");
    QTest::newRow("lone CR") << QStringLiteral("oo○\rxo×");
    QTest::newRow("lone LF") << QStringLiteral("oo○\nxo×");
    QTest::newRow("LF CR and CR CR LF") << QStringLiteral("a\n\rb\r\r\nc");
    QTest::newRow("trailing lone CR") << QStringLiteral("abc\r");
    QTest::newRow("leading line breaks") << QStringLiteral("\r\n\rabc");
    QTest::newRow("tabs, spaces and control characters")
        << QStringLiteral("a\tb  c\x01\x7f") + QChar(0) + QStringLiteral("d");
    QTest::newRow("surrogate pairs and a lone surrogate")
        << QStringLiteral("\U0001F600x") + QChar(0xD800) + QStringLiteral("y");
    QTest::newRow("10^4 triplets on one line") << triplets(10000);
    QTest::newRow("one line of a million characters") << QString(1000000, QLatin1Char('o'));
}

void TextBoxTest::textRoundTripsExactly()
{
    QFETCH(QString, text);

    Window window;
    window.box->setText(text);
    QCOMPARE(window.box->text(), text); // before it is ever shown
    QVERIFY(window.showActive());
    QCOMPARE(window.box->text(), text);

    // Visiting, scrolling, selecting and copying change nothing, lone CRs
    // included; the copy is the text without the cuts.
    QVERIFY(window.focusBox());
    QTest::keyClick(window.editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window.editor, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.copied(), withLineBreaks(text, QStringLiteral("\n")));
    window.after->setFocus();
    QTRY_VERIFY(!window.editor->hasFocus());
    QCoreApplication::processEvents();
    QCOMPARE(window.box->text(), text);

    window.box->setFixedSize(200, 120);
    QTRY_COMPARE(window.editor->width(), 200);
    window.box->setFont(UiFont::japanese(20));
    QCoreApplication::processEvents();
    QCOMPARE(window.box->text(), text);
}

void TextBoxTest::appendedTextReadsAsWholeText()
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
        appended.box->setText(appended.box->text() + piece);
    }
    whole.box->setText(pieces.join(QString()));
    QCOMPARE(appended.box->text(), whole.box->text());
    QCOMPARE(DisplayBlocks::text(*appended.editor->document(), u"\r\n"),
             withLineBreaks(whole.box->text(), QStringLiteral("\r\n")));

    QScrollBar* appendedBar = appended.editor->verticalScrollBar();
    QScrollBar* wholeBar = whole.editor->verticalScrollBar();
    QTRY_VERIFY(wholeBar->maximum() > 10);
    QTRY_COMPARE(appendedBar->maximum(), wholeBar->maximum());
    for (int value : {0, wholeBar->maximum() / 2, wholeBar->maximum()}) {
        appendedBar->setValue(value);
        wholeBar->setValue(value);
        QCOMPARE(appended.image(), whole.image());
    }
}

void TextBoxTest::answersWrapAsQtWrapsTheLine()
{
    // Answer by answer the record grows past several cuts; it shows as Qt
    // shows the same line in one block.
    Window record;
    Window reference;
    QVERIFY(record.showActive());
    QVERIFY(reference.showActive());
    const QString text = triplets(1200);
    for (int i = 0; i < 1200; ++i) {
        record.box->setText(record.box->text() + text.mid(3 * i, 3));
    }
    QCOMPARE(record.box->text(), text);
    QVERIFY(record.editor->document()->blockCount() > 3);
    reference.editor->setPlainText(text);
    QCOMPARE(reference.editor->document()->blockCount(), 1);

    QScrollBar* recordBar = record.editor->verticalScrollBar();
    QScrollBar* referenceBar = reference.editor->verticalScrollBar();
    QTRY_VERIFY(referenceBar->maximum() > 20);
    for (int value : {0, 7, 12, referenceBar->maximum() / 2, referenceBar->maximum()}) {
        recordBar->setValue(value);
        referenceBar->setValue(value);
        QCOMPARE(record.image(), reference.image());
    }
}

void TextBoxTest::appendKeepsTheUsersPlace()
{
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(triplets(400));
    QVERIFY(window.focusBox());
    window.placeCaret(100);
    QScrollBar* bar = window.editor->verticalScrollBar();
    bar->setValue(3);

    window.box->setText(window.box->text() + QStringLiteral("xo×"));
    QCOMPARE(window.editor->textCursor().position(), 100);
    QCOMPARE(bar->value(), 3);

    // A new text starts at the top.
    window.box->setText(triplets(401).right(600));
    QCOMPARE(window.editor->textCursor().position(), 0);
    QCOMPARE(bar->value(), 0);
}

void TextBoxTest::programTextOverAKeystrokeShowsExactly()
{
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("oo○"));
    QVERIFY(window.focusBox());
    // The keystroke is still to be handed over when the program appends.
    QTest::keyClicks(window.editor, QStringLiteral("A"));
    window.box->setText(window.box->text() + QStringLiteral("xo×"));
    QCOMPARE(DisplayBlocks::text(*window.editor->document(), u"\r\n"), QStringLiteral("oo○xo×"));
    QCoreApplication::processEvents();
    QCOMPARE(window.box->text(), QStringLiteral("oo○xo×"));
}

void TextBoxTest::editingKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("edited");

    // The caret starts at the beginning of the text.
    QTestEventList keys;
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("backspace deletes the character before the caret")
        << QStringLiteral("abc\r\ndef") << QString() << keys << QStringLiteral("ab\r\ndef");

    keys.clear();
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_Home);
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
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClicks(QStringLiteral("X"));
    QTest::newRow("up and down keep the column across a short line")
        << QStringLiteral("abcdef\r\nab\r\nabcdef") << QString() << keys
        << QStringLiteral("abcdef\r\nab\r\nabcdXef");

    keys.clear();
    keys.addKeyClicks(QStringLiteral("ab"));
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("undo and redo")
        << QStringLiteral("x") << QString() << keys << QStringLiteral("abx");

    keys.clear();
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("paste turns every line break into CR LF")
        << QStringLiteral("a\rb") << QStringLiteral("1\n2\r3\r\n") << keys
        << QStringLiteral("a1\r\n2\r\n3\r\n\r\nb");

    keys.clear();
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("cut and paste move text")
        << QStringLiteral("oo○xo×") << QString() << keys << QStringLiteral("○xo×oo");

    // A long line is cut where it is set: the keys below go past the cut
    // and back.
    const QString line = triplets(500);
    const qsizetype cut = DisplayBlocks::cutLength;
    keys.clear();
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("cutting and pasting the whole cut line twice")
        << line << QString() << keys << line + line;

    // Lines that share a block: a line break is one character there too.
    QStringList lines;
    for (int i = 0; i < 2 * DisplayBlocks::cutLength; ++i) {
        lines << QString::number(i);
    }
    const QString many = lines.join(QStringLiteral("\r\n"));
    keys.clear();
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_Backspace);
    keys.addKeyClick(Qt::Key_Down);
    keys.addKeyClick(Qt::Key_End);
    keys.addKeyClick(Qt::Key_Return);
    keys.addKeyClicks(QStringLiteral("x"));
    QStringList edited = lines;
    edited[0] += edited.takeAt(1);
    edited.insert(2, QStringLiteral("x"));
    QTest::newRow("joining and breaking lines that share a block")
        << many << QString() << keys << edited.join(QStringLiteral("\r\n"));

    keys.clear();
    for (qsizetype i = 0; i < cut + 3; ++i) {
        keys.addKeyClick(Qt::Key_Right);
    }
    keys.addKeyClick(Qt::Key_Return);
    QTest::newRow("line break typed past the cut")
        << line << QString() << keys
        << line.left(cut + 2) + QStringLiteral("\r\n") + line.mid(cut + 2);
}

void TextBoxTest::editingKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, edited);

    Window window;
    QVERIFY(window.showActive());
    QGuiApplication::clipboard()->setText(clipboard);
    window.box->setText(text);
    QVERIFY(window.focusBox());
    keys.simulate(window.editor);
    QTRY_COMPARE(window.box->text(), edited);
}

void TextBoxTest::editingAtACut_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");

    // The caret's two places at the cut: the end of the block before it and
    // the start of the block after it.
    const int cut = DisplayBlocks::cutLength;
    const int before = cut;
    const int after = cut + 1;
    QTestEventList keys;
    keys.addKeyClick(Qt::Key_Backspace);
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
    QTest::newRow("line break at the cut") << before << keys << cut << 0 << QStringLiteral("\r\nY");
    QTest::newRow("line break past the cut")
        << after << keys << cut << 0 << QStringLiteral("\r\nY");

    // Five steps over four characters and the cut.
    keys.clear();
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
    QTest::newRow("line break typed after the cut, all after it deleted")
        << after << emptied << cut << 3 * 600 - cut << QStringLiteral("a\r\nb");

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

void TextBoxTest::editingAtACut()
{
    QFETCH(int, caret);
    QFETCH(QTestEventList, keys);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);

    const QString text = triplets(600);
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(text);
    QCOMPARE(firstCut(window.editor), DisplayBlocks::cutLength);
    QVERIFY(window.focusBox());
    window.placeCaret(caret);
    QSignalSpy changed(window.box, &TextBox::changed);
    keys.simulate(window.editor);
    QTRY_COMPARE(window.box->text(), QString(text).replace(position, removed, inserted));
}

void TextBoxTest::pastedLongLineIsCut()
{
    Window window;
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("oo○"));
    const QString pasted = triplets(3000) + QStringLiteral("\n") + triplets(1);
    QGuiApplication::clipboard()->setText(pasted);
    QVERIFY(window.focusBox());
    QTest::keyClick(window.editor, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(window.box->text(),
                 withLineBreaks(pasted, QStringLiteral("\r\n")) + QStringLiteral("oo○"));
    for (QTextBlock block = window.editor->document()->begin(); block.isValid();
         block = block.next()) {
        QVERIFY(block.length() <= DisplayBlocks::cutLength + 4);
    }

    // What is copied again has no cuts.
    QTest::keyClick(window.editor, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window.copied(), pasted + QStringLiteral("oo○"));
}

void TextBoxTest::inputMethodComposesAndCommits_data()
{
    settingNotifiesOnlyOnChange_data();
}

void TextBoxTest::inputMethodComposesAndCommits()
{
    QFETCH(TextBox::Kind, kind);
    Window window(kind);
    QVERIFY(window.showActive());
    window.box->setText(QStringLiteral("oo○"));
    QVERIFY(window.focusBox());
    QWidget* editor = window.box->editorWidget();
    QVERIFY(editor->inputMethodQuery(Qt::ImEnabled).toBool());
    QSignalSpy changed(window.box, &TextBox::changed);
    const QImage before = editor->grab().toImage();
    const QRect caretBefore = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();

    // The first clause converted, the caret after the second, as an input
    // method sends them.
    QTextCharFormat converted;
    converted.setFontUnderline(true);
    converted.setBackground(Qt::darkBlue);
    QTextCharFormat unconverted;
    unconverted.setFontUnderline(true);
    const QList<QInputMethodEvent::Attribute> attributes = {
        {QInputMethodEvent::TextFormat, 0, 1, converted},
        {QInputMethodEvent::TextFormat, 1, 2, unconverted},
        {QInputMethodEvent::Cursor, 3, 1, QVariant()}};
    QInputMethodEvent composing(QStringLiteral("漢じに"), attributes);
    QCoreApplication::sendEvent(editor, &composing);
    QCoreApplication::processEvents();
    QCOMPARE(window.box->text(), QStringLiteral("oo○"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(editor->grab().toImage() != before);
    // The candidate window goes where the composition's caret is.
    QVERIFY(editor->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() > caretBefore.left());
    if (window.editor) {
        const QTextLayout* layout = window.editor->textCursor().block().layout();
        QCOMPARE(layout->preeditAreaText(), QStringLiteral("漢じに"));
        QCOMPARE(layout->formats().size(), 2);
    }

    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("漢字に"));
    QCoreApplication::sendEvent(editor, &committed);
    QTRY_COMPARE(window.box->text(), QStringLiteral("漢字にoo○"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(editor->inputMethodQuery(Qt::ImTextBeforeCursor).toString(), QStringLiteral("漢字に"));
    QCOMPARE(editor->inputMethodQuery(Qt::ImAbsolutePosition).toInt(), 3);

    // A commit that replaces the character before the caret.
    QInputMethodEvent replacing;
    replacing.setCommitString(QStringLiteral("へ"), -1, 1);
    QCoreApplication::sendEvent(editor, &replacing);
    QTRY_COMPARE(window.box->text(), QStringLiteral("漢字へoo○"));
    QCOMPARE(changed.count(), 2);
}

void TextBoxTest::screenReaderReadsTheBox_data()
{
    QTest::addColumn<TextBox::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("single line") << TextBox::Kind::SingleLine << QStringLiteral("oo○xo×")
                                 << QStringLiteral("oo○xo×");
    QTest::newRow("multi line") << TextBox::Kind::MultiLine << QStringLiteral("oo○\r\nxo×")
                                << QStringLiteral("oo○\nxo×");
}

void TextBoxTest::screenReaderReadsTheBox()
{
    QFETCH(TextBox::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QString, read);
    Window window(kind);
    QVERIFY(window.showActive());
    window.box->setText(text);

    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(window.box->editorWidget());
    QVERIFY(box);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("試行の記録"));
    QCOMPARE(box->role(), QAccessible::EditableText);
    QAccessibleTextInterface* reader = box->textInterface();
    QVERIFY(reader);
    QCOMPARE(reader->text(0, reader->characterCount()), read);
    QVERIFY(box->editableTextInterface());
}

QTEST_MAIN(TextBoxTest)
#include "tst_textbox.moc"
