// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"
#include "CutEditorAccessible.h"
#include "ExperimenterWindow.h"
#include "FakeServices.h"
#include "TextBox.h"
#include "TextSamples.h"
#include "TrialWindow.h"
#include "ViewerWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// What a screen reader finds in the three windows: every control by a name,
// and every text box with its text.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the programs do at their start.
    void initTestCase() { CutEditorAccessible::install(); }
    // Qt Test calls init() before each test function and each data row, so every one of them
    // starts from the Japanese default locale, whatever the machine's own is.
    void init() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void everyControlHasAName();
    void everyWindowHasAName();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void longRecordsReadWithoutFalseBreaks_data();
    void longRecordsReadWithoutFalseBreaks();
};

// Opens all three windows of one App and asks Qt's accessibility layer about each control in them.
// Buttons and labels must be named by the text they show; for the others, such as the text boxes,
// it is enough that the name is not empty.
void AccessibilityTest::everyControlHasAName()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showExperimenterWindow();
    app.showViewer();
    QVERIFY(app.experimenterWindow() && app.viewerWindow());

    for (QWidget* window : {static_cast<QWidget*>(&app.trialWindow()),
                            static_cast<QWidget*>(app.experimenterWindow()),
                            static_cast<QWidget*>(app.viewerWindow())}) {
        // Counted so that the check after the loop fails if a window shows no TextBox at all;
        // otherwise the checks on a box's text could be skipped unnoticed.
        int boxes = 0;
        // Direct children only: the editor inside a TextBox is reached through its box, not judged
        // as a control of its own.
        const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QVERIFY(!controls.isEmpty());
        for (QWidget* control : controls) {
            auto* box = qobject_cast<TextBox*>(control);
            // A box is read through its editor, which takes the focus.
            QWidget* read = box ? box->editorWidget() : control;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(read);
            QVERIFY(accessible);
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), control->metaObject()->className());
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                QCOMPARE(name, button->text());
            }
            if (auto* label = qobject_cast<QLabel*>(control)) {
                QCOMPARE(name, label->text());
            }
            if (box) {
                ++boxes;
                // Some boxes' handlers put their own text in its place.
                box->setText(QStringLiteral("12"));
                // The interface was fetched before setText(), so this also shows that it follows a
                // later change. It is compared with what the box now holds, not with "12", because
                // a handler may have replaced that.
                QAccessibleTextInterface* text = accessible->textInterface();
                QVERIFY(text);
                QCOMPARE(text->text(0, text->characterCount()), box->text());
            }
        }
        QVERIFY(boxes > 0);
    }
    // The loop accepts any name that is not empty for a box, so one box in each of two windows is
    // checked against its exact wording.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(app.trialWindow().runningRecordBox()->editorWidget())
            ->text(QAccessible::Name),
        QStringLiteral("試行の記録"));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(app.experimenterWindow()->nameBox()->editorWidget())
            ->text(QAccessible::Name),
        QStringLiteral("お名前"));
}

// Windows are asked through the same accessibility query as the controls, because the name that a
// reader hears need not be the title on the bar: the experimenter window has the first without the
// second.
void AccessibilityTest::everyWindowHasAName()
{
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showExperimenterWindow();
    app.showViewer();
    QVERIFY(app.experimenterWindow() && app.viewerWindow());
    const auto nameOf = [](QWidget* window) {
        return QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name);
    };
    QCOMPARE(nameOf(&app.trialWindow()), QStringLiteral("試行数"));
    QCOMPARE(nameOf(app.viewerWindow()), QStringLiteral("印刷"));
    // Named, while its title bar stays empty.
    QCOMPARE(nameOf(app.experimenterWindow()), QStringLiteral("実験者の記録"));
    // Trimmed, so that a title made only of blanks counts as empty too.
    QVERIFY(app.experimenterWindow()->windowTitle().trimmed().isEmpty());
}

// Crosses eight buttons with three keys, which makes 24 rows named like "trial Start, Return". The
// window column holds a short key that the test maps to a form, the button column the caption by
// which the button is found.
void AccessibilityTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Key>("key");
    const struct
    {
        const char* window;
        const char* button;
    } buttons[] = {{"trial", "Start"},
                   {"trial", "×"},
                   {"trial", "○"},
                   {"trial", "記録する"},
                   {"trial", "偶然で出る率"},
                   {"experimenter", "次"},
                   {"viewer", "別のファイル"},
                   {"viewer", "印刷"}};
    for (const auto& button : buttons) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            // The captions are UTF-8 in the source and must be decoded as such: even "×", which
            // Latin-1 has, is two bytes here. The window keys are plain ASCII, so Latin-1 reads
            // them correctly.
            QTest::addRow("%s %s, %s", button.window, button.button,
                          key == Qt::Key_Return  ? "Return"
                          : key == Qt::Key_Enter ? "keypad Enter"
                                                 : "Space")
                << QString::fromLatin1(button.window) << QString::fromUtf8(button.button) << key;
        }
    }
}

// Finds the button by its caption, gives it the focus and sends it one key. Exactly one click must
// follow, so a key that is ignored fails as surely as one that presses twice.
void AccessibilityTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(Qt::Key, key);
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showExperimenterWindow();
    app.showViewer();
    // The trial window is the default; the two other keys replace it.
    QWidget* form = &app.trialWindow();
    if (window == QLatin1String("experimenter")) {
        form = app.experimenterWindow();
    } else if (window == QLatin1String("viewer")) {
        form = app.viewerWindow();
    }
    QVERIFY(form);
    QPushButton* pressed = nullptr;
    // Searches at any depth, unlike the test of the names. If two buttons had the same caption,
    // the last one found would be taken.
    for (QPushButton* candidate : form->findChildren<QPushButton*>()) {
        if (candidate->text() == button) {
            pressed = candidate;
        }
    }
    QVERIFY(pressed);
    form->activateWindow();
    pressed->setFocus();
    // Spying starts only now, so that nothing before the key press is counted.
    QSignalSpy clicks(pressed, &QPushButton::clicked);
    // Sends both the press and the release. Space needs both, since a Qt button clicks on its
    // release.
    QTest::keyClick(pressed, key);
    QCOMPARE(clicks.count(), 1);
}

// The same record goes into the running record box in pieces and in one call, so that both ways of
// filling it have to meet the same expectation. The viewer's row sets its text at once.
void AccessibilityTest::longRecordsReadWithoutFalseBreaks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("appended");

    const QString record = TextSamples::triplets(1000);
    QTest::newRow("running record, answer by answer")
        << QStringLiteral("試行の記録") << record << true;
    QTest::newRow("running record, set at once") << QStringLiteral("試行の記録") << record << false;
    // This text brings a line break of its own, CR LF before the last word, so a real break has to
    // be read as one while the long record before it is not cut up.
    QTest::newRow("viewer, a record file")
        << QStringLiteral("記録ファイルの内容")
        << QStringLiteral("\"試行数　1000　記録　") + record + QStringLiteral(" コメント\"\r\n氏名")
        << false;
}

// Fills a box with a long text and compares two views of it: the box's own text(), which must be
// the input unchanged, and what the accessibility layer reads, which must have the breaks that
// TextSamples::withLineBreaks() gives and no others.
void AccessibilityTest::longRecordsReadWithoutFalseBreaks()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, appended);
    FakeServices fake;
    App app(fake.services);
    app.start();
    app.showExperimenterWindow();
    app.showViewer();
    // Any name but the running record's selects the viewer's box; the comparison of the accessible
    // name then confirms that the right one was taken.
    TextBox* found = box == QStringLiteral("試行の記録") ? app.trialWindow().runningRecordBox()
                                                         : app.viewerWindow()->fileTextBox();
    QCOMPARE(found->accessibleName(), box);
    QVERIFY(found);
    if (appended) {
        // Steps of three characters. mid() returns just what is left at the end, so a length that
        // is no multiple of three loses nothing: 7 characters go in as 3, 3 and 1.
        for (qsizetype at = 0; at < text.size(); at += 3) {
            found->append(text.mid(at, 3));
        }
    } else {
        found->setText(text);
    }
    QCOMPARE(found->text(), text);

    // The expected reading, with "\n" as the line break. Value, character count, full text and
    // line lookup below are all held against this one string, so their offsets have to agree too.
    const QString read = TextSamples::withLineBreaks(text, QStringLiteral("\n"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(found->editorWidget());
    QCOMPARE(accessible->text(QAccessible::Value), read);
    QAccessibleTextInterface* reader = accessible->textInterface();
    QCOMPARE(reader->characterCount(), read.size());
    QCOMPARE(reader->text(0, reader->characterCount()), read);
    // The call demands these two as outputs; their values are not compared.
    int start = -1;
    int end = -1;
    // The line around the middle character must be the whole first line with its break, or the
    // whole text if there is none. In "abcdef\ngh" the middle offset is 9 / 2 = 4 and the expected
    // line "abcdef\n". A false break anywhere in the first line would return a shorter piece. This
    // holds only for samples whose first line reaches past their middle.
    QCOMPARE(reader->textAtOffset(read.size() / 2, QAccessible::LineBoundary, &start, &end),
             read.left(read.indexOf(u'\n') < 0 ? read.size() : read.indexOf(u'\n') + 1));
}

// Makes a QApplication, which the widgets under test need, before it runs the tests.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
