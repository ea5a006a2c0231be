// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassFixtures.h"
#include "FileRows.h"
#include "PdfReading.h"
#include "ResultSheets.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using ClassFixtures::Pupil;

// Prints result sheets to a PDF and reads the file back with outside tools to check what a pupil
// would find on paper. Fixture pupils are turned into record text, read as rows, made into sheets
// and printed; page count, paper size and each page's text are then compared with the pupils they
// came from. A second test prints to a path that cannot be opened and expects print to report
// failure.
class ResultSheetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onePagePerPupil_data();
    void onePagePerPupil();
    void failsOnAFileItCannotWrite();
};

namespace {

// Goes through the text of a record and its reader instead of filling a sheet by hand, so the
// printed figures have passed through the same steps as a file's.
ResultSheets::Sheet sheetOf(const Pupil& pupil)
{
    return ResultSheets::sheetOf(
        rowOfText(QStringLiteral("r.txt"), ClassFixtures::recordText(pupil), Detail::Trials));
}

// pdftotext may break a line anywhere and lay words with or without spaces.
QString squeezed(QString text)
{
    // Expected names have to be squeezed as well: 山田 花子 is looked for as 山田花子.
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

void ResultSheetsTest::initTestCase()
{
    // Checked in initTestCase because a skip or failure here keeps the test functions from running
    // at all.
    REQUIRE_PDF_TOOLS();
}

void ResultSheetsTest::onePagePerPupil_data()
{
    QTest::addColumn<QList<Pupil>>("pupils");

    // 21 of 30 lies just above the usual 10 to 20, and 8 of 40 further down well below chance; the
    // verdicts looked for on pages 1 and 2 rest on these counts.
    Pupil above;
    above.name = QStringLiteral("山田 花子");
    above.trials = 30;
    above.hits = 21;
    Pupil below;
    below.name = QStringLiteral("佐藤 太郎");
    below.birthDate = QStringLiteral("2013/10/9");
    below.trials = 40;
    below.hits = 8;
    Pupil none;
    none.name = QStringLiteral("鈴木 一");
    none.birthDate = QString();
    none.trials = 0;
    none.hits = 0;
    QTest::newRow("one pupil") << QList<Pupil>{above};
    // The order matters: the test expects the pupil above chance on page 1 and the one below on
    // page 2.
    QTest::newRow("three, one without trials or a birth date") << QList<Pupil>{above, below, none};
}

// Each page: the title, the pupil's details and figures, the probability
// in words and the walk's axes with their titles.
void ResultSheetsTest::onePagePerPupil()
{
    QFETCH(QList<Pupil>, pupils);
    QList<ResultSheets::Sheet> sheets;
    for (const Pupil& pupil : pupils) {
        sheets.append(sheetOf(pupil));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("結果シート.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    ResultSheets::setUp(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(ResultSheets(sheets).print(printer));

    QCOMPARE(PdfReading::pageCount(pdf), pupils.size());
    QVERIFY2(PdfReading::pageSize(pdf).contains(QStringLiteral("A4")),
             qPrintable(PdfReading::pageSize(pdf)));
    // The PDF's pages count from 1, the list from 0.
    for (int page = 1; page <= pupils.size(); ++page) {
        const Pupil& pupil = pupils[page - 1];
        const QString text = squeezed(PdfReading::text(pdf, page));
        for (const QString& expected :
             {QStringLiteral("超能力実験の結果"), squeezed(pupil.name),
              pupil.birthDate.isEmpty() ? QStringLiteral("生年月日：—") : pupil.birthDate,
              pupil.date, QStringLiteral("試行の回数：%1").arg(pupil.trials),
              QStringLiteral("当たりの数：%1").arg(pupil.hits), QStringLiteral("試行の回数"),
              QStringLiteral("当たり−はずれ")}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        }
        // A pupil without trials has no probability to state, so neither that sentence nor the
        // score labels are looked for.
        if (pupil.trials > 0) {
            QVERIFY2(text.contains(QStringLiteral("偶然だけで%1回中%2回以上当たる確率は")
                                       .arg(pupil.trials)
                                       .arg(pupil.hits)),
                     qPrintable(text));
            // The axes: the score's labels and the last trial's.
            QVERIFY(text.contains(QStringLiteral("−20")));
        }
        // Nobody's name on another's page.
        for (const Pupil& other : pupils) {
            // Compares addresses, not contents, so pupil has to stay a reference into the same
            // list; a copy would differ from every entry, and the pupil's own name would then fail
            // the check.
            if (&other != &pupil) {
                QVERIFY(!text.contains(squeezed(other.name)));
            }
        }
    }
    const QString first = squeezed(PdfReading::text(pdf, 1));
    QVERIFY(first.contains(QStringLiteral("偶然より多い")));
    if (pupils.size() > 1) {
        QVERIFY(squeezed(PdfReading::text(pdf, 2)).contains(QStringLiteral("偶然より少ない")));
    }
}

void ResultSheetsTest::failsOnAFileItCannotWrite()
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder in this path is never created, so the printer cannot open its file.
    printer.setOutputFileName(dir.filePath(QStringLiteral("ないフォルダ/結果.pdf")));
    // The pattern takes whatever wording the warning has, but one must come: QTest fails a test
    // whose ignored message never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!ResultSheets({sheetOf(Pupil())}).print(printer));
}

// QPrinter and its fonts need a GUI application, which the guiless main of the tests without
// printing would not set up.
QTEST_MAIN(ResultSheetsTest)
#include "tst_resultsheets.moc"
