// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "UiFont.h"
#include "ZHistogramDrawing.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

class ZHistogramPictureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barsAndCurve_data();
    void barsAndCurve();
};

namespace {

bool near(QColor found, QColor expected, int tolerance = 24)
{
    return std::abs(found.red() - expected.red()) <= tolerance &&
           std::abs(found.green() - expected.green()) <= tolerance &&
           std::abs(found.blue() - expected.blue()) <= tolerance;
}

// Whether the curve's colour is within `reach` pixels of the point.
bool curveNear(const QImage& image, QPointF point, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint at = point.toPoint() + QPoint(dx, dy);
            if (image.rect().contains(at) &&
                near(image.pixelColor(at), ZHistogramDrawing::chanceColor, 40)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void ZHistogramPictureTest::barsAndCurve_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("the window's size") << QSize(640, 420);
    QTest::newRow("small") << QSize(360, 240);
    QTest::newRow("large, as on paper") << QSize(2400, 1500);
}

// Five files with z in [0, 0.5), two in [-1.5, -1): drawn to a PNG and read
// back, the bars stand where and as high as the bins say, the empty bins
// show none, and the red curve of chance alone runs at n · width · φ(z).
void ZHistogramPictureTest::barsAndCurve()
{
    QFETCH(QSize, size);
    const ZHistogram histogram = zHistogramOf({0.1, 0.2, 0.2, 0.3, 0.45, -1.2, -1.4});
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QFont font = UiFont::japanese(size.height() / 40.0);
    {
        QPainter painter(&image);
        ZHistogramDrawing::draw(painter, QRectF(QPointF(0, 0), size), histogram, font);
    }
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(image.save(png));
    const QImage shown(png);
    QCOMPARE(shown.size(), size);

    // Laid out as the drawing lays it out on an image of this size.
    QImage probe(size, QImage::Format_RGB32);
    const ZHistogramDrawing::Layout layout =
        ZHistogramDrawing::layoutOf(QRectF(QPointF(0, 0), size), histogram, QFont(font, &probe));
    QCOMPARE(layout.top, 6.0);
    const auto at = [&](double z, double files) {
        return QPointF(layout.x(z, histogram), layout.y(files)).toPoint();
    };
    const auto color = [&](QPoint point) { return shown.pixelColor(point); };
    const QColor bar = ZHistogramDrawing::barColor;

    QVERIFY2(near(color(at(0.25, 2.5)), bar), qPrintable(color(at(0.25, 2.5)).name()));
    QVERIFY(near(color(at(0.25, 4.8)), bar));
    QVERIFY(!near(color(at(0.25, 5.4)), bar));
    QVERIFY(near(color(at(-1.25, 1.5)), bar));
    QVERIFY(!near(color(at(-1.25, 2.4)), bar));
    for (const double z : {-3.25, -0.75, 1.25, 2.25, 3.25}) {
        QVERIFY2(!near(color(at(z, 0.5)), bar), qPrintable(QString::number(z)));
    }
    const int reach = std::max(2, size.height() / 150);
    for (const double z : {-2.0, 1.0, 1.4, 2.0}) {
        QVERIFY2(curveNear(shown, at(z, histogram.chanceHeight(z)), reach),
                 qPrintable(QString::number(z)));
    }
    QVERIFY(!curveNear(shown, at(1.0, 3.0), reach));
}

QTEST_MAIN(ZHistogramPictureTest)
#include "tst_zhistogrampicture.moc"
