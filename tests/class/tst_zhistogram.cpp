// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ZHistogram.h"
#include "ZHistogramDescription.h"

#include <QTest>

#include <cmath>

// Checks how z values are counted into bins half a unit wide, how high the curve of chance alone
// stands over them, and what the spoken description says of the result. Every test builds its
// histogram with zHistogramOf from a plain list of values. The bin and description tests take
// their lists from tables, one run per row, while the curve test uses one fixed list. Nothing is
// kept between tests, so they can run in any order.
class ZHistogramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bins_data();
    void bins();
    void chanceCurveHoldsTheFiles();
    void description_data();
    void description();
};

// Bins by their left edge: "edge:count" for every bin that is not empty.
using Filled = QMap<double, int>;

void ZHistogramTest::bins_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<Filled>("filled");
    QTest::addColumn<int>("beyondLow");
    QTest::addColumn<int>("beyondHigh");

    QTest::newRow("no files: the usual span, every bin empty")
        << QList<double>{} << -4.0 << 4.0 << Filled{} << 0 << 0;
    // A value belongs to the nearest edge at or below it: -1.2 / 0.5 = -2.4 goes down to -3, whose
    // edge is -1.5, and 2.49 stays in the bin that starts at 2.0.
    QTest::newRow("values inside the usual span")
        << QList<double>{-1.2, -1.1, 0.3, 2.49} << -4.0 << 4.0
        << Filled{{-1.5, 2}, {0.0, 1}, {2.0, 1}} << 0 << 0;
    QTest::newRow("a value on an edge goes to the bin above it")
        << QList<double>{0.0, -0.5, 1.0} << -4.0 << 4.0 << Filled{{0.0, 1}, {-0.5, 1}, {1.0, 1}}
        << 0 << 0;
    // The upper end is not part of the span. 4.0 opens the bin from 4.0 to 4.5, so high moves to
    // 4.5 while low stays.
    QTest::newRow("z = 4 needs a bin above the usual span")
        << QList<double>{4.0} << -4.0 << 4.5 << Filled{{4.0, 1}} << 0 << 0;
    QTest::newRow("the span widens by whole bins below")
        << QList<double>{-5.2, 0.1} << -5.5 << 4.0 << Filled{{-5.5, 1}, {0.0, 1}} << 0 << 0;
    // The span stops growing at 8 on either side. 12.0 joins 7.9 in the bin at 7.5, but only 12.0
    // counts as beyond the high end.
    QTest::newRow("an edited file far out lands in the outermost bin")
        << QList<double>{12.0, 7.9, -30.0, 0.2} << -8.0 << 8.0
        << Filled{{7.5, 2}, {-8.0, 1}, {0.0, 1}} << 1 << 1;
}

void ZHistogramTest::bins()
{
    QFETCH(QList<double>, values);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(Filled, filled);
    QFETCH(int, beyondLow);
    QFETCH(int, beyondHigh);

    const ZHistogram histogram = zHistogramOf(values);
    QCOMPARE(histogram.low, low);
    QCOMPARE(histogram.high(), high);
    // The edges are multiples of 0.5, which a double holds exactly, so they work as map keys and
    // match the table's without a tolerance.
    Filled found;
    for (qsizetype bin = 0; bin < histogram.counts.size(); ++bin) {
        if (histogram.counts[bin] != 0) {
            found.insert(histogram.edge(bin), histogram.counts[bin]);
        }
    }
    QCOMPARE(found, filled);
    // Values folded into an outermost bin still count as files, so the total must equal the number
    // of values put in.
    QCOMPARE(histogram.files(), values.size());
    QCOMPARE(histogram.beyondLow, beyondLow);
    QCOMPARE(histogram.beyondHigh, beyondHigh);
}

// Scaled to the files and the bin width, the curve's area over the bins is
// the number of files, and its peak n · width · φ(0).
void ZHistogramTest::chanceCurveHoldsTheFiles()
{
    const ZHistogram histogram = zHistogramOf(QList<double>(300, 0.1));
    // The peak for 300 files is 300 × 0.5 × 0.39894, about 59.84.
    QVERIFY(std::abs(histogram.chanceHeight(0) - 300 * 0.5 * 0.3989422804) < 1e-6);
    double area = 0;
    const double step = 0.001;
    for (double z = histogram.low; z < histogram.high(); z += step) {
        // Midpoint rule over strips 0.001 wide. The height is already a count per bin, so the area
        // is divided by the bin width to give files.
        area += histogram.chanceHeight(z + step / 2) * step / ZHistogram::binWidth;
    }
    // The span here is -4 to 4. A normal curve leaves about 0.00006 of its area outside it, some
    // 0.02 of 300 files, which the tolerance of 0.1 covers.
    QVERIFY2(std::abs(area - 300) < 0.1, qPrintable(QString::number(area)));
}

// What a screen reader says of the picture: every filled bin with what
// chance puts there, the far values folded into the outermost bins, and
// nothing of bins where the picture draws no bar.
void ZHistogramTest::description_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QStringList>("unsaid");

    // Written with '-' here; the picture's words use the minus sign.
    const auto withMinus = [](const char* text) {
        return QString::fromUtf8(text).replace(u'-', QChar(0x2212));
    };
    QTest::newRow("no pupils yet")
        << QList<double>{}
        << QStringList{withMinus("横軸は z（-4.0〜4.0、0.5 ごとの区間）"),
                       withMinus("棒はありません")}
        << QStringList{withMinus("偶然なら")};
    // The expected counts are normal shares of three pupils: 3 × 0.092 gives 0.3, 3 × 0.191 gives
    // 0.6, and 3 × 0.954 between -2 and 2 gives 2.9. The peak is 3 × 0.5 × 0.399, or 0.6.
    QTest::newRow("three pupils in two bins")
        << QList<double>{-1.2, -1.1, 0.3}
        << QStringList{withMinus("3 人の z は、-1.5〜-1.0 に 2 人（偶然なら 0.3 人）、"
                                 "0.0〜0.5 に 1 人（偶然なら 0.6 人）。"),
                       withMinus("z が 0 のところで最も高く（0.6 人）"),
                       withMinus("-2.0〜2.0 に約 2.9 人")}
        << QStringList{withMinus("端の棒に数えています"), withMinus("0 人（")};
    QTest::newRow("edited records far out on both sides")
        << QList<double>{12.0, -30.0, 0.2}
        << QStringList{withMinus("横軸は z（-8.0〜8.0"), withMinus("7.5〜8.0 に 1 人"),
                       withMinus("z が -8.0 より小さい 1 人は左端の棒"),
                       withMinus("z が 8.0 以上の 1 人は右端の棒")}
        << QStringList{};
}

void ZHistogramTest::description()
{
    QFETCH(QList<double>, values);
    QFETCH(QStringList, said);
    QFETCH(QStringList, unsaid);
    const QString text = describeZHistogram(zHistogramOf(values));
    // The parts are looked for anywhere in the text, so their order is not checked, and the first
    // one lacking ends the row.
    for (const QString& part : said) {
        QVERIFY2(text.contains(part), qPrintable(text + QStringLiteral(" lacks ") + part));
    }
    for (const QString& part : unsaid) {
        QVERIFY2(!text.contains(part), qPrintable(text + QStringLiteral(" says ") + part));
    }
}

QTEST_GUILESS_MAIN(ZHistogramTest)
#include "tst_zhistogram.moc"
