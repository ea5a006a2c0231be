// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WalkDrawing.h"
#include "WalkPicture.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <random>

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb red = qRgb(255, 0, 0);

QImage blankPicture(const QSize& size)
{
    return QImage(size, QImage::Format_RGB32);
}

QImage plotted(const QString& marks, const QSize& size)
{
    QImage picture = blankPicture(size);
    WalkDrawing::drawWalk(picture, marks);
    return picture;
}

QString randomMarks(int count, unsigned seed)
{
    std::mt19937 engine(seed);
    QString marks;
    for (int i = 0; i < count; ++i) {
        marks.append((engine() & 1U) ? QChar(0x25CB) : QChar(0x00D7));
    }
    return marks;
}

QString repeated(const QString& pattern, int times)
{
    return pattern.repeated(times);
}

int countColour(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == colour;
        }
    }
    return count;
}

// Whether the pixel or one beside it is black or red. Moved off the origin,
// a line through pixel centres may round to the next pixel here and there.
bool inkNear(const QImage& image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint at(x + dx, y + dy);
            if (image.rect().contains(at) && image.pixel(at) != white) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class WalkDrawingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plotsSegmentsAndBoxesAtTheWalkPoints();
    void drawsInDevicePixelsAtAnyPixelRatio();
    void emptyWalkDrawsOnlyTheOriginBox();
    void looksAsItDidWhenChecked_data();
    void looksAsItDidWhenChecked();
    void drawsIntoAnAreaCutOffAtItsEdges_data();
    void drawsIntoAnAreaCutOffAtItsEdges();
    void pictureKeepsItsDrawing();
};

// "○○×" on a 300 × 221 picture: x = 0.01 is the left edge and x = 3 the
// right one, 100.33 pixels a step; y = 1.1 is the top and -1.1 the bottom,
// 100.45 pixels a unit. The points fall in the pixels
//   (0, 0) -> (-2, 110), (1, 0.05) -> (99, 105), (2, 0.1) -> (199, 100),
//   (3, 0.05) -> (300, 105),
// so two boxes show whole, the last one only with its left column, and the
// first not at all.
void WalkDrawingTest::plotsSegmentsAndBoxesAtTheWalkPoints()
{
    const QImage picture = plotted(QStringLiteral("○○×"), QSize(300, 221));

    QCOMPARE(countColour(picture, red), 2);
    for (const QPoint centre : {QPoint(99, 105), QPoint(199, 100)}) {
        QCOMPARE(picture.pixel(centre), red);
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx != 0 || dy != 0) {
                    QCOMPARE(picture.pixel(centre + QPoint(dx, dy)), black);
                }
            }
        }
    }
    for (int y = 104; y <= 106; ++y) {
        QCOMPARE(picture.pixel(299, y), black);
    }

    // The segments join the points: one black run in each column, between
    // the rows of the points on either side, and nothing anywhere else.
    const int rowAt[] = {110, 105, 100, 105};
    for (int x = 0; x < picture.width(); ++x) {
        const int segment = x < 99 ? 0 : (x < 199 ? 1 : 2);
        const int top = std::min(rowAt[segment], rowAt[segment + 1]) - 1;
        const int bottom = std::max(rowAt[segment], rowAt[segment + 1]) + 1;
        bool inked = false;
        for (int y = 0; y < picture.height(); ++y) {
            const QRgb pixel = picture.pixel(x, y);
            if (y < top || y > bottom) {
                QCOMPARE(pixel, white);
            }
            inked = inked || pixel == black;
        }
        QVERIFY2(inked, qPrintable(QStringLiteral("column %1 has no segment").arg(x)));
    }
    // Halfway between the two whole boxes the segment is halfway up.
    QVERIFY(picture.pixel(149, 102) == black || picture.pixel(149, 103) == black);
}

void WalkDrawingTest::drawsInDevicePixelsAtAnyPixelRatio()
{
    const QString marks = randomMarks(500, 7);
    QImage hiDpi = blankPicture(QSize(600, 442));
    hiDpi.setDevicePixelRatio(2);
    WalkDrawing::drawWalk(hiDpi, marks);
    QCOMPARE(hiDpi.devicePixelRatio(), 2.0);
    hiDpi.setDevicePixelRatio(1);
    QCOMPARE(hiDpi, plotted(marks, QSize(600, 442)));
}

void WalkDrawingTest::emptyWalkDrawsOnlyTheOriginBox()
{
    // With no marks x runs backwards from 0.01 to 0: the origin lies on the
    // right edge, and only the left side of its box's outline shows.
    const QImage picture = plotted(QString(), QSize(300, 221));
    QCOMPARE(countColour(picture, black), 3);
    QCOMPARE(countColour(picture, white), 300 * 221 - 3);
    for (int y = 109; y <= 111; ++y) {
        QCOMPARE(picture.pixel(299, y), black);
    }
}

void WalkDrawingTest::looksAsItDidWhenChecked_data()
{
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("expected");

    const QSize picture(385, 257);
    QTest::newRow("fewer points than columns")
        << randomMarks(40, 1) << picture << QStringLiteral("fewer-points-than-columns");
    QTest::newRow("about one point a column")
        << randomMarks(390, 2) << picture << QStringLiteral("one-point-a-column");
    QTest::newRow("a few points a column")
        << randomMarks(1500, 6) << picture << QStringLiteral("a-few-points-a-column");
    QTest::newRow("many points a column, random")
        << randomMarks(200000, 3) << picture << QStringLiteral("many-points-random");
    QTest::newRow("many points a column, alternating")
        << repeated(QStringLiteral("○×"), 100000) << picture
        << QStringLiteral("many-points-alternating");
    QTest::newRow("many points a column, drifting")
        << repeated(QStringLiteral("○○×○×"), 4000) << picture
        << QStringLiteral("many-points-drifting");
    QTest::newRow("leaving the top and coming back")
        << repeated(QStringLiteral("○"), 5000) + repeated(QStringLiteral("×"), 5000) << picture
        << QStringLiteral("leaving-the-top");
    QTest::newRow("small picture")
        << randomMarks(3000, 4) << QSize(7, 5) << QStringLiteral("small-picture");
    QTest::newRow("tall narrow picture")
        << randomMarks(20000, 5) << QSize(3, 900) << QStringLiteral("tall-narrow-picture");
    QTest::newRow("picture taller than the walk has runs")
        << repeated(QStringLiteral("○×"), 5000) << QSize(2, 20000)
        << QStringLiteral("taller-than-the-runs");
}

// Pictures drawn stroke by stroke, each looked at when it was made: a
// change in how the walk is drawn, faster say, must leave every pixel. A
// picture that differs is left beside the test as walk-<expected>.png, to
// be looked at and, where the change is meant, copied over the old one in
// tests/viewer/walks/.
void WalkDrawingTest::looksAsItDidWhenChecked()
{
    QFETCH(QString, marks);
    QFETCH(QSize, size);
    QFETCH(QString, expected);
    const QImage want = QImage(QStringLiteral(":/walks/%1.png").arg(expected))
                            .convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!want.isNull(), qPrintable(expected));
    const QImage drawn = plotted(marks, size);
    if (drawn != want) {
        const QString kept = QStringLiteral("walk-%1.png").arg(expected);
        drawn.save(kept);
        QFAIL(qPrintable(QStringLiteral("the walk differs from walks/%1.png; drawn: %2")
                             .arg(expected, QFileInfo(kept).absoluteFilePath())));
    }
}

void WalkDrawingTest::drawsIntoAnAreaCutOffAtItsEdges_data()
{
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QRect>("area");

    QTest::newRow("inside the walk's range") << randomMarks(300, 8) << QRect(17, 9, 300, 221);
    QTest::newRow("leaving the top and the bottom")
        << repeated(QStringLiteral("○"), 60) + repeated(QStringLiteral("×"), 120)
        << QRect(40, 30, 200, 100);
    QTest::newRow("no marks: the origin on the right edge") << QString() << QRect(5, 50, 90, 60);
}

// The printout draws the walk into part of a page: there it must look as
// the picture of that size does, the same boxes and the lines at most a
// pixel off, and leave everything around it alone.
void WalkDrawingTest::drawsIntoAnAreaCutOffAtItsEdges()
{
    QFETCH(QString, marks);
    QFETCH(QRect, area);
    QImage page = blankPicture(area.size() + QSize(area.left() + 60, area.top() + 50));
    page.fill(Qt::white);
    QPainter painter(&page);
    WalkDrawing::drawWalk(painter, area, marks);
    painter.end();

    const QImage drawn = page.copy(area);
    const QImage picture = plotted(marks, area.size());
    QVERIFY(countColour(picture, red) > 0 || marks.isEmpty());
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QString where = QStringLiteral("(%1, %2)").arg(x).arg(y);
            QVERIFY2((drawn.pixel(x, y) == red) == (picture.pixel(x, y) == red), qPrintable(where));
            QVERIFY2(inkNear(drawn, x, y) || picture.pixel(x, y) == white, qPrintable(where));
            QVERIFY2(inkNear(picture, x, y) || drawn.pixel(x, y) == white, qPrintable(where));
        }
    }
    QImage around = page;
    QPainter blank(&around);
    blank.fillRect(area, Qt::white);
    blank.end();
    QCOMPARE(countColour(around, white), around.width() * around.height());
}

void WalkDrawingTest::pictureKeepsItsDrawing()
{
    WalkPicture picture;
    picture.resize(300, 221);
    picture.drawWalk(QStringLiteral("○○×○×○"));
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    const qint64 drawn = picture.image().cacheKey();
    const QImage shown = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, picture.image());

    picture.hide();
    picture.show();
    picture.repaint();
    QCOMPARE(picture.image().cacheKey(), drawn);

    // A window that grows draws the same walk at its new size.
    picture.resize(400, 300);
    picture.repaint();
    QCOMPARE(picture.marks(), QStringLiteral("○○×○×○"));
    QImage expected(400, 300, QImage::Format_RGB32);
    WalkDrawing::drawWalk(expected, picture.marks());
    QCOMPARE(picture.image(), expected);
    const QImage grown = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grown, picture.image());
}

QTEST_MAIN(WalkDrawingTest)
#include "tst_walkdrawing.moc"
