// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "EndQuestionDialog.h"
#include "ForeignFileDialog.h"
#include "RecoveryOfferDialog.h"
#include "SystemClassDialogs.h"
#include "SystemServices.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// The programs' own message boxes and questions, each asked from a window
// as the windows ask them: names the user typed are shown as typed, the
// title is Japanese and names the window or the question, and every button
// answers to Enter as it does to Space, Escape going back.
class MessageBoxesTest : public QObject
{
    Q_OBJECT

public:
    // Each value picks one call below. ReplaceQuestion and AppendQuestion go to the same dialog
    // and differ only in the Write value passed.
    enum class Box { Warning, ClassWarning, EndQuestion, ReplaceQuestion, AppendQuestion };
    Q_ENUM(Box)

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The default locale belongs
    // to the whole process, so every row sets it for itself.
    void init() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void showsTheNameAsTyped_data();
    void showsTheNameAsTyped();
    void questionKeys_data();
    void questionKeys();
    void recoveryOfferKeys_data();
    void recoveryOfferKeys();
};

namespace {

// No slash: a message shows a path with the system's own separators.
const QString markupName = QStringLiteral("a<b>.txt & <i>c&amp;");

// Runs `act` on the modal dialog once it is up; closes it if `act` left it
// open, so that a failed check never leaves the test waiting.
void whenTheBoxIsUp(QObject* context, const std::function<void(QDialog&)>& act)
{
    // The dialog's call blocks, so this has to be queued before it: the zero timer fires inside
    // the loop that the dialog runs. `act` is captured by copy because the caller's std::function
    // is a temporary, gone by then. What the lambdas refer to are the test's own locals, which
    // outlive the dialog. If `context` is destroyed first, the timer does not fire.
    QTimer::singleShot(0, context, [act] {
        // If no modal widget comes up in time, `act` is not run, and the tests notice by their
        // `wasUp` still being false.
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; })) {
            return;
        }
        // A guarded pointer, since the key that `act` presses may end the dialog's life; it then
        // reads null below instead of dangling.
        const QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        act(*dialog);
        // A dialog that `act` has already closed keeps the result it was given; rejecting is just
        // for one still on screen.
        if (dialog && dialog->isVisible()) {
            dialog->reject();
        }
    });
}

// The text has to match exactly, a mnemonic such as (&O) included. Returns the first match at any
// depth below the dialog, or null.
QPushButton* buttonNamed(QDialog& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Presses `key` where the focus is, as the keyboard does; an empty
// `focused` leaves the focus where the dialog put it.
void press(QDialog& dialog, const QString& focused, Qt::Key key)
{
    // With no target nothing is pressed. The dialog then stays open, `closedByKey` stays false,
    // and the test fails instead of passing by accident.
    QWidget* target = focused.isEmpty() ? dialog.focusWidget() : buttonNamed(dialog, focused);
    if (!target) {
        return;
    }
    // The focus is moved as well as the key sent, because a push button in a dialog can become the
    // default button by having the focus, and that decides what Enter does.
    target->setFocus();
    QTest::keyClick(target, key);
}

} // namespace

// `windowTitle` and `windowName` (the accessible name) are what the asking window has, `title` is
// what the box must show. A warning takes the window's title, or its accessible name where the
// title is empty; the questions carry a title of their own whichever window asks.
void MessageBoxesTest::showsTheNameAsTyped_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("windowTitle");
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<QString>("title");
    QTest::newRow("warning from the trial window")
        << Box::Warning << QStringLiteral("試行数") << QString() << QStringLiteral("試行数");
    QTest::newRow("warning from the untitled experimenter window")
        << Box::Warning << QString() << QStringLiteral("実験者の記録")
        << QStringLiteral("実験者の記録");
    QTest::newRow("warning from the class window")
        << Box::ClassWarning << QStringLiteral("超能力実験の集計") << QString()
        << QStringLiteral("超能力実験の集計");
    QTest::newRow("end question") << Box::EndQuestion << QStringLiteral("試行数") << QString()
                                  << QStringLiteral("終了の確認");
    QTest::newRow("replacing a foreign file") << Box::ReplaceQuestion << QStringLiteral("試行数")
                                              << QString() << QStringLiteral("記録ファイルの確認");
    QTest::newRow("appending to a foreign file")
        << Box::AppendQuestion << QString() << QStringLiteral("実験者の記録")
        << QStringLiteral("記録ファイルの確認");
}

void MessageBoxesTest::showsTheNameAsTyped()
{
    QFETCH(Box, box);
    QFETCH(QString, windowTitle);
    QFETCH(QString, windowName);
    QFETCH(QString, title);
    QWidget window;
    window.setWindowTitle(windowTitle);
    window.setAccessibleName(windowName);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool wasUp = false;
    QString shownTitle;
    QStringList shownTexts;
    // Starts false and is raised only by the cast to QMessageBox, so a dialog of another class
    // fails the check as well.
    bool plain = false;
    // The callback just reads the dialog and presses nothing, so whenTheBoxIsUp() rejects it
    // afterwards and the call under test returns.
    whenTheBoxIsUp(&window, [&](QDialog& dialog) {
        wasUp = true;
        shownTitle = dialog.windowTitle();
        if (auto* message = qobject_cast<QMessageBox*>(&dialog)) {
            plain = message->textFormat() == Qt::PlainText;
        }
        // What the box shows: its labels, plain text or not.
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                // One label in another format pulls the flag down for good. The format has to be
                // checked beside the text, because QLabel::text() gives back the string as it was
                // set even when the label renders it as markup.
                plain = plain && label->textFormat() == Qt::PlainText;
                shownTexts << label->text();
            }
        }
    });
    const QString path = QStringLiteral("/tmp/") + markupName;
    switch (box) {
    case Box::Warning:
        MessageBoxNotifier().warn(&window, QStringLiteral("「%1」に書けません。").arg(path));
        break;
    case Box::ClassWarning:
        SystemClassDialogs().warn(&window, QStringLiteral("「%1」を読めません。").arg(path));
        break;
    case Box::EndQuestion:
        EndQuestionDialog().endDespiteUnsaved(&window, 3);
        break;
    case Box::ReplaceQuestion:
        ForeignFileDialog().writeAnyway(&window, path, ForeignFileQuestion::Write::Replace);
        break;
    case Box::AppendQuestion:
        ForeignFileDialog().writeAnyway(&window, path, ForeignFileQuestion::Write::Append);
        break;
    }
    QVERIFY(wasUp);
    QCOMPARE(shownTitle, title);
    QVERIFY(plain);
    // The end question is given a count and no path, so there is no name to look for in it.
    if (box != Box::EndQuestion) {
        QVERIFY2(shownTexts.join(QLatin1Char('\n')).contains(markupName),
                 qPrintable(shownTexts.join(QLatin1Char('\n'))));
    }
}

// An empty `focused` means the key goes where the dialog put the focus itself. `wentOn` is the
// answer the call must return: true only for Enter, keypad Enter or Space on the button that goes
// ahead.
void MessageBoxesTest::questionKeys_data()
{
    QTest::addColumn<Box>("box");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("wentOn");
    const QString end = QStringLiteral("終了する");
    const QString replace = QStringLiteral("置き換える");
    const QString back = QStringLiteral("戻る");
    QTest::newRow("end: Enter on 終了する") << Box::EndQuestion << end << Qt::Key_Return << true;
    QTest::newRow("end: keypad Enter on 終了する")
        << Box::EndQuestion << end << Qt::Key_Enter << true;
    QTest::newRow("end: Space on 終了する") << Box::EndQuestion << end << Qt::Key_Space << true;
    QTest::newRow("end: Enter on 戻る") << Box::EndQuestion << back << Qt::Key_Return << false;
    // Enter straight after opening must not end the program, so the initial focus may not be on
    // 終了する.
    QTest::newRow("end: Enter where it opens")
        << Box::EndQuestion << QString() << Qt::Key_Return << false;
    QTest::newRow("end: Escape on 終了する") << Box::EndQuestion << end << Qt::Key_Escape << false;
    QTest::newRow("replace: Enter on 置き換える")
        << Box::ReplaceQuestion << replace << Qt::Key_Return << true;
    QTest::newRow("replace: Enter on 戻る")
        << Box::ReplaceQuestion << back << Qt::Key_Return << false;
    QTest::newRow("replace: Escape on 置き換える")
        << Box::ReplaceQuestion << replace << Qt::Key_Escape << false;
    QTest::newRow("append: Enter on 書き足す")
        << Box::AppendQuestion << QStringLiteral("書き足す") << Qt::Key_Return << true;
    QTest::newRow("append: Enter on 戻る")
        << Box::AppendQuestion << back << Qt::Key_Return << false;
    // A warning returns nothing, so `answer` keeps its initial false. These two rows test that the
    // key closes the box.
    QTest::newRow("warning: Enter on OK") << Box::Warning << QString() << Qt::Key_Return << false;
    QTest::newRow("warning: Escape") << Box::Warning << QString() << Qt::Key_Escape << false;
}

void MessageBoxesTest::questionKeys()
{
    QFETCH(Box, box);
    QFETCH(QString, focused);
    QFETCH(Qt::Key, key);
    QFETCH(bool, wentOn);
    QWidget window;
    window.setWindowTitle(QStringLiteral("試行数"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool wasUp = false;
    bool closedByKey = false;
    whenTheBoxIsUp(&window, [&](QDialog& dialog) {
        wasUp = true;
        // A failed QVERIFY in here leaves just the lambda. The helper then rejects the dialog, and
        // `closedByKey`, still false, is checked again by the test function.
        QVERIFY(focused.isEmpty() || buttonNamed(dialog, focused));
        const QPointer<QDialog> alive(&dialog);
        press(dialog, focused, key);
        // Taken before whenTheBoxIsUp() gets to its own reject(), so that a close by the helper
        // does not count as one by the key.
        closedByKey = !alive || !alive->isVisible();
    });
    bool answer = false;
    if (box == Box::EndQuestion) {
        answer = EndQuestionDialog().endDespiteUnsaved(&window, 3);
    } else if (box == Box::Warning) {
        MessageBoxNotifier().warn(&window, QStringLiteral("書けません。"));
    } else {
        // Whatever is neither the end question nor a warning lands here, and all but
        // ReplaceQuestion is asked as an append. A row with another Box value needs a branch of
        // its own above.
        answer = ForeignFileDialog().writeAnyway(&window, QStringLiteral("/tmp/x.txt"),
                                                 box == Box::ReplaceQuestion
                                                     ? ForeignFileQuestion::Write::Replace
                                                     : ForeignFileQuestion::Write::Append);
    }
    QVERIFY(wasUp);
    QVERIFY(closedByKey);
    QCOMPARE(answer, wentOn);
}

// Enter in the name box saves, Enter on a button does what that button says, and Escape means
// Later wherever the focus is, so that trials are not thrown away by it.
void MessageBoxesTest::recoveryOfferKeys_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<RecoveryOffer::Choice>("choice");
    using Choice = RecoveryOffer::Choice;
    QTest::newRow("Enter in the name box") << QString() << Qt::Key_Return << Choice::Save;
    QTest::newRow("Enter on 記録する")
        << QStringLiteral("記録する") << Qt::Key_Return << Choice::Save;
    QTest::newRow("Enter on 捨てる")
        << QStringLiteral("捨てる") << Qt::Key_Return << Choice::Discard;
    QTest::newRow("keypad Enter on 捨てる")
        << QStringLiteral("捨てる") << Qt::Key_Enter << Choice::Discard;
    QTest::newRow("Space on 捨てる")
        << QStringLiteral("捨てる") << Qt::Key_Space << Choice::Discard;
    QTest::newRow("Enter on 後で") << QStringLiteral("後で") << Qt::Key_Return << Choice::Later;
    QTest::newRow("Escape on 捨てる")
        << QStringLiteral("捨てる") << Qt::Key_Escape << Choice::Later;
    QTest::newRow("Escape in the name box") << QString() << Qt::Key_Escape << Choice::Later;
}

void MessageBoxesTest::recoveryOfferKeys()
{
    QFETCH(QString, focused);
    QFETCH(Qt::Key, key);
    QFETCH(RecoveryOffer::Choice, choice);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool wasUp = false;
    bool closedByKey = false;
    bool shownName = false;
    whenTheBoxIsUp(&window, [&](QDialog& dialog) {
        wasUp = true;
        // Checked before the key is pressed: a renamed button would otherwise show up just as a
        // box that did not close.
        QVERIFY(focused.isEmpty() || buttonNamed(dialog, focused));
        // It opens in the name box.
        QVERIFY(qobject_cast<QLineEdit*>(dialog.focusWidget()));
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            // One plain-text label holding the name is enough here; the other labels are not
            // checked for their format.
            shownName = shownName || (label->textFormat() == Qt::PlainText &&
                                      label->text().contains(markupName));
        }
        const QPointer<QDialog> alive(&dialog);
        press(dialog, focused, key);
        closedByKey = !alive || !alive->isVisible();
    });
    // Not empty, because the rows that press Enter expect a save, and a save needs a name. The
    // marked-up name goes into `typedName` instead, which the dialog shows in a label.
    QString path = QStringLiteral("記録.txt");
    RecoveryOffer::Trials trials;
    trials.trials = 12;
    trials.unsaved = 5;
    trials.lastChange = QDateTime(QDate(2026, 12, 29), QTime(3, 45, 39));
    trials.typedName = markupName;
    const RecoveryOffer::Choice chosen = RecoveryOfferDialog().offer(&window, trials, path);
    QVERIFY(wasUp);
    QVERIFY(closedByKey);
    QVERIFY(shownName);
    QCOMPARE(int(chosen), int(choice));
}

QTEST_MAIN(MessageBoxesTest)
#include "tst_messageboxes.moc"
