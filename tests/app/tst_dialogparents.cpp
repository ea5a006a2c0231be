// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "EndQuestionDialog.h"
#include "ForeignFileDialog.h"
#include "RecordFileDialog.h"
#include "RecordPrintDialog.h"

#include <QApplication>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

// The real dialogs, each asked from a window that is closed while it is open
// (windows close at any moment, and the experimenter window and the viewer
// are deleted on close): the dialog goes with its window, and the answer is
// the safe one, as if the user had cancelled.
class DialogParentsTest : public QObject
{
    Q_OBJECT

public:
    enum class Dialog { EndQuestion, ForeignFile, Print, OpenFile };
    Q_ENUM(Dialog)

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }

    void closingItsWindowCancels_data();
    void closingItsWindowCancels();
};

void DialogParentsTest::closingItsWindowCancels_data()
{
    QTest::addColumn<Dialog>("dialog");
    QTest::newRow("end question") << Dialog::EndQuestion;
    QTest::newRow("foreign-file question") << Dialog::ForeignFile;
    QTest::newRow("print dialog") << Dialog::Print;
    QTest::newRow("open-file dialog") << Dialog::OpenFile;
}

void DialogParentsTest::closingItsWindowCancels()
{
    QFETCH(Dialog, dialog);
#ifdef Q_OS_WIN
    if (dialog == Dialog::Print) {
        QSKIP("the system's own print dialog, whose loop Qt does not run");
    }
#endif
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPointer<QWidget> alive(window);
    // A failed check returns early: the window goes then, and its timer
    // with it.
    const auto cleanup = qScopeGuard([&alive] { delete alive; });
    bool wasUp = false;
    QPointer<QWidget> shown;
    QTimer::singleShot(0, window, [&] {
        wasUp = QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; });
        shown = QApplication::activeModalWidget();
        if (alive) {
            alive->close();
        }
    });

    bool yes = true;
    if (dialog == Dialog::EndQuestion) {
        EndQuestionDialog question;
        yes = question.endDespiteUnsaved(window, 3);
    } else if (dialog == Dialog::ForeignFile) {
        ForeignFileDialog question;
        yes = question.writeAnyway(window, QStringLiteral("record.txt"),
                                   ForeignFileQuestion::Write::Replace);
    } else if (dialog == Dialog::Print) {
        QPrinter printer;
        RecordPrintDialog printing;
        yes = printing.choosePrinter(window, printer);
    } else {
        RecordFileDialog chooser;
        yes = !chooser.chooseFileToOpen(window).isEmpty();
    }

    QVERIFY(!yes);
    QVERIFY(!alive);
    // The dialog was up when its window closed, and went with it.
    QVERIFY(wasUp);
    QVERIFY(!shown);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

QTEST_MAIN(DialogParentsTest)
#include "tst_dialogparents.moc"
