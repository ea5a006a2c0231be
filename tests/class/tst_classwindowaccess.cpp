// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "AnnouncementLabel.h"
#include "ClassColumns.h"
#include "ClassFixtures.h"
#include "ClassReader.h"
#include "ClassTableModel.h"
#include "ClassWindow.h"
#include "FakeServices.h"
#include "ZHistogramPicture.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The class window as a keyboard user and a screen reader meet it: the
// shortcuts, the order of Tab, Enter, sorting by keys, what the accessible
// interfaces say and what the status line tells.
class ClassWindowAccessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() before and cleanup() after every test function, and once for each row of
    // a _data() table, so no row sees files or fake answers left by the one before.
    void init();
    void cleanup();
    void shortcutsPressTheirButtons_data();
    void shortcutsPressTheirButtons();
    void tabStopsOnceAtEachControl();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void sortsFromTheKeyboard();
    void pooledRowIsReadWhole();
    void pictureAndSentenceAreReadAsText();
    void announcesWhatItDid_data();
    void announcesWhatItDid();
    void splitterMovesFromTheKeyboard();
    void fileOpenedAgainIsNotAddedTwice_data();
    void fileOpenedAgainIsNotAddedTwice();

private:
    // Files r0.txt ... of 30 trials, hits rising from 10 by 3 a file.
    QStringList writeClass(int files, const QString& prefix = QStringLiteral("r"));
    // A shown, active window with the files read.
    [[nodiscard]] bool openWith(ClassWindow& window, const QStringList& files);

    // Holds all the files a test writes or saves. QTemporaryDir deletes the folder with its
    // contents when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Stands in for the file chooser, the printing and the question about the next pupil. Tests
    // set the answers beforehand and read the recorded calls afterwards.
    std::unique_ptr<FakeClassServices> m_fakes;
};

namespace {

// Both halves are needed: the reader is also idle before it has begun, and the row count alone
// could be reached while it is still at work.
bool finished(const ClassWindow& window, int rows)
{
    return !window.reader().isReading() && window.model().rowCount() == rows;
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

// The receiver is looked up anew for each press, so a run of presses follows the focus from widget
// to widget as a user's keys would.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
}

// The "(none)" keeps a widget without an accessible interface apart from one whose text is empty,
// and shows up as such in a failed comparison.
QString accessibleText(QObject* object, QAccessible::Text text)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return accessible != nullptr ? accessible->text(text) : QStringLiteral("(none)");
}

} // namespace

void ClassWindowAccessTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_fakes = std::make_unique<FakeClassServices>();
}

void ClassWindowAccessTest::cleanup()
{
    // The windows are locals of the tests and are gone by now, so none is still open on the folder
    // when it is deleted.
    m_dir.reset();
}

// The names depend only on prefix and index, so a second call with the same prefix writes over the
// first files. A test that needs further files passes another prefix. One failed write gives an
// empty list, not a shorter one.
QStringList ClassWindowAccessTest::writeClass(int files, const QString& prefix)
{
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        ClassFixtures::Pupil pupil;
        pupil.trials = 30;
        // Four files get 10, 13, 16 and 19 hits, the numbers the tests below count on. Seven files
        // are the most that fit the 30 trials: the seventh has 28 hits, an eighth would have 31.
        pupil.hits = 10 + 3 * i;
        pupil.name = QStringLiteral("生徒%1").arg(i + 1);
        const QString path = m_dir->filePath(QStringLiteral("%1%2.txt").arg(prefix).arg(i));
        if (!ClassFixtures::writeRecord(path, pupil)) {
            return {};
        }
        paths.append(path);
    }
    return paths;
}

// The row count awaited is the number of paths, so the window must start with an empty table and
// the paths must differ from each other. False means that the window did not become active or the
// rows did not arrive in time.
bool ClassWindowAccessTest::openWith(ClassWindow& window, const QStringList& files)
{
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() only knows a widget in the active window, so without this wait
    // focused() could be null and key presses would go astray.
    if (!QTest::qWaitForWindowActive(&window)) {
        return false;
    }
    window.openPaths(files);
    // qWaitFor() keeps the event loop running between its checks, so work that is finished through
    // events can go on.
    return QTest::qWaitFor([&] { return finished(window, static_cast<int>(files.size())); });
}

// The buttons are given by name because the table is built before there is a window to take
// pointers from.
void ClassWindowAccessTest::shortcutsPressTheirButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Ctrl+O opens files")
        << QStringLiteral("open") << QKeySequence(QStringLiteral("Ctrl+O"));
    QTest::newRow("Ctrl+S saves the CSV")
        << QStringLiteral("csv") << QKeySequence(QStringLiteral("Ctrl+S"));
    QTest::newRow("Ctrl+P prints")
        << QStringLiteral("print") << QKeySequence(QStringLiteral("Ctrl+P"));
    QTest::newRow("Ctrl+N asks for the next pupil")
        << QStringLiteral("next") << QKeySequence(QStringLiteral("Ctrl+N"));
}

void ClassWindowAccessTest::shortcutsPressTheirButtons()
{
    QFETCH(QString, button);
    QFETCH(QKeySequence, key);
    const QStringList files = writeClass(3);
    const QStringList more = writeClass(2, QStringLiteral("more"));
    const QString csv = m_dir->filePath(QStringLiteral("class.csv"));
    // All the answers are set for every row, though each row uses only those of its own button.
    m_fakes->fileChooser.filesToOpen = more;
    m_fakes->fileChooser.csvFile = csv;
    m_fakes->printing.answer = false;
    ClassWindow window(m_fakes->services);
    window.setClassFolder(m_dir->path());
    QVERIFY(openWith(window, files));
    QTRY_VERIFY(window.folderPolled().has_value());
    // The folder already holds more0.txt and more1.txt, and its first poll must leave the table at
    // three rows. The "open" row below then counts 3 + 2 = 5.
    QTRY_COMPARE(window.model().rowCount(), 3);

    const QMap<QString, QPushButton*> buttons{{QStringLiteral("open"), window.openButton()},
                                              {QStringLiteral("csv"), window.csvButton()},
                                              {QStringLiteral("print"), window.printButton()},
                                              {QStringLiteral("next"), window.nextPupilButton()}};
    QPushButton* pressed = buttons.value(button);
    // A screen reader tells the shortcut with the button.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pressed);
    QVERIFY(accessible->actionInterface() != nullptr);
    // The accessible interface gives the portable spelling of the key, while the tooltip below
    // shows the platform's own, which differs on macOS. Hence the two forms of toString().
    QCOMPARE(accessible->actionInterface()->keyBindingsForAction(
                 QAccessibleActionInterface::pressAction()),
             QStringList{key.toString()});
    QVERIFY(pressed->toolTip().contains(key.toString(QKeySequence::NativeText)));

    // Wherever the focus is.
    window.filesView()->setFocus();
    QTest::keySequence(&window, key);
    // Each button is known by its own effect: two more rows, a file on disk, one call to the
    // printing, or one question asked. The checks wait, as the effect may come after the key event
    // has returned.
    if (button == QStringLiteral("open")) {
        QTRY_VERIFY(finished(window, 5));
    } else if (button == QStringLiteral("csv")) {
        QTRY_VERIFY(QFileInfo::exists(csv));
    } else if (button == QStringLiteral("print")) {
        QTRY_COMPARE(m_fakes->printing.calls, 1);
    } else {
        QTRY_COMPARE(m_fakes->pupilQuestion.proposedNumbers.size(), 1);
    }
}

void ClassWindowAccessTest::tabStopsOnceAtEachControl()
{
    ClassWindow window(m_fakes->services);
    QVERIFY(openWith(window, writeClass(4)));
    QTableView* files = window.filesView();
    QWidget* start = window.nextPupilButton();
    start->setFocus();
    QTRY_COMPARE(focused(), start);

    // Tab goes round every control once and comes back to the first.
    QList<QWidget*> round{start};
    // The limit ends the loop if Tab never comes back to the start, for instance when two other
    // widgets pass the focus between them. The comparison after the loop then fails.
    for (int i = 0; i < 30; ++i) {
        press(Qt::Key_Tab);
        // This must come before the check for repeats: the start is in the list from the
        // beginning, so the end of a proper round would otherwise count as a second visit.
        if (focused() == start) {
            break;
        }
        QVERIFY2(!round.contains(focused()),
                 qPrintable(QStringLiteral("Tab came to %1 twice in one round")
                                .arg(QLatin1String(focused()->metaObject()->className()))));
        round.append(focused());
    }
    QCOMPARE(focused(), start);
    // These must be among the stops, but the round may hold others, and the order of this list is
    // not checked. Only the step from the files to the pooled row is, just below.
    const QList<QWidget*> stops{window.openButton(),  window.csvButton(),
                                window.printButton(), files,
                                window.pooledView(),  window.splitter()->handle(1),
                                window.picture(),     window.sentenceLabel()};
    for (QWidget* stop : stops) {
        QVERIFY2(round.contains(stop), stop->metaObject()->className());
    }
    // The files were found in the round above and are not its start at index 0, so at is at least
    // 1 and at - 1 is a valid stop.
    const auto at = round.indexOf(files);
    QCOMPARE(round.value(at + 1), window.pooledView());

    // Shift+Tab and Ctrl+Tab leave the table too; the arrows stay in it.
    files->setFocus();
    // A known cell to start from: Down leads to row 1 and Right to the column after the hits.
    files->setCurrentIndex(files->model()->index(0, ClassColumns::Hits));
    press(Qt::Key_Down);
    QCOMPARE(focused(), files);
    QCOMPARE(files->currentIndex().row(), 1);
    press(Qt::Key_Right);
    QCOMPARE(files->currentIndex().column(), ClassColumns::Hits + 1);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. The current cell has cells on
    // both sides, so a table that used Tab to go from cell to cell would keep the focus here.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), round.value(at - 1));
    files->setFocus();
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(focused(), window.pooledView());
    // Two steps back: the first returns from the pooled row to the files, the second leaves the
    // files for the stop before them.
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(focused(), files);
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(focused(), round.value(at - 1));
}

// Qt has separate key codes for the two keys, and the one on the keypad also carries
// KeypadModifier. A handler that compares only Key_Return, or wants no modifier at all, would miss
// the second row.
void ClassWindowAccessTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Enter on the keypad")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void ClassWindowAccessTest::enterPressesTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const QString csv = m_dir->filePath(QStringLiteral("class.csv"));
    m_fakes->fileChooser.csvFile = csv;
    ClassWindow window(m_fakes->services);
    QVERIFY(openWith(window, writeClass(3)));
    window.csvButton()->setFocus();
    QTRY_COMPARE(focused(), window.csvButton());
    press(key, modifiers);
    QTRY_VERIFY(QFileInfo::exists(csv));

    // Ctrl+Enter is not Enter; a disabled button takes nothing.
    QVERIFY(QFile::remove(csv));
    press(key, modifiers | Qt::ControlModifier);
    QVERIFY(!QFileInfo::exists(csv));
    window.clearButton()->setFocus();
    // Clear obeys Enter as well, taking the table from three rows to none, and with no rows the
    // CSV button is disabled.
    press(key, modifiers);
    QTRY_COMPARE(window.model().rowCount(), 0);
    QVERIFY(!window.csvButton()->isEnabled());
}

void ClassWindowAccessTest::sortsFromTheKeyboard()
{
    ClassWindow window(m_fakes->services);
    QVERIFY(openWith(window, writeClass(4)));
    QTableView* files = window.filesView();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(files);
    // The table starts in ascending order of the number column, and its description names both
    // column and direction.
    QVERIFY(table->text(QAccessible::Description).contains(QStringLiteral("「番号」の昇順")));

    // Reads through the view's own model, so row 0 is the top row as shown after sorting.
    const auto hitsOf = [files](int row) {
        return files->model()->index(row, ClassColumns::Hits).data().toInt();
    };
    // The header as the table's child, which the table keeps: the cells'
    // columnHeaderCells() hands out a new interface each time in Qt 6.4.
    const auto headerDescription = [table, files](int column) {
        // The header is found by its title, as the table's children include cells too and their
        // positions are no column numbers.
        const QString name = files->model()->headerData(column, Qt::Horizontal).toString();
        for (int i = 0; i < table->childCount(); ++i) {
            QAccessibleInterface* child = table->child(i);
            if (child != nullptr && child->role() == QAccessible::ColumnHeader &&
                child->text(QAccessible::Name) == name) {
                return child->text(QAccessible::Description);
            }
        }
        // Must differ from an empty text, which is the expected answer for a column that is not
        // sorted. A header that was not found would otherwise pass for one.
        return QStringLiteral("(no header)");
    };
    QCOMPARE(headerDescription(ClassColumns::Number), QStringLiteral("昇順に並んでいます"));

    files->setFocus();
    // The column to sort by is that of the current cell, so the cell is put among the hits. The
    // row does not matter.
    files->setCurrentIndex(files->model()->index(1, ClassColumns::Hits));
    press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    // The four files have 10, 13, 16 and 19 hits, so in descending order 19 is at the top and 10
    // in row 3.
    QCOMPARE(hitsOf(0), 19);
    QCOMPARE(hitsOf(3), 10);
    QCOMPARE(files->horizontalHeader()->sortIndicatorSection(), int(ClassColumns::Hits));
    QCOMPARE(headerDescription(ClassColumns::Hits), QStringLiteral("降順に並んでいます"));
    // The column sorted before must lose its description, or a screen reader would name two sorted
    // columns.
    QCOMPARE(headerDescription(ClassColumns::Number), QString());
    QVERIFY(table->text(QAccessible::Description).contains(QStringLiteral("「的中数」の降順")));
    QCOMPARE(window.announcementLabel()->text(),
             QStringLiteral("「的中数」の降順に並べ替えました。"));
    // Sorting must leave the user in place: the focus stays in the table and the current cell in
    // the sorted column.
    QCOMPARE(focused(), files);
    QCOMPARE(files->currentIndex().column(), int(ClassColumns::Hits));

    press(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(hitsOf(0), 10);
    QCOMPARE(headerDescription(ClassColumns::Hits), QStringLiteral("昇順に並んでいます"));
    // The mouse's sort is told the same.
    files->horizontalHeader()->setSortIndicator(ClassColumns::Trials, Qt::DescendingOrder);
    QCOMPARE(window.announcementLabel()->text(),
             QStringLiteral("「試行数」の降順に並べ替えました。"));
}

void ClassWindowAccessTest::pooledRowIsReadWhole()
{
    ClassWindow window(m_fakes->services);
    QVERIFY(openWith(window, writeClass(3)));
    QTableView* pooled = window.pooledView();
    QVERIFY(pooled->focusPolicy() & Qt::TabFocus);
    // 10 + 13 + 16 hits of 90.
    const QString read = accessibleText(pooled, QAccessible::Description);
    // The parts are looked for one by one, each a column's title with its value, which leaves the
    // text between them free to change.
    for (const QString& part : {QStringLiteral("ファイル 合計（3 ファイル）"),
                                QStringLiteral("試行数 90"), QStringLiteral("的中数 39")}) {
        QVERIFY2(read.contains(part), qPrintable(read));
    }
    window.openPaths(writeClass(1, QStringLiteral("late")));
    // The late file brings 30 more trials, 90 + 30 = 120. The description must follow the table
    // and not keep what it said when the window was filled.
    QTRY_VERIFY(
        accessibleText(pooled, QAccessible::Description).contains(QStringLiteral("試行数 120")));
}

void ClassWindowAccessTest::pictureAndSentenceAreReadAsText()
{
    ClassWindow window(m_fakes->services);
    QVERIFY(openWith(window, writeClass(3)));
    QVERIFY(window.picture()->focusPolicy() & Qt::TabFocus);
    // Three files make three pupils, and the description begins its sentence on their z with that
    // count.
    QVERIFY(accessibleText(window.picture(), QAccessible::Description)
                .contains(QStringLiteral("3 人の z は")));

    QLabel* sentence = window.sentenceLabel();
    QVERIFY(sentence->focusPolicy() & Qt::TabFocus);
    // Checked apart from the Tab focus, since neither brings the other: one lets Tab reach the
    // label, the other lets the keys select its text.
    QVERIFY(sentence->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(sentence);
    // A screen reader reads a label by its name.
    QCOMPARE(accessible->text(QAccessible::Name), sentence->text());
}

// Several of the texts are only the beginning of the sentence, cut where a file's path follows, so
// the test compares with startsWith().
void ClassWindowAccessTest::announcesWhatItDid_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("told");
    QTest::newRow("files added") << QStringLiteral("add")
                                 << QStringLiteral(
                                        "2 ファイルを表に加えました。表は 5 ファイルです。");
    QTest::newRow("table emptied")
        << QStringLiteral("clear") << QStringLiteral("表を空にしました。");
    QTest::newRow("CSV saved") << QStringLiteral("csv") << QStringLiteral("表を CSV で「");
    QTest::newRow("saved twice, told twice")
        << QStringLiteral("csv twice") << QStringLiteral("表を CSV で「");
    QTest::newRow("printed to PDF")
        << QStringLiteral("print") << QStringLiteral("表と図を PDF で「");
    QTest::newRow("a pupil's record saved into the class folder")
        << QStringLiteral("saved") << QStringLiteral("「1_山田.txt」を表に加えました。");
    QTest::newRow("a pupil's record saved again")
        << QStringLiteral("saved again")
        << QStringLiteral("「1_山田.txt」の記録が新しくなりました。");
}

void ClassWindowAccessTest::announcesWhatItDid()
{
    QFETCH(QString, action);
    QFETCH(QString, told);
    m_fakes->fileChooser.csvFile = m_dir->filePath(QStringLiteral("class.csv"));
    m_fakes->printing.outputFile = m_dir->filePath(QStringLiteral("class.pdf"));
    ClassWindow window(m_fakes->services);
    QVERIFY(openWith(window, writeClass(3)));
    AnnouncementLabel* line = window.announcementLabel();
    // The sentence every row starts from. None of the expected texts begins like it, so a line
    // that was never updated cannot pass the check at the end.
    QCOMPARE(line->text(), QStringLiteral("3 ファイルを表に加えました。表は 3 ファイルです。"));

    if (action == QStringLiteral("add")) {
        window.openPaths(writeClass(2, QStringLiteral("more")));
        QTRY_VERIFY(finished(window, 5));
    } else if (action == QStringLiteral("clear")) {
        // click() returns after the connected slots have run, and the check at the end does not
        // wait. Emptying, saving and printing must therefore have told their result by then.
        window.clearButton()->click();
    } else if (action == QStringLiteral("csv")) {
        window.csvButton()->click();
    } else if (action.startsWith(QStringLiteral("saved"))) {
        const QString folder = m_dir->filePath(QStringLiteral("class"));
        QVERIFY(QDir().mkpath(folder));
        window.setClassFolder(folder);
        // The record is written only after the first poll of the still empty folder, so that it
        // comes as a new file and not as one that was there from the start.
        QTRY_VERIFY(window.folderPolled().has_value());
        ClassFixtures::Pupil pupil;
        const QString record = folder + QStringLiteral("/1_山田.txt");
        QVERIFY(ClassFixtures::writeRecord(record, pupil));
        QTRY_COMPARE(window.model().rowCount(), 4);
        if (action == QStringLiteral("saved again")) {
            // The row can appear before its sentence. Writing the record again only after the
            // addition has been told keeps the two events apart, so the second sentence must come
            // from the change.
            QTRY_VERIFY(line->text().contains(QStringLiteral("加えました")));
            // Writes the same path with other contents, so the row is renewed and the sentence
            // speaks of a new record, not of an added file.
            pupil.hits = 7;
            QVERIFY(ClassFixtures::writeRecord(record, pupil));
            QTRY_VERIFY(line->text().startsWith(told));
        }
        QTRY_VERIFY(line->text().startsWith(told));
    } else if (action == QStringLiteral("csv twice")) {
        // Both saves go to the same path, so the second must replace the first file and tell it
        // with the same opening words.
        window.csvButton()->click();
        window.csvButton()->click();
    } else {
        window.printButton()->click();
    }
    QVERIFY2(line->text().startsWith(told), qPrintable(line->text()));
    // Read as a status bar, its text its name.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(line);
    QCOMPARE(accessible->role(), QAccessible::StatusBar);
    QCOMPARE(accessible->text(QAccessible::Name), line->text());
}

void ClassWindowAccessTest::splitterMovesFromTheKeyboard()
{
    ClassWindow window(m_fakes->services);
    QVERIFY(openWith(window, writeClass(2)));
    QSplitter* splitter = window.splitter();
    QCOMPARE(accessibleText(splitter, QAccessible::Name), QStringLiteral("表と図"));
    // QSplitter keeps handle 0 hidden. The one between the first and the second widget has the
    // index 1.
    QWidget* handle = splitter->handle(1);
    QCOMPARE(accessibleText(handle, QAccessible::Name), QStringLiteral("表と図の境目"));
    QVERIFY(handle->focusPolicy() & Qt::TabFocus);

    handle->setFocus();
    QTRY_COMPARE(focused(), handle);
    const int before = splitter->sizes().constFirst();
    press(Qt::Key_Right);
    QVERIFY2(splitter->sizes().constFirst() > before,
             qPrintable(QStringLiteral("%1 → %2").arg(before).arg(splitter->sizes().constFirst())));
    // The first Left takes back the Right, the second goes beyond the starting place, which makes
    // the width smaller than before.
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    QVERIFY(splitter->sizes().constFirst() < before);
    // As far as each side's least width allows.
    press(Qt::Key_Home);
    // Home pushes the handle left until the first side has its least width, and End pushes it
    // right until the second side has. Each time the side that shrinks is measured.
    QCOMPARE(splitter->sizes().constFirst(), splitter->widget(0)->minimumSizeHint().width());
    press(Qt::Key_End);
    QCOMPARE(splitter->sizes().constLast(), splitter->widget(1)->minimumSizeHint().width());
}

// Unlike the announcements above, the whole sentence is compared. If something was added it comes
// first, then the refused files by name without their folder. If nothing was added, only the
// refusal is told.
void ClassWindowAccessTest::fileOpenedAgainIsNotAddedTwice_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("told");
    QTest::newRow("the same files again")
        << QStringLiteral("again") << 3
        << QStringLiteral("「r0.txt」「r1.txt」「r2.txt」は表にもうあるので、加えませんでした。");
    QTest::newRow("another spelling of a path")
        << QStringLiteral("spelling") << 3
        << QStringLiteral("「r1.txt」は表にもうあるので、加えませんでした。");
    // The folder holds r0.txt to r2.txt and new0.txt: three are refused, one is added, 3 + 1 = 4
    // rows.
    QTest::newRow("their folder, with a new file")
        << QStringLiteral("folder") << 4
        << QStringLiteral("1 ファイルを表に加えました。表は 4 ファイルです。"
                          "「r0.txt」「r1.txt」「r2.txt」は表にもうあるので、加えませんでした。");
    // The first mention of new0.txt is added and the second refused, so one call must also compare
    // its paths with each other, not just with the rows already there.
    QTest::newRow("one file twice in one go")
        << QStringLiteral("twice") << 4
        << QStringLiteral("1 ファイルを表に加えました。表は 4 ファイルです。"
                          "「new0.txt」は表にもうあるので、加えませんでした。");
}

void ClassWindowAccessTest::fileOpenedAgainIsNotAddedTwice()
{
    QFETCH(QString, how);
    QFETCH(int, rows);
    QFETCH(QString, told);
    const QStringList files = writeClass(3);
    ClassWindow window(m_fakes->services);
    QVERIFY(openWith(window, files));
    QStringList again = files;
    if (how == QStringLiteral("spelling")) {
        // The same file under a different string, which a plain comparison of the paths as given
        // would take for a new one.
        again = {m_dir->path() + QStringLiteral("/./r1.txt")};
    } else if (how == QStringLiteral("folder")) {
        // The returned path is not needed: the window gets only the folder and has to find the new
        // file in it.
        writeClass(1, QStringLiteral("new"));
        again = {m_dir->path()};
    } else if (how == QStringLiteral("twice")) {
        const QString added = writeClass(1, QStringLiteral("new")).constFirst();
        again = {added, added};
    }
    window.openPaths(again);
    QTRY_VERIFY(!window.reader().isReading());
    // In the first two rows the count stays at 3 from beginning to end, so it cannot show that the
    // window is done. The sentence can, and the rows are counted after it.
    QTRY_COMPARE(window.announcementLabel()->text(), told);
    QCOMPARE(window.model().rowCount(), rows);
    for (const FileRow& row : window.model().rows()) {
        QVERIFY2(row.repeatOf.isEmpty(), qPrintable(row.file));
    }
}

// Makes the QApplication that widgets need and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ClassWindowAccessTest)
#include "tst_classwindowaccess.moc"
