// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassColumns.h"
#include "ClassFixtures.h"
#include "ClassReader.h"
#include "ClassTableModel.h"
#include "ClassWindow.h"
#include "FakeServices.h"
#include "PdfReading.h"
#include "PipesAndSockets.h"
#include "ProjectorView.h"
#include "RecordsTable.h"
#include "TestDisks.h"
#include "ZHistogramDescription.h"
#include "ZHistogramPicture.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using ClassFixtures::Pupil;

// Drives the real class window as a user would, with clicks, keys, drops and opened paths, and
// checks what its table, pooled row, picture, texts and output files then hold. Fake services
// stand in for the file dialog, the printing and the notices, so a test sets their answers
// beforehand and reads the messages afterwards. Reading goes on while the event loop runs: tests
// write records, hand over the paths and wait until reading has finished before they look at
// results. Each test gets a new folder and new fakes.
class ClassWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function, and for a test with data around
    // each of its rows.
    void init();
    void cleanup();
    void filesFromTheCommandLine();
    void enterPressesTheFocusedButton();
    void drop_data();
    void drop();
    void filesFromTheDialog();
    void tableSortsByValueAndThePooledRowStaysApart();
    void pooledSumsFitTheirColumns();
    void pictureAndSentenceFollowTheTable();
    void projectorViewFillsTheScreen_data();
    void projectorViewFillsTheScreen();
    void csvIsEspRecordsCsv();
    void failedCsvIsTold();
    void printsTableAndPictureToPdf();
    void resultSheetsForTheChosenOrTheClass_data();
    void resultSheetsForTheChosenOrTheClass();
    void noOutputOverARecord_data();
    void noOutputOverARecord();
    void failedPrintIsTold_data();
    void failedPrintIsTold();
    void slowReadingShowsProgressAndStaysLive();
    void closedWhileReading();
    void filesThatWouldWaitGetTheirRowAtOnce_data();
    void filesThatWouldWaitGetTheirRowAtOnce();
    void clearEmptiesTheTable();

private:
    // Files r0.txt ... in the test's folder, each of `trials` trials with
    // hits rising from a third to two thirds.
    QStringList writeClass(int files, int trials = 30, const QString& folder = QString());

    // Deleted in cleanup together with all that a test wrote into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Windows are given its services, so it has to outlive them. They are locals of the tests and
    // gone before init replaces it.
    std::unique_ptr<FakeClassServices> m_fakes;
};

namespace {

// Asks the view's own model, so the row is the one shown after sorting and not the order of
// loading.
QString cell(const QTableView& view, int row, int column)
{
    return view.model()->index(row, column).data().toString();
}

// Gives an empty array for a file that cannot be opened as well as for an empty one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a file manager gives when files are dropped: file URLs.
void dropOn(QWidget& target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    data.setUrls(urls);
    const QPoint at = target.rect().center();
    // The events are sent directly, without the window system. The drag has to be accepted first,
    // since a real drop reaches only a widget that took the drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    // A failed check here leaves only this helper, not the test that called it, so the caller has
    // to ask whether the test has failed.
    QVERIFY2(enter.isAccepted(), "the window refused the drag");
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    QVERIFY(drop.isAccepted());
}

// The current folder for as long as it lives.
class CurrentFolder
{
public:
    // The old folder is read before the new one is entered, because members are initialised in the
    // order of their declaration. Swapping the two members would make the destructor return to the
    // wrong folder.
    explicit CurrentFolder(const QString& folder)
        : m_before(QDir::currentPath()), m_entered(QDir::setCurrent(folder))
    {
    }
    // Runs on an early return from a failed check too, so later tests do not inherit the folder,
    // and the temporary folder is no longer the current one when it is deleted.
    ~CurrentFolder() { QDir::setCurrent(m_before); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    bool entered() const { return m_entered; }

private:
    QString m_before;
    bool m_entered;
};

// Both conditions are needed: the row count alone could be reached while reading is still winding
// up, and an idle reader alone says nothing about how many files arrived.
bool finished(const ClassWindow& window, int rows)
{
    return !window.reader().isReading() && window.model().rowCount() == rows;
}

} // namespace

void ClassWindowTest::init()
{
    // A new folder for each run, so files left by one test cannot be picked up by another.
    m_dir = std::make_unique<QTemporaryDir>();
    m_fakes = std::make_unique<FakeClassServices>();
}

void ClassWindowTest::cleanup()
{
    m_dir.reset();
}

// Returns the paths in the order r0, r1 and so on, or an empty list as soon as one file cannot be
// written.
QStringList ClassWindowTest::writeClass(int files, int trials, const QString& folder)
{
    const QString where = folder.isEmpty() ? m_dir->path() : folder;
    QDir().mkpath(where);
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        Pupil pupil;
        pupil.trials = trials;
        // Integer steps, multiplied before dividing so that they do not collapse to 0. With 4
        // files of 30 trials the hits are 10, 13, 16 and 20. The max keeps a single file from
        // dividing by 0.
        pupil.hits = trials / 3 + (trials / 3) * i / std::max(1, files - 1);
        // Pupils are numbered from 1 but files from 0: r0.txt belongs to 生徒1.
        pupil.name = QStringLiteral("生徒%1").arg(i + 1);
        const QString path = where + QStringLiteral("/r%1.txt").arg(i);
        if (!ClassFixtures::writeRecord(path, pupil)) {
            return {};
        }
        paths.append(path);
    }
    return paths;
}

void ClassWindowTest::filesFromTheCommandLine()
{
    const QStringList files = writeClass(5);
    QCOMPARE(files.size(), 5);
    ClassWindow window(m_fakes->services);
    QCOMPARE(window.windowTitle(), QStringLiteral("超能力実験の集計"));
    // Nothing is loaded yet, so there is nothing to save.
    QVERIFY(!window.csvButton()->isEnabled());
    window.show();
    window.openPaths(files);
    // Reading happens in the background; this keeps the event loop running until the rows are
    // there.
    QTRY_VERIFY(finished(window, 5));
    const QTableView& view = *window.filesView();
    QCOMPARE(view.model()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        // In the system's separators: backslashes on Windows.
        QCOMPARE(cell(view, row, ClassColumns::File), QDir::toNativeSeparators(files[row]));
        QCOMPARE(cell(view, row, ClassColumns::Name), QStringLiteral("生徒%1").arg(row + 1));
    }
    QCOMPARE(cell(*window.pooledView(), 0, ClassColumns::File),
             QStringLiteral("合計（5 ファイル）"));
    QVERIFY(window.csvButton()->isEnabled());
    QVERIFY(window.printButton()->isEnabled());
    // No notice may appear when all files could be read.
    QVERIFY(m_fakes->notifier.messages.isEmpty());
}

void ClassWindowTest::drop_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("onTheTable");
    QTest::newRow("files on the window") << false << false;
    QTest::newRow("a folder on the window") << true << false;
    QTest::newRow("files on the table") << false << true;
}

void ClassWindowTest::drop()
{
    QFETCH(bool, folder);
    QFETCH(bool, onTheTable);
    const QString classFolder = m_dir->filePath(QStringLiteral("3年1組"));
    // Twelve files, so that r10 and r11 exist and sorting by name as text would differ from
    // sorting by number.
    const QStringList files = writeClass(12, 30, classFolder);
    QCOMPARE(files.size(), 12);
    ClassWindow window(m_fakes->services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A table receives its drops on the viewport, not on the view itself, so the event has to go
    // there to test that path.
    QWidget& target = onTheTable ? *window.filesView()->viewport() : window;
    // The file manager's selection order is its own; the table's is by name.
    dropOn(target, folder ? QStringList{classFolder} : QStringList{files[2], files[10], files[0]});
    // A check that failed inside dropOn does not stop this function; without this the wait below
    // would run until its time limit.
    if (QTest::currentTestFailed()) {
        return;
    }
    const int expected = folder ? 12 : 3;
    QTRY_VERIFY(finished(window, expected));
    // In name order, numbers by value: r2 before r10.
    const QStringList inOrder = folder ? files : QStringList{files[0], files[2], files[10]};
    QStringList shown;
    for (int row = 0; row < expected; ++row) {
        // cleanPath turns the system's separators back into slashes, the form in which the
        // expected paths are written.
        shown.append(QDir::cleanPath(cell(*window.filesView(), row, ClassColumns::File)));
    }
    QCOMPARE(shown, inOrder);
}

void ClassWindowTest::filesFromTheDialog()
{
    const QStringList files = writeClass(12);
    // As the dialog lists them, r10 before r2.
    m_fakes->fileChooser.filesToOpen = QStringList{files[1], files[10], files[11], files[2]};
    ClassWindow window(m_fakes->services);
    window.show();
    QTest::mouseClick(window.openButton(), Qt::LeftButton);
    QTRY_VERIFY(finished(window, 4));
    for (const int row : {0, 1, 2, 3}) {
        QCOMPARE(
            cell(*window.filesView(), row, ClassColumns::File),
            QDir::toNativeSeparators(QStringList{files[1], files[2], files[10], files[11]}[row]));
    }
    // Cancelled: nothing changes.
    m_fakes->fileChooser.filesToOpen.clear();
    QTest::mouseClick(window.openButton(), Qt::LeftButton);
    QCOMPARE(window.model().rowCount(), 4);
}

void ClassWindowTest::tableSortsByValueAndThePooledRowStaysApart()
{
    QStringList files;
    // The trials are 100, 9 and 10, an order that is wrong both as it stands and when sorted as
    // text.
    for (const auto& [trials, hits] : {std::pair{100, 50}, {9, 4}, {10, 5}}) {
        Pupil pupil;
        pupil.trials = trials;
        pupil.hits = hits;
        files.append(m_dir->filePath(QStringLiteral("t%1.txt").arg(trials)));
        QVERIFY(ClassFixtures::writeRecord(files.back(), pupil));
    }
    ClassWindow window(m_fakes->services);
    window.show();
    window.openPaths(files);
    QTRY_VERIFY(finished(window, 3));
    QTableView& view = *window.filesView();
    // A click on the header, as the user sorts.
    QHeaderView& header = *view.horizontalHeader();
    // A point a little inside the section's left edge. The position is relative to the viewport,
    // which is also the widget that receives the click.
    const QPoint trialsHeader(header.sectionViewportPosition(ClassColumns::Trials) + 5,
                              header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, trialsHeader);
    QCOMPARE(header.sortIndicatorSection(), int(ClassColumns::Trials));
    // The first click on a column must sort it in ascending order.
    const QStringList ascending = {cell(view, 0, ClassColumns::Trials),
                                   cell(view, 1, ClassColumns::Trials),
                                   cell(view, 2, ClassColumns::Trials)};
    QCOMPARE(ascending,
             (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("100")}));
    QCOMPARE(view.model()->rowCount(), 3);
    QCOMPARE(window.pooledView()->model()->rowCount(), 1);
    // 100 + 9 + 10. The sum sits in a view and model of its own, so sorting cannot move it among
    // the files.
    QCOMPARE(cell(*window.pooledView(), 0, ClassColumns::Trials), QStringLiteral("119"));
    // The pooled row keeps under the files' columns.
    view.setColumnWidth(ClassColumns::File, 321);
    // Widening a column above must carry over to the pooled view at once.
    QCOMPARE(window.pooledView()->columnWidth(ClassColumns::File), 321);
}

// The pooled row's texts are longer than the files' (short names, as a
// teacher gives them from the class's folder) and bold: the columns fitted
// to the files' rows and the header must still show them whole.
void ClassWindowTest::pooledSumsFitTheirColumns()
{
    // Three digits in each file's row but five in the sum: 12 × 999 = 11988.
    const QStringList paths = writeClass(12, 999);
    // The window gets bare file names, which resolve against the current folder, so this object
    // has to live until reading is done.
    const CurrentFolder classFolder(m_dir->path());
    QVERIFY(classFolder.entered());
    QStringList names;
    for (const QString& path : paths) {
        names.append(QFileInfo(path).fileName());
    }
    ClassWindow window(m_fakes->services);
    window.show();
    window.openPaths(names);
    QTRY_VERIFY(finished(window, 12));
    const QTableView& pooled = *window.pooledView();
    QCOMPARE(cell(pooled, 0, ClassColumns::Trials), QStringLiteral("11988"));
    // Measured with the pooled view's own font, since its texts are wider than the same texts in
    // the files' rows.
    const QFontMetrics metrics(pooled.font());
    // Where the view's item delegate starts eliding a text.
    const int margin =
        pooled.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &pooled) + 1;
    for (int column = 0; column < pooled.model()->columnCount(); ++column) {
        // The long texts' columns stop growing: they may cut a text short.
        if (column != ClassColumns::File && !ClassColumns::isNumeric(column)) {
            continue;
        }
        const QString text = cell(pooled, 0, column);
        // The text needs the margin on both sides, hence twice.
        QVERIFY2(metrics.horizontalAdvance(text) + 2 * margin <= pooled.columnWidth(column),
                 qPrintable(QStringLiteral("column %1: %2 in %3 px")
                                .arg(column)
                                .arg(text)
                                .arg(pooled.columnWidth(column))));
    }
}

void ClassWindowTest::pictureAndSentenceFollowTheTable()
{
    ClassWindow window(m_fakes->services);
    window.show();
    QVERIFY(window.sentenceLabel()->text().contains(QStringLiteral("ドロップ")));
    // File i has 66 + 66 × i / 29 hits, rounded down. File 8 has 84 and file 9 has 86, file 21 has
    // 113 and file 22 has 116. So files 0 to 8 lie below the usual range and files 22 to 29 above
    // it.
    window.openPaths(writeClass(30, 200));
    QTRY_VERIFY(finished(window, 30));
    const ZHistogram& histogram = window.picture()->histogram();
    QCOMPARE(histogram.files(), 30);
    // Of 66 to 132 hits in 200, 8 are above the usual 86〜114 and 9 below.
    const QString sentence = window.sentenceLabel()->text();
    QVERIFY2(sentence.startsWith(QStringLiteral("30 人のうち、偶然より多く当たった人は 8 人、"
                                                "偶然より少なかった人は 9 人です。")),
             qPrintable(sentence));
    // The picture's words tell what it draws, not the sentence again.
    QCOMPARE(window.picture()->accessibleDescription(), describeZHistogram(histogram));
    QVERIFY(window.picture()->accessibleDescription().contains(QStringLiteral("30 人の z は")));
    // 2,956 of 6,000 is within the usual 2,924〜3,076.
    QVERIFY(window.headlineLabel()->isVisible());
    QCOMPARE(window.headlineLabel()->text(),
             QStringLiteral("クラス全体: 6,000 回中 2,956 回当たり（49.3 %）。偶然なら 50 %、"
                            "ふつうは 48.7〜51.3 %。偶然でもふつうに出る当たりの数です。"));
    // Rows 0, 15 and 29 have 66, 100 and 132 hits in 200 trials: one below the usual range, one
    // exactly at chance and one above it.
    const int column = ClassColumns::AgainstChance;
    QCOMPARE(cell(*window.filesView(), 0, column), QStringLiteral("偶然より少ない"));
    QCOMPARE(cell(*window.filesView(), 15, column), QStringLiteral("ほぼ偶然"));
    QCOMPARE(cell(*window.filesView(), 29, column), QStringLiteral("偶然より多い"));
    QCOMPARE(cell(*window.pooledView(), 0, column), QStringLiteral("ほぼ偶然"));
}

// The four pupils have 10, 13, 16 and 20 hits. Sorted downwards, row 0 is 生徒4 and row 2 is 生徒2, so
// the second case would fail if rows were taken from the unsorted table.
void ClassWindowTest::resultSheetsForTheChosenOrTheClass_data()
{
    QTest::addColumn<QList<int>>("selected"); // rows as shown
    QTest::addColumn<QStringList>("names");   // on the pages, in order

    QTest::newRow("nobody chosen: the whole class")
        << QList<int>{}
        << QStringList{QStringLiteral("生徒1"), QStringLiteral("生徒2"), QStringLiteral("生徒3"),
                       QStringLiteral("生徒4")};
    // Sorted by hits, highest first, the pages follow the table.
    QTest::newRow("two chosen, as the table shows them")
        << QList<int>{0, 2} << QStringList{QStringLiteral("生徒4"), QStringLiteral("生徒2")};
}

void ClassWindowTest::resultSheetsForTheChosenOrTheClass()
{
    REQUIRE_PDF_TOOLS();
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, names);
    ClassWindow window(m_fakes->services);
    window.show();
    window.openPaths(writeClass(4));
    QTRY_VERIFY(finished(window, 4));
    if (!selected.isEmpty()) {
        // Sorted before selecting, because the chosen row numbers mean rows as shown.
        window.filesView()->sortByColumn(ClassColumns::Hits, Qt::DescendingOrder);
        for (const int row : selected) {
            // Select without clearing, so the second row is added to the first instead of
            // replacing it.
            window.filesView()->selectionModel()->select(window.filesView()->model()->index(row, 0),
                                                         QItemSelectionModel::Select |
                                                             QItemSelectionModel::Rows);
        }
    }
    m_fakes->printing.outputFile = m_dir->filePath(QStringLiteral("結果シート.pdf"));
    QTest::mouseClick(window.sheetsButton(), Qt::LeftButton);
    QVERIFY2(m_fakes->notifier.messages.isEmpty(),
             qPrintable(m_fakes->notifier.messages.join(u' ')));
    // The sheets are offered upright, unlike the printed table, which is offered in landscape.
    QCOMPARE(m_fakes->printing.offeredLayout.orientation(), QPageLayout::Portrait);
    const QString pdf = m_fakes->printing.outputFile;
    // One page for each pupil.
    QCOMPARE(PdfReading::pageCount(pdf), names.size());
    for (int page = 1; page <= names.size(); ++page) {
        const QString text = PdfReading::text(pdf, page);
        // The name has to be followed by a line end or a space, so a longer name that begins the
        // same does not count as a match.
        QVERIFY2(text.contains(names[page - 1] + u'\n') || text.contains(names[page - 1] + u' '),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("超能力実験の結果")));
    }
}

void ClassWindowTest::projectorViewFillsTheScreen_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("F11, then Escape") << true;
    QTest::newRow("the button, then Escape") << false;
}

// The headline, picture and sentence on the whole screen, the headline at
// least a twentieth of its height, the window's own texts as they were;
// Escape brings the class window back.
void ClassWindowTest::projectorViewFillsTheScreen()
{
    QFETCH(bool, byKey);
    ClassWindow window(m_fakes->services);
    window.show();
    // Key presses and the later change of focus depend on the window being active, not just
    // visible.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openPaths(writeClass(6, 200));
    QTRY_VERIFY(finished(window, 6));
    // Kept for the comparison after the projector view has opened, which must enlarge its own
    // texts only.
    const int windowFontSize = window.headlineLabel()->fontInfo().pixelSize();
    if (byKey) {
        QTest::keyClick(&window, Qt::Key_F11);
    } else {
        QTest::mouseClick(window.projectorButton(), Qt::LeftButton);
    }
    // There is no projector view until it is asked for; the pointer is null before.
    QTRY_VERIFY(window.projector() != nullptr && window.projector()->isVisible());
    // Valid only until Escape: the window then drops the view and projector() is null again.
    ProjectorView& projector = *window.projector();
    QVERIFY(projector.isFullScreen());
    const QRect screen = window.screen()->geometry();
    // Waited for, because the window system may apply the full-screen size a little later.
    QTRY_COMPARE(projector.geometry(), screen);
    QCOMPARE(projector.headlineLabel()->text(), window.headlineLabel()->text());
    QCOMPARE(projector.sentenceLabel()->text(), window.sentenceLabel()->text());
    QCOMPARE(projector.picture()->histogram().files(), 6);
    // A twentieth written without division: on a screen 1080 pixels high the font must be at least
    // 54 pixels.
    QVERIFY2(projector.headlineLabel()->fontInfo().pixelSize() * 20 >= screen.height(),
             qPrintable(QString::number(projector.headlineLabel()->fontInfo().pixelSize())));
    // The headline wraps within the screen, and the picture gets most of it.
    QVERIFY(projector.headlineLabel()->geometry().right() <= screen.width());
    QVERIFY(projector.picture()->height() > screen.height() / 3);
    QCOMPARE(window.headlineLabel()->fontInfo().pixelSize(), windowFontSize);

    // Escape has to reach the projector view, so it must be active before the key is sent.
    QTRY_VERIFY(QApplication::activeWindow() == &projector);
    QTest::keyClick(&projector, Qt::Key_Escape);
    QTRY_VERIFY(window.projector() == nullptr);
    QTRY_VERIFY(QApplication::activeWindow() == &window);
}

void ClassWindowTest::csvIsEspRecordsCsv()
{
    // The last path does not exist. It gets a row as well, so the comparison also covers how a
    // file that cannot be read is written to the CSV.
    const QStringList files =
        writeClass(20) + QStringList{m_dir->filePath(QStringLiteral("none.txt"))};
    ClassWindow window(m_fakes->services);
    window.show();
    window.openPaths(files);
    QTRY_VERIFY(finished(window, 21));
    m_fakes->fileChooser.csvFile = m_dir->filePath(QStringLiteral("集計.csv"));
    QTest::mouseClick(window.csvButton(), Qt::LeftButton);
    QVERIFY(m_fakes->notifier.messages.isEmpty());

    QProcess records;
    // The same paths in the same order as the window got them, since the two outputs are compared
    // byte for byte.
    records.start(QStringLiteral(ESP_RECORDS_PROGRAM),
                  QStringList{QStringLiteral("--csv")} + files);
    // Also false if the program could not be started, not only when it takes longer than a minute.
    QVERIFY(records.waitForFinished(60000));
    QCOMPARE(contentOf(m_fakes->fileChooser.csvFile), records.readAllStandardOutput());
}

void ClassWindowTest::failedCsvIsTold()
{
    ClassWindow window(m_fakes->services);
    window.show();
    window.openPaths(writeClass(2));
    QTRY_VERIFY(finished(window, 2));
    // The folder in this path does not exist, so the file cannot be created.
    m_fakes->fileChooser.csvFile = m_dir->filePath(QStringLiteral("missing/集計.csv"));
    QTest::mouseClick(window.csvButton(), Qt::LeftButton);
    // Exactly one message: the failure must be told, and not twice.
    QCOMPARE(m_fakes->notifier.messages.size(), 1);
    QVERIFY2(m_fakes->notifier.messages.front().startsWith(QStringLiteral("CSV ファイル「")),
             qPrintable(m_fakes->notifier.messages.front()));
}

// The same rule for both ways of writing a file: an output may not replace a record that is loaded
// in the window.
void ClassWindowTest::noOutputOverARecord_data()
{
    QTest::addColumn<bool>("pdf");

    QTest::newRow("CSV に保存…") << false;
    QTest::newRow("印刷… to a PDF file") << true;
}

void ClassWindowTest::noOutputOverARecord()
{
    QFETCH(bool, pdf);
    ClassWindow window(m_fakes->services);
    window.show();
    const QStringList files = writeClass(2);
    window.openPaths(files);
    QTRY_VERIFY(finished(window, 2));
    // Compared again at the end. The warning alone would not prove that the record was left
    // untouched.
    const QByteArray before = contentOf(files[1]);

    if (pdf) {
        // The second record, so the window has to look beyond the first of its files.
        m_fakes->printing.outputFile = files[1];
        QTest::mouseClick(window.printButton(), Qt::LeftButton);
    } else {
        m_fakes->fileChooser.csvFile = files[1];
        QTest::mouseClick(window.csvButton(), Qt::LeftButton);
    }
    QCOMPARE(m_fakes->notifier.messages.size(), 1);
    const QString warning = m_fakes->notifier.messages.front();
    QVERIFY2(
        warning.contains(
            QStringLiteral("「%1」は記録ファイルです").arg(QDir::toNativeSeparators(files[1]))),
        qPrintable(warning));
    // The warning names the kind of output that was refused, which differs between the two cases.
    QVERIFY2(warning.contains(pdf ? QStringLiteral("PDF で") : QStringLiteral("CSV で")),
             qPrintable(warning));
    QCOMPARE(contentOf(files[1]), before);
}

void ClassWindowTest::printsTableAndPictureToPdf()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QSKIP("pdftotext is missing (scripts/setup.sh installs poppler-utils)");
    }
    ClassWindow window(m_fakes->services);
    window.show();
    window.openPaths(writeClass(8));
    QTRY_VERIFY(finished(window, 8));
    // Sorted by z, highest first: the printout follows the window.
    window.filesView()->sortByColumn(ClassColumns::Z, Qt::DescendingOrder);

    // The print dialog is cancelled first. It must still have been offered once, with A4 in
    // landscape.
    m_fakes->printing.answer = false;
    QTest::mouseClick(window.printButton(), Qt::LeftButton);
    QCOMPARE(m_fakes->printing.calls, 1);
    QCOMPARE(m_fakes->printing.offeredLayout.pageSize().id(), QPageSize::A4);
    QCOMPARE(m_fakes->printing.offeredLayout.orientation(), QPageLayout::Landscape);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("class.pdf"))));

    m_fakes->printing.answer = true;
    m_fakes->printing.outputFile = m_dir->filePath(QStringLiteral("class.pdf"));
    QTest::mouseClick(window.printButton(), Qt::LeftButton);
    QVERIFY(m_fakes->notifier.messages.isEmpty());
    QProcess text;
    // The layout option keeps the table's columns in place, and the dash sends the text to
    // standard output instead of a file.
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), m_fakes->printing.outputFile, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("超能力実験の集計")), qPrintable(printed));
    QVERIFY(printed.contains(QStringLiteral("合計（8 ファイル）")));
    // pdftotext gives the page number's spaces or not.
    QVERIFY(printed.contains(QRegularExpression(QStringLiteral("1 ?/ ?1"))));
    QVERIFY(printed.contains(QStringLiteral("ファイルの数")));
    // The highest hits, 生徒8, come before the lowest, 生徒1.
    QVERIFY(printed.indexOf(QStringLiteral("生徒8")) < printed.indexOf(QStringLiteral("生徒1 ")));
}

// The output is a path below the test's folder, and its form decides what the test sets up there:
// a pipe, or a small disk that is already full.
void ClassWindowTest::failedPrintIsTold_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("reason");

    // Which the window must not wait on.
    QTest::newRow("named pipe") << QStringLiteral("pipe") << QStringLiteral("名前付きパイプ");
    QTest::newRow("full disk") << QStringLiteral("disk/集計.pdf")
                               << QStringLiteral("書きかけの PDF は消しました");
}

void ClassWindowTest::failedPrintIsTold()
{
    QFETCH(QString, output);
    QFETCH(QString, reason);
    const QString path = m_dir->filePath(output);
    // Declared before the window, so it is destroyed after it and the disk stays for as long as
    // the window may use it.
    std::unique_ptr<SmallDisk> disk;
    // The pipe is made only in the pipe's case, as the second condition is not evaluated
    // otherwise. Systems that cannot make one skip the case.
    if (output == QLatin1String("pipe") && !PipesAndSockets::makeFifo(path)) {
        QSKIP("this system cannot make one");
    }
    if (output.startsWith(QLatin1String("disk/"))) {
        disk = std::make_unique<SmallDisk>(m_dir->filePath(QStringLiteral("disk")),
                                           SmallDisk::Kind::Tmpfs, 256);
        if (!disk->mounted()) {
            QSKIP("mounting a small file system is not allowed here");
        }
        // Leaves no room on the disk, so that writing the PDF fails part of the way and not at the
        // start of the test.
        QVERIFY(SmallDisk::fill(m_dir->filePath(QStringLiteral("disk/filler"))));
    }
    ClassWindow window(m_fakes->services);
    window.show();
    window.openPaths(writeClass(3));
    QTRY_VERIFY(finished(window, 3));
    m_fakes->printing.outputFile = path;

    {
        // Set up before the click, because printing runs inside it: if the window waited on the
        // pipe, the click would not return by itself. The block ends the rescue before the
        // messages are checked.
        const PipeRescue rescue(path);
        QTest::mouseClick(window.printButton(), Qt::LeftButton);
        QVERIFY2(!rescue.rescued(), "the window waited on the pipe");
    }
    QCOMPARE(m_fakes->notifier.messages.size(), 1);
    const QString& message = m_fakes->notifier.messages.front();
    QVERIFY2(
        message.contains(
            QStringLiteral("「%1」に印刷できませんでした").arg(QDir::toNativeSeparators(path))),
        qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // Holds for both cases: the pipe is no regular file, and on the full disk the unfinished PDF
    // must have been removed.
    QCOMPARE(QFileInfo(path).isFile(), false);
    // After a failure the user must be able to try again.
    QVERIFY(window.printButton()->isEnabled());
}

void ClassWindowTest::slowReadingShowsProgressAndStaysLive()
{
    ClassWindow window(m_fakes->services);
    // Starts at 0, so each read stops at the gate until it is released.
    QSemaphore gate;
    // Set before any path is opened, so that no file is read past the gate. Each read takes the
    // permit and gives it back, so a single release lets all the files through one after another.
    window.reader().setRowReader([&gate](const QString& file) {
        gate.acquire();
        gate.release();
        return rowOfFile(file);
    });
    window.show();
    window.openPaths(writeClass(40));
    // Reading has begun, but a short one should not make the bar flash up.
    QVERIFY(window.progressBar()->isHidden());
    QVERIFY(!window.csvButton()->isEnabled());
    // Shown after half a second of reading; waiting for it needs the event
    // loop to run while the files are read.
    QTRY_VERIFY_WITH_TIMEOUT(window.progressBar()->isVisible(), 10000);
    // The bar counts files, 40 of them.
    QCOMPARE(window.progressBar()->maximum(), 40);
    gate.release();
    QTRY_VERIFY(finished(window, 40));
    QVERIFY(window.progressBar()->isHidden());
    QVERIFY(window.csvButton()->isEnabled());
}

void ClassWindowTest::closedWhileReading()
{
    auto window = std::make_unique<ClassWindow>(m_fakes->services);
    QSemaphore gate;
    window->reader().setRowReader([&gate](const QString& file) {
        gate.acquire();
        gate.release();
        return rowOfFile(file);
    });
    // From here on the reads are held at the gate, so the window is certain to be closed with its
    // work undone.
    window->show();
    window->openPaths(writeClass(100));
    // Closing must be accepted although no file has been read.
    QVERIFY(window->close());
    // Released before the window is destroyed, since a read still held at the gate could not end.
    gate.release();
    // Destroyed by hand while the gate still exists. The gate is declared later, so at the end of
    // the function it would go first, with the row reader still referring to it.
    window.reset();
    // Runs what is still queued, so a late result meant for the destroyed window would show here.
    QCoreApplication::processEvents();
}

void ClassWindowTest::filesThatWouldWaitGetTheirRowAtOnce_data()
{
    QTest::addColumn<QString>("path");

    // A regular file whose reads wait for the kernel's next message (root).
    QTest::newRow("kernel log") << QStringLiteral("/proc/kmsg");
    QTest::newRow("pseudo terminal") << QStringLiteral("/dev/ptmx");
}

// Reading ends with the file's row saying why, and the window then closes
// at once.
void ClassWindowTest::filesThatWouldWaitGetTheirRowAtOnce()
{
    QFETCH(QString, path);
#ifdef Q_OS_WIN
    // Wine would read its host's own file, which a Windows program never meets.
    QSKIP("a POSIX system's file");
#endif
    // Tries to open it with this process's own rights; the kernel log, for one, is often closed to
    // ordinary users.
    if (!QFile(path).open(QIODevice::ReadOnly)) {
        QSKIP("this system does not let this process read it");
    }
    auto window = std::make_unique<ClassWindow>(m_fakes->services);
    window->show();
    // The waiting file comes last, so its row is row 2, after two ordinary records that must still
    // be read.
    window->openPaths(writeClass(2) + QStringList{path});
    // The limit is what makes the test fail if reading the file waits for data that does not come.
    QTRY_VERIFY_WITH_TIMEOUT(finished(*window, 3), 20000);
    const QString note = cell(*window->filesView(), 2, ClassColumns::Note);
    QVERIFY2(note.contains(QStringLiteral("今は読めません")), qPrintable(note));
    // No read may be left hanging that would keep the window from closing or from being destroyed.
    QVERIFY(window->close());
    window.reset();
}

void ClassWindowTest::clearEmptiesTheTable()
{
    ClassWindow window(m_fakes->services);
    window.show();
    window.openPaths(writeClass(3));
    QTRY_VERIFY(finished(window, 3));
    QTest::mouseClick(window.clearButton(), Qt::LeftButton);
    // Checked without waiting: the table has to be empty as soon as the click returns.
    QCOMPARE(window.model().rowCount(), 0);
    QCOMPARE(cell(*window.pooledView(), 0, ClassColumns::File),
             QStringLiteral("合計（0 ファイル）"));
    QCOMPARE(window.picture()->histogram().files(), 0);
    // With no rows left there is nothing to save or to clear, so both buttons go back to disabled.
    QVERIFY(!window.csvButton()->isEnabled());
    QVERIFY(!window.clearButton()->isEnabled());
}

// Enter and the keypad's Enter press the focused button, as Space does.
void ClassWindowTest::enterPressesTheFocusedButton()
{
    ClassWindow window(m_fakes->services);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int pressed = 0;
    // Finds the buttons at any depth, so one added later is tested without a change here. Disabled
    // ones are passed over because they cannot take the focus.
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isEnabled()) {
            continue;
        }
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            // Set again for each key, because the press before may have moved the focus or opened
            // another window.
            button->setFocus();
            QSignalSpy clicks(button, &QPushButton::clicked);
            QTest::keyClick(button, key);
            // Exactly one click: 0 means that the key was ignored, 2 that it was handled twice.
            QVERIFY2(clicks.count() == 1, qPrintable(button->text()));
        }
        ++pressed;
    }
    // Makes sure that the loop tested at least one button, as it would also pass with none
    // enabled.
    QVERIFY(pressed > 0);
}

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(ClassWindowTest)
#include "tst_classwindow.moc"
