// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT
#include "PdfReading.h"
#include "PrintFailure.h"
#include "RecordPrintout.h"
#include "UiFont.h"
#include "WalkSpace.h"
#include "WalkValues.h"

#include <QFile>
#include <QFontInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <random>

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb red = qRgb(255, 0, 0);
const QRgb frameGrey = qRgb(128, 128, 128);

const QString recordPath = QStringLiteral("/home/先生/記録/山田 太郎.txt");

// A record file's text as the viewer's box holds it, with `trials` random
// answers in its running record.
QString recordText(int trials, unsigned seed)
{
    std::mt19937 engine(seed);
    QString record;
    int hits = 0;
    for (int i = 0; i < trials; ++i) {
        const bool guessCircle = engine() & 1U;
        const bool targetCircle = engine() & 1U;
        hits += guessCircle == targetCircle;
        record += QChar(guessCircle ? u'o' : u'x');
        record += QChar(targetCircle ? u'o' : u'x');
        record += guessCircle == targetCircle ? QChar(0x25CB) : QChar(0x00D7);
    }
    return QStringLiteral("\"試行数　%1 的中数　%2 偶然で出る率　50.000% 超能力度　2 記録　%3 "
                          "コメント　二回目\"\r\n\"氏名　山田 太郎 生年月日　 実験日　2026/12/20日 "
                          "9:05:07時\"\r\n")
        .arg(trials)
        .arg(hits)
        .arg(record);
}

QString withoutSpaces(QString text)
{
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// A printer that writes a PDF file, set up as the viewer sets it up.
struct PdfPrinter
{
    explicit PdfPrinter(const RecordPrintout& printout) : printer(QPrinter::HighResolution)
    {
        printout.setUp(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file());
    }
    QString file() const { return folder.filePath(QStringLiteral("印刷.pdf")); }

    QTemporaryDir folder;
    QPrinter printer;
};

// The walk's grid on a page rendered at `dpi`: where each of its pixels
// shows, whole pixels of the page only at the resolutions that make them so.
struct RenderedGrid
{
    RenderedGrid(const QPrinter& printer, const RecordPrintout::Layout& layout, double dpi)
        : size(layout.walkPixels)
    {
        const QRectF paper = printer.pageLayout().fullRectPoints();
        const QRectF paint = printer.pageLayout().paintRectPoints();
        const double devicePerPoint = printer.resolution() / 72.0;
        const QPointF originPoints =
            paint.topLeft() - paper.topLeft() + layout.walkArea.topLeft() / devicePerPoint;
        origin = originPoints * dpi / 72.0;
        step = layout.walkArea.width() / layout.walkPixels.width() / printer.resolution() * dpi;
    }
    // The centre of a grid pixel on the page; outside the grid too.
    QPoint centre(int x, int y) const
    {
        const QPointF at = origin + QPointF((x + 0.5) * step, (y + 0.5) * step);
        return {int(std::floor(at.x())), int(std::floor(at.y()))};
    }
    bool contains(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < size.width() && y < size.height();
    }

    QSize size;
    QPointF origin;
    double step;
};

QString colourName(QRgb colour)
{
    return QColor(colour).name();
}

} // namespace

class RecordPrintoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void holdsPathTextAndPageNumbers_data();
    void holdsPathTextAndPageNumbers();
    void wrapsToThePageWidth_data();
    void wrapsToThePageWidth();
    void printsThePagesChosen();
    void drawsTheWalkAsThePictureDoes_data();
    void drawsTheWalkAsThePictureDoes();
    void drawsTheWalkInVectorForm();
    void pageTooSmallForTheWalkStillPrints();
    void failsOnAFileItCannotWrite();
};

void RecordPrintoutTest::initTestCase()
{
    REQUIRE_PDF_TOOLS();
}

void RecordPrintoutTest::holdsPathTextAndPageNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pages");

    QTest::newRow("a short record on one page") << recordText(3, 1) << 1;
    QTest::newRow("no text at all") << QString() << 1;
    QTest::newRow("every kind of line break, and blank lines")
        << QStringLiteral("一行目\r\n\r\n三行目\n四行目\r五行目\r\n") << 1;
    QTest::newRow("ten thousand trials over several pages") << recordText(10000, 2) << 8;
}

// Read back as a person reads the paper: the path first, then the text in
// order, and "n / total" on every page.
void RecordPrintoutTest::holdsPathTextAndPageNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, pages);
    const RecordPrintout printout(recordPath, text, QStringLiteral("○○×"));
    PdfPrinter pdf(printout);
    QVERIFY(printout.print(pdf.printer));

    QCOMPARE(PdfReading::pageCount(pdf.file()), pages);
    QCOMPARE(printout.layout(pdf.printer).pageCount, pages);
    QVERIFY2(PdfReading::pageSize(pdf.file()).endsWith(QStringLiteral("(A4)")),
             qPrintable(PdfReading::pageSize(pdf.file())));

    QString body;
    for (int page = 1; page <= pages; ++page) {
        QStringList lines = PdfReading::text(pdf.file(), page).split(u'\n');
        lines.removeAll(QString());
        lines.removeAll(QStringLiteral("\f"));
        if (page == 1) {
            // The walk's axes: their titles, and lines of nothing but their
            // numbers, wherever pdftotext puts them.
            const QRegularExpression axisNumbers(QStringLiteral("^[0-9\u2212 ]+$"));
            for (const QString& title :
                 {QStringLiteral("試行の回数"), QStringLiteral("当たり−はずれ")}) {
                QCOMPARE(lines.removeAll(title), 1);
            }
            QVERIFY(lines.removeIf([&](const QString& line) {
                return axisNumbers.match(line).hasMatch();
            }) > 0);
        }
        QVERIFY(!lines.isEmpty());
        QCOMPARE(withoutSpaces(lines.takeLast()), QStringLiteral("%1/%2").arg(page).arg(pages));
        body += lines.join(u'\n') + u'\n';
    }
    QCOMPARE(withoutSpaces(body), withoutSpaces(recordPath + text));
    // Each line of the file starts a line of its own on paper.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!line.isEmpty()) {
            QVERIFY2(body.contains(u'\n' + line.left(3)), qPrintable(line.left(3)));
        }
    }

    // The windows' Japanese font, embedded, so that the paper reads the same
    // on any machine.
    const QString family = withoutSpaces(QFontInfo(UiFont::japanese(10.5)).family());
    const QString fonts = PdfReading::fonts(pdf.file());
    QVERIFY2(withoutSpaces(fonts).contains(family), qPrintable(fonts));
}

void RecordPrintoutTest::wrapsToThePageWidth_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");

    QTest::newRow("A4 portrait") << QPageSize::A4 << QPageLayout::Portrait;
    QTest::newRow("A5 landscape") << QPageSize::A5 << QPageLayout::Landscape;
    QTest::newRow("B5 portrait") << QPageSize::B5 << QPageLayout::Portrait;
}

// The running record of 2,000 trials has nowhere to break but anywhere; on
// any paper the user chooses, every line stays within the margins.
void RecordPrintoutTest::wrapsToThePageWidth()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    const QString text = recordText(2000, 3);
    const RecordPrintout printout(recordPath, text, QString());
    PdfPrinter pdf(printout);
    QVERIFY(pdf.printer.setPageSize(QPageSize(paper)));
    QVERIFY(pdf.printer.setPageOrientation(orientation));
    QVERIFY(printout.print(pdf.printer));

    const QPageLayout layout = pdf.printer.pageLayout();
    const QRectF paint = layout.paintRectPoints();
    const QList<PdfReading::Word> words = PdfReading::words(pdf.file());
    QVERIFY(words.size() > 20);
    double widest = 0;
    for (const PdfReading::Word& word : words) {
        QVERIFY2(word.left >= paint.left() - 0.5 && word.right <= paint.right() + 0.5,
                 qPrintable(QStringLiteral("%1 from %2 to %3, margins at %4 and %5")
                                .arg(word.text.left(20))
                                .arg(word.left)
                                .arg(word.right)
                                .arg(paint.left())
                                .arg(paint.right())));
        widest = std::max(widest, word.right - word.left);
    }
    // The running record fills its lines, not a narrow column.
    QVERIFY2(widest > paint.width() * 0.9, qPrintable(QString::number(widest)));
    QCOMPARE(withoutSpaces(PdfReading::text(pdf.file())).count(u'○') +
                 withoutSpaces(PdfReading::text(pdf.file())).count(u'×'),
             text.count(u'○') + text.count(u'×'));
}

void RecordPrintoutTest::printsThePagesChosen()
{
    const RecordPrintout printout(recordPath, recordText(10000, 2), QStringLiteral("○"));
    PdfPrinter pdf(printout);
    pdf.printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2-3,8")));
    QVERIFY(printout.print(pdf.printer));
    QCOMPARE(PdfReading::pageCount(pdf.file()), 3);
    const QStringList numbers{QStringLiteral("2/8"), QStringLiteral("3/8"), QStringLiteral("8/8")};
    for (int page = 1; page <= 3; ++page) {
        QVERIFY(withoutSpaces(PdfReading::text(pdf.file(), page)).endsWith(numbers[page - 1]));
    }
    QVERIFY(!PdfReading::text(pdf.file()).contains(recordPath.left(10)));
}

void RecordPrintoutTest::drawsTheWalkAsThePictureDoes_data()
{
    QTest::addColumn<QString>("marks");

    QTest::newRow("hit, hit, miss") << QStringLiteral("○○×");
    QTest::newRow("no marks: the origin box only") << QString();
    QTest::newRow("leaving the top and coming back")
        << QStringLiteral("○").repeated(40) + QStringLiteral("×").repeated(40);
    QTest::newRow("leaving the bottom") << QStringLiteral("×").repeated(60);
}

// Rendered at two page pixels a grid pixel, checked at the centres of the
// grid's pixels: a red box with a black ring at every point inside the
// picture, black segments between, the rest white, and nothing drawn past
// the grey frame: where the walk leaves the picture, it is cut off there as
// on the screen.
void RecordPrintoutTest::drawsTheWalkAsThePictureDoes()
{
    QFETCH(QString, marks);
    const RecordPrintout printout(recordPath, recordText(3, 1), marks);
    PdfPrinter pdf(printout);
    QVERIFY(printout.print(pdf.printer));
    const RecordPrintout::Layout layout = printout.layout(pdf.printer);
    const RenderedGrid grid(pdf.printer, layout, 192);
    QCOMPARE(grid.step, 2.0);
    const QImage page = PdfReading::render(pdf.file(), 1, 192);
    QVERIFY(!page.isNull());
    const auto at = [&](int x, int y) { return page.pixel(grid.centre(x, y)); };

    const std::vector<float> walk = walkValues(marks);
    const WalkSpace space(marks.size(), grid.size);
    QImage expected(grid.size, QImage::Format_RGB32);
    expected.fill(white);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const QPoint point = space.pixelOf(double(i), walk[i]);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (grid.contains(point.x() + dx, point.y() + dy)) {
                    expected.setPixel(point + QPoint(dx, dy), dx == 0 && dy == 0 ? red : black);
                }
            }
        }
    }
    const auto mismatch = [&](int x, int y, QRgb want) {
        return QStringLiteral("grid pixel (%1, %2): %3, not %4")
            .arg(x)
            .arg(y)
            .arg(colourName(at(x, y)), colourName(want));
    };
    int boxes = 0;
    for (int y = 0; y < grid.size.height(); ++y) {
        for (int x = 0; x < grid.size.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            if (want == red) {
                ++boxes;
                QVERIFY2(at(x, y) == red, qPrintable(mismatch(x, y, red)));
            } else if (want == black) {
                // The ring of a box, unless a later segment or box covers it.
                QVERIFY2(at(x, y) == black || at(x, y) == red, qPrintable(mismatch(x, y, black)));
            } else if (at(x, y) == red) {
                QFAIL(qPrintable(mismatch(x, y, white)));
            }
        }
    }
    QVERIFY(boxes > 0 || marks.isEmpty());

    // The segments: a black pixel in every column the walk crosses inside
    // the picture, within a pixel of the line between its points.
    const QTransform toGrid = space.toPixels();
    for (std::size_t i = 0; i + 1 < walk.size(); ++i) {
        const QPointF from = toGrid.map(QPointF(double(i), walk[i]));
        const QPointF to = toGrid.map(QPointF(double(i + 1), walk[i + 1]));
        const double middleX = (from.x() + to.x()) / 2;
        const double middleY = (from.y() + to.y()) / 2;
        const int x = int(std::floor(middleX));
        const int y = int(std::floor(middleY));
        if (!grid.contains(x, y - 1) || !grid.contains(x, y + 1)) {
            continue;
        }
        QVERIFY2(at(x, y - 1) == black || at(x, y) == black || at(x, y + 1) == black ||
                     at(x, y) == red,
                 qPrintable(mismatch(x, y, black)));
    }

    // The frame all round, and white beyond it: nothing the clip let through.
    for (int x = -1; x <= grid.size.width(); ++x) {
        QCOMPARE(colourName(at(x, -1)), colourName(frameGrey));
        QCOMPARE(colourName(at(x, grid.size.height())), colourName(frameGrey));
        QCOMPARE(colourName(at(x, -2)), colourName(white));
        QCOMPARE(colourName(at(x, grid.size.height() + 1)), colourName(white));
    }
    for (int y = -1; y <= grid.size.height(); ++y) {
        QCOMPARE(colourName(at(-1, y)), colourName(frameGrey));
        QCOMPARE(colourName(at(grid.size.width(), y)), colourName(frameGrey));
        QCOMPARE(colourName(at(grid.size.width() + 1, y)), colourName(white));
    }
}

// Lines and boxes, not a bitmap: the file holds no image, and the boxes
// grow with the resolution the page is rendered at.
void RecordPrintoutTest::drawsTheWalkInVectorForm()
{
    const RecordPrintout printout(recordPath, recordText(3, 1), QStringLiteral("○○×"));
    PdfPrinter pdf(printout);
    QVERIFY(printout.print(pdf.printer));
    QFile file(pdf.file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("/Subtype /Image"));

    const RecordPrintout::Layout layout = printout.layout(pdf.printer);
    const WalkSpace space(3, layout.walkPixels);
    const QPoint box = space.pixelOf(1, 0.05);
    for (const double dpi : {96.0, 384.0}) {
        const RenderedGrid grid(pdf.printer, layout, dpi);
        const QImage page = PdfReading::render(pdf.file(), 1, dpi);
        const QPoint centre = grid.centre(box.x(), box.y());
        QCOMPARE(page.pixel(centre), red);
        int left = centre.x();
        while (page.pixel(left - 1, centre.y()) == red) {
            --left;
        }
        int right = centre.x();
        while (page.pixel(right + 1, centre.y()) == red) {
            ++right;
        }
        QCOMPARE(right - left + 1, int(std::lround(grid.step)));
    }
}

// Paper far too small for the picture and a line: the walk shrinks to fit
// a page, each line takes a page of its own, and printing ends.
void RecordPrintoutTest::pageTooSmallForTheWalkStillPrints()
{
    const RecordPrintout printout(recordPath, recordText(30, 4), QStringLiteral("○×"));
    PdfPrinter pdf(printout);
    QVERIFY(pdf.printer.setPageLayout(QPageLayout(QPageSize(QSizeF(30, 20), QPageSize::Millimeter),
                                                  QPageLayout::Portrait, QMarginsF(8, 8, 8, 8),
                                                  QPageLayout::Millimeter)));
    const RecordPrintout::Layout layout = printout.layout(pdf.printer);
    QVERIFY(layout.walkPixels.width() >= 1 && layout.walkPixels.height() >= 1);
    QVERIFY(layout.walkArea.bottom() <= pdf.printer.height());
    QVERIFY(layout.pageCount > 3);
    QVERIFY(printout.print(pdf.printer));
    QCOMPARE(PdfReading::pageCount(pdf.file()), layout.pageCount);
}

void RecordPrintoutTest::failsOnAFileItCannotWrite()
{
    const RecordPrintout printout(recordPath, recordText(3, 1), QStringLiteral("○"));
    PdfPrinter pdf(printout);
    const QString file = pdf.folder.filePath(QStringLiteral("ないフォルダ/印刷.pdf"));
    pdf.printer.setOutputFileName(file);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!printout.print(pdf.printer));
    QVERIFY(!QFile::exists(file));
    const QString message = printFailure(pdf.printer);
    QVERIFY2(message.contains(QStringLiteral("ないフォルダ")), qPrintable(message));
}

QTEST_MAIN(RecordPrintoutTest)
#include "tst_recordprintout.moc"
