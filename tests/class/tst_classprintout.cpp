// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ChanceCount.h"
#include "ClassFixtures.h"
#include "ClassPrintout.h"

#include <QPageRanges>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using ClassFixtures::Pupil;

// Prints a made-up class to PDF files and reads them back with the poppler tools, so that the
// checks see what a reader of the page would see. classOf builds the content in memory,
// ClassPrintout paints it on a QPdfWriter, and pdfinfo, pdfimages and pdftotext give page count,
// paper size, images and text. The writer has to be gone before a tool opens the file, so it lives
// in a block of its own where the PDF is read afterwards.
class ClassPrintoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pages_data();
    void pages();
    void onlyTheChosenPages();
    void noPaintingIsAFailure();
};

namespace {

// A tool that does not start, takes over 30 seconds or ends with an error gives an empty string,
// which then fails the caller's check for some expected text or count.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Gives one row more than asked for: the good records and a broken one at the end. The hits go
// from 35 to 64 in 100 trials and then start again, so record 31 has 35 like record 1.
ClassPrintout::Content classOf(int files)
{
    ClassPrintout::Content content;
    QList<double> z;
    for (int i = 0; i < files; ++i) {
        Pupil pupil;
        pupil.trials = 100;
        pupil.hits = 35 + i % 30;
        pupil.name = QStringLiteral("生徒%1").arg(i + 1);
        content.rows.append(rowOfText(QStringLiteral("/授業/3年1組/記録%1.txt").arg(i + 1),
                                      ClassFixtures::recordText(pupil)));
        // Each of these records has 100 trials and therefore a z. The broken row is added after
        // the loop and gives none to the histogram.
        z.append(*content.rows.back().z);
    }
    content.rows.append(rowOfText(QStringLiteral("壊れた.txt"), QStringLiteral("壊れている")));
    content.pooled = pool(content.rows);
    content.histogram = zHistogramOf(z);
    content.sentence = chanceSentence(chanceCountOf(content.rows));
    return content;
}

int pdfPages(const QString& pdf)
{
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(run(QStringLiteral("pdfinfo"), {pdf}));
    // -1 equals no page count, so a PDF that could not be read cannot pass by chance.
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

} // namespace

void ClassPrintoutTest::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class, since the PDF could not be looked
    // into.
    for (const char* tool : {"pdftotext", "pdfinfo", "pdfimages"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            QSKIP("poppler-utils is missing (scripts/setup.sh installs it)");
        }
    }
}

void ClassPrintoutTest::pages_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("pages");
    // The first page holds the picture and 22 rows, the others 37.
    QTest::newRow("a class") << 30 << 2;
    QTest::newRow("a school year") << 300 << 8;
}

void ClassPrintoutTest::pages()
{
    QFETCH(int, files);
    QFETCH(int, pages);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("class.pdf"));
    const ClassPrintout printout(classOf(files));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        writer.setPageLayout(ClassPrintout::defaultPageLayout());
        // Asked with the writer that will be printed on, after its resolution and page layout are
        // set.
        QCOMPARE(printout.pageCount(writer), pages);
        QVERIFY(printout.print(writer));
    }
    QCOMPARE(pdfPages(pdf), pages);
    // 842 by 595 points is A4 with its long side across, so this checks the orientation along with
    // the paper.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info));
    // Vector drawing: no image anywhere, the picture included.
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split(u'\n', Qt::SkipEmptyParts);
    // A failed run would give no lines at all, so it is not taken for a PDF without images.
    QCOMPARE(images.size(), 2); // the list's two header lines

    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext ends each page with a form feed. Skipping empty parts drops the piece after the
    // last one, which would count as a page too many.
    const QStringList pageTexts = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pageTexts.size(), pages);
    for (int page = 0; page < pages; ++page) {
        const QString& shown = pageTexts[page];
        // Looks for the page number and the total, as in 1 / 2. The spaces are optional because
        // the text tool may drop them.
        QVERIFY2(shown.contains(
                     QRegularExpression(QStringLiteral("%1 ?/ ?%2").arg(page + 1).arg(pages))),
                 qPrintable(shown.right(200)));
        // The headers on every page.
        QVERIFY(shown.contains(QStringLiteral("試行数")));
        QVERIFY(shown.contains(QStringLiteral("正確な確率")));
        // Comparing with the page number checks both ways: the title must be on the first page and
        // on no other. The line with the total is held to the last page in the same manner, and it
        // counts the good files only, without the broken one.
        QCOMPARE(shown.contains(QStringLiteral("超能力実験の集計")), page == 0);
        QCOMPARE(shown.contains(QStringLiteral("合計（%1 ファイル）").arg(files)),
                 page == pages - 1);
    }
    // Every row, each once, the bad file with its reason in the place of its figures.
    for (int i = 1; i <= files; ++i) {
        // The word before the number keeps record 1 from being found inside 記録21.txt, so a count
        // of 1 means neither lost nor repeated at a page break.
        QCOMPARE(text.count(QStringLiteral("記録%1.txt ").arg(i)), 1);
    }
    QVERIFY(text.contains(QStringLiteral("記録ファイルではありません")));
    QVERIFY(text.contains(QStringLiteral("z の欄は Stouffer の Z")));
    QVERIFY(text.contains(QStringLiteral("人のうち、偶然より多く当たった人は")));
    QVERIFY(text.contains(QStringLiteral("偶然だけの場合（標準正規分布）")));
}

void ClassPrintoutTest::onlyTheChosenPages()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page2.pdf"));
    const ClassPrintout printout(classOf(300));
    // Kept outside the block, as the total is still needed when the writer is gone.
    int pages = 0;
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(ClassPrintout::defaultPageLayout());
        // The range is set before the count and the printing. The single page that comes out must
        // still call itself 2 of the total, not 1.
        QPageRanges second;
        second.addPage(2);
        writer.setPageRanges(second);
        pages = printout.pageCount(writer);
        QVERIFY(printout.print(writer));
    }
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("2 ?/ ?%1").arg(pages))));
    // The title stands on the first page only, so its absence shows that page 1 was left out.
    QVERIFY(!text.contains(QStringLiteral("超能力実験の集計")));
}

void ClassPrintoutTest::noPaintingIsAFailure()
{
    QTemporaryDir dir;
    // The folder is never made, so the writer cannot open its file. print has to report this by
    // returning false.
    QPdfWriter writer(dir.filePath(QStringLiteral("missing/class.pdf")));
    QVERIFY(!ClassPrintout(classOf(3)).print(writer));
}

// Painting text needs fonts, and Qt offers these only with a GUI application.
QTEST_MAIN(ClassPrintoutTest)
#include "tst_classprintout.moc"
