#include "platform/TextBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

TextBox::Style styleOf(TextBox::Kind kind)
{
    return {kind, Qt::AlignLeft, false};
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

QTEST_MAIN(TextBoxTest)
#include "tst_textbox.moc"
