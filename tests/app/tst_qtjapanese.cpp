// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DialogDriving.h"
#include "QtJapanese.h"
#include "RecordPrintDialog.h"
#include "TextBox.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace {

// The texts of the dialog's controls, its options included, that hold a
// word of Latin letters: names of paper sizes and of the PDF format are
// what Japanese dialogs call them too.
QStringList englishTexts(const QWidget& dialog)
{
    // Gathers the texts of each kind of control first and filters them afterwards. The whole text
    // is returned, not the word found in it, so that a failure message shows which control to look
    // for.
    QStringList texts;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        texts << button->text() << button->toolTip();
    }
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text() << label->toolTip();
    }
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        texts << group->title();
    }
    for (const QLineEdit* line : dialog.findChildren<QLineEdit*>()) {
        texts << line->toolTip() << line->placeholderText();
    }
    for (const QComboBox* box : dialog.findChildren<QComboBox*>()) {
        // The paper sizes' names are Qt's own spelling everywhere.
        if (box->objectName() == QLatin1String("pageSizeCombo")) {
            continue;
        }
        for (int i = 0; i < box->count(); ++i) {
            texts << box->itemText(i);
        }
    }
    for (const QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            texts << tabs->tabText(i);
        }
    }
    // Two letters or more, so that a mnemonic passes: 開く(&O) holds just the single letter O, while
    // OK would be reported.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QStringList kept{QStringLiteral("PDF"), QStringLiteral("mm"),
                                  QStringLiteral("in"),  QStringLiteral("pt"),
                                  QStringLiteral("CC"),  QStringLiteral("DD")};
    QStringList english;
    for (const QString& text : texts) {
        QRegularExpressionMatchIterator words = word.globalMatch(text);
        while (words.hasNext()) {
            // The whole run of letters has to be in the list, with the same case. "PDF ファイルに出力"
            // yields the one word PDF and passes.
            if (!kept.contains(words.next().captured())) {
                english << text;
                // One word is enough to report the text; going on would add it once more for each
                // further word.
                break;
            }
        }
    }
    english.removeDuplicates();
    return english;
}

} // namespace

// Qt's own texts that the user meets, read back after the start-up's
// translation is installed: the file dialog, the print dialog and the boxes'
// right-click menu.
class QtJapaneseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fileDialogButtonsAreJapanese();
    void printDialogIsJapanese();
    void boxContextMenuIsJapanese_data();
    void boxContextMenuIsJapanese();
};

// Runs once before the tests. If it fails, Qt Test does not run them, so a missing translation
// file is reported once with its cause rather than as many wrong texts.
void QtJapaneseTest::initTestCase()
{
    QVERIFY2(QtJapanese::install(*qApp),
             "qtbase_ja.qm is missing: scripts/setup.sh installs qt6-translations-l10n");
}

void QtJapaneseTest::fileDialogButtonsAreJapanese()
{
    // Set up as the viewer's "別のファイル" does.
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A native dialog has no Qt widgets to search; with Qt's own, the button box can be found and
    // read below.
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("開く(&O)"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

void QtJapaneseTest::printDialogIsJapanese()
{
#ifdef Q_OS_WIN
    QSKIP("the system's own print dialog, in the system's language");
#endif
    QString title;
    QStringList buttons;
    QStringList printers;
    QStringList labels;
    QStringList english;
    // Has to be set up before choosePrinter(), which does not return while the dialog is up. The
    // texts are copied out, since the dialog may be gone by the time they are compared.
    DialogDriving::whenThePrintDialogIsUp([&](QPrintDialog& dialog) {
        title = dialog.windowTitle();
        english = englishTexts(dialog);
        for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
            buttons << button->text();
        }
        // Found by the object name it has in Qt's dialog. If that name is not there, `printers`
        // stays empty and the check for the PDF entry fails.
        if (const auto* box = dialog.findChild<QComboBox*>(QStringLiteral("printers"))) {
            for (int i = 0; i < box->count(); ++i) {
                printers << box->itemText(i);
            }
        }
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            labels << label->text();
        }
    });
    QPrinter printer;
    RecordPrintDialog dialog;
    // The callback reads texts and accepts nothing, so the dialog must end without a printer
    // chosen.
    QVERIFY(!dialog.choosePrinter(nullptr, printer));

    QCOMPARE(title, QStringLiteral("印刷"));
    QVERIFY2(buttons.contains(QStringLiteral("印刷(&P)")), qPrintable(buttons.join(u'|')));
    QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(u'|')));
    // This entry mixes Latin and Japanese, which is why englishTexts() keeps PDF as a word of its
    // own.
    QVERIFY2(printers.contains(QStringLiteral("PDF ファイルに出力")),
             qPrintable(printers.join(u'|')));
    QVERIFY2(labels.contains(QStringLiteral("出力ファイル名(&F):")), qPrintable(labels.join(u'|')));
    // What Qt's translation lacks comes from the program's own.
    QVERIFY2(english.isEmpty(), qPrintable(english.join(u'|')));
}

void QtJapaneseTest::boxContextMenuIsJapanese_data()
{
    QTest::addColumn<TextBox::Kind>("kind");
    QTest::newRow("single line") << TextBox::Kind::SingleLine;
    QTest::newRow("multi-line") << TextBox::Kind::MultiLine;
}

void QtJapaneseTest::boxContextMenuIsJapanese()
{
    QFETCH(TextBox::Kind, kind);
    TextBox box(TextBox::Style{kind, Qt::AlignLeft, false});
    box.resize(200, 80);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    // A right click lands on a scroll area's viewport.
    QWidget* target = box.editorWidget();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) {
        target = area->viewport();
    }
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    // Waits for the menu, since it need not be up when sendEvent() returns. The macro keeps no
    // value, so the popup is fetched again on the next line.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());

    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // Cuts a shortcut off the entry: Qt's edit menus put it after a tab, so "元に戻す(&U)"
            // followed by a tab and Ctrl+Z is compared as "元に戻す(&U)".
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
        }
    }
    // Closed before the checks, because a failed check returns at once and would leave the popup
    // open over the next row. The texts are already copied.
    menu->close();
    QVERIFY2(texts.contains(QStringLiteral("元に戻す(&U)")), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(QStringLiteral("すべてを選択")), qPrintable(texts.join(u'|')));
}

QTEST_MAIN(QtJapaneseTest)
#include "tst_qtjapanese.moc"
