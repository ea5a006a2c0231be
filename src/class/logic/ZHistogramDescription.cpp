// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ZHistogramDescription.h"

#include <QStringList>

namespace {

// As the picture's axis writes it: a minus sign, which speech reads as
// "マイナス" where it may read a hyphen as a dash.
QString zText(double z)
{
    // Fixed notation never writes an exponent, so a hyphen here can only be the leading sign: -4
    // becomes −4.0.
    return QString::number(z, 'f', 1).replace(u'-', QChar(0x2212));
}

QString peopleText(double people)
{
    return QString::number(people, 'f', 1);
}

} // namespace

// The text grows in the picture's order: axes, filled bins, notes on the outermost bins, then the
// curve.
QString describeZHistogram(const ZHistogram& histogram)
{
    const QString axes =
        QStringLiteral("z の分布の棒グラフ。横軸は z（%1〜%2、%3 ごとの区間）、縦軸は人数。")
            .arg(zText(histogram.low), zText(histogram.high()), zText(ZHistogram::binWidth));
    const int people = histogram.files();
    // Without files there is nothing to join below, so the text ends after the axes.
    if (people == 0) {
        return axes + QStringLiteral("試行のある記録がまだないので、棒はありません。");
    }
    QStringList bins;
    for (qsizetype bin = 0; bin < histogram.counts.size(); ++bin) {
        if (histogram.counts[bin] == 0) {
            continue;
        }
        // Chance is taken at the bin's middle, as its height changes across the bin: with low at
        // -4, bin 8 runs from 0.0 to 0.5 and is compared at 0.25.
        const double middle = histogram.edge(bin) + ZHistogram::binWidth / 2;
        // The first call fills %1 and %2 together; each later one takes the lowest place left, so
        // the count must come before the chance figure.
        bins.append(QStringLiteral("%1〜%2 に %3 人（偶然なら %4 人）")
                        .arg(zText(histogram.edge(bin)), zText(histogram.edge(bin + 1)))
                        .arg(histogram.counts[bin])
                        .arg(peopleText(histogram.chanceHeight(middle))));
    }
    QString text = axes + QStringLiteral("%1 人の z は、%2。").arg(people).arg(bins.join(u'、'));
    if (histogram.beyondLow > 0) {
        text += QStringLiteral("z が %1 より小さい %2 人は左端の棒に数えています。")
                    .arg(zText(-ZHistogram::widest))
                    .arg(histogram.beyondLow);
    }
    if (histogram.beyondHigh > 0) {
        text += QStringLiteral("z が %1 以上の %2 人は右端の棒に数えています。")
                    .arg(zText(ZHistogram::widest))
                    .arg(histogram.beyondHigh);
    }
    // P(|Z| < 2) for a standard normal z.
    constexpr double withinTwo = 0.9545;
    // The last figure is the expected number, not a count from the bins: 20 files give 0.9545 × 20
    // = 19.09, written 19.1.
    text += QStringLiteral("重ねた曲線は偶然だけのときの人数で、z が 0 のところで最も高く"
                           "（%1 人）、偶然だけなら %2〜%3 に約 %4 人が入ります。")
                .arg(peopleText(histogram.chanceHeight(0)), zText(-2), zText(2),
                     peopleText(withinTwo * people));
    return text;
}
