// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ChanceCount.h"

#include "FileRows.h"

#include <boost/math/distributions/binomial.hpp>

namespace {

using HitsAgainstChance::Verdict;

// 1.5, not 1.50; 15, not 15.00.
QString shortNumber(double value)
{
    // Two fixed decimals always put a point in the text, so the loop stops there and cannot eat
    // zeros of the whole part: 100 goes from "100.00" to "100." to "100".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text.endsWith(u'.')) {
        text.chop(1);
    }
    return text;
}

// Where both ends meet, one number stands for the range: "0", not "0〜0".
QString range(int low, int high)
{
    return low == high ? QString::number(low)
                       : QStringLiteral("%1〜%2").arg(QString::number(low), QString::number(high));
}

} // namespace

ChanceCount chanceCount(int pupils, int above, int below, Verdict classVerdict)
{
    ChanceCount count;
    count.pupils = pupils;
    count.above = above;
    count.below = below;
    count.classVerdict = classVerdict;
    count.expected = ChanceCount::level * pupils;
    // Without pupils there is no distribution to ask, and the range keeps the zeros it starts
    // with. With 40 pupils the expected count is 1 and the range 0 to 3: the probability of none
    // is about 0.36, already past 0.025, and the cumulative probability is about 0.92 at 2 and
    // 0.98 at 3.
    if (pupils > 0) {
        // Rounded up, a quantile of a count is the least count whose
        // cumulative probability reaches it: fewer than usualLow has less
        // than 2.5 %, more than usualHigh at most 2.5 %. Boost's default
        // rounds the lower end down, one count wider than needed.
        using RoundedUp = boost::math::policies::policy<
            boost::math::policies::discrete_quantile<boost::math::policies::integer_round_up>>;
        const boost::math::binomial_distribution<double, RoundedUp> chance(pupils,
                                                                           ChanceCount::level);
        count.usualLow = static_cast<int>(boost::math::quantile(chance, 0.025));
        count.usualHigh = static_cast<int>(boost::math::quantile(chance, 0.975));
    }
    return count;
}

ChanceCount chanceCountOf(const QList<FileRow>& rows)
{
    int pupils = 0;
    int above = 0;
    int below = 0;
    qint64 trials = 0;
    qint64 hits = 0;
    int disagreeing = 0;
    for (const FileRow& row : rows) {
        // Counted before the rows without a z are passed over, so a record that is no pupil in the
        // count can still be among the disagreeing.
        if (row.hasFigures() && row.marksDisagree) {
            ++disagreeing;
        }
        if (!row.hasFigures() || !row.z) {
            continue;
        }
        ++pupils;
        trials += row.trials;
        hits += row.hits;
        switch (HitsAgainstChance::verdict(row.trials, row.hits)) {
        case Verdict::Above:
            ++above;
            break;
        case Verdict::Below:
            ++below;
            break;
        case Verdict::Within:
            break;
        }
    }
    // The class's verdict comes from the summed trials and hits, not from the pupils' verdicts:
    // small excesses that leave each pupil within the usual range can add up to one that puts the
    // class above its own.
    ChanceCount count = chanceCount(pupils, above, below, HitsAgainstChance::verdict(trials, hits));
    count.disagreeing = disagreeing;
    return count;
}

namespace {

QString disagreementSentence(const ChanceCount& count)
{
    return count.disagreeing > 0
               ? QStringLiteral("記録の数が○×の印と食い違う %1 ファイルは、書き換えられた数ではなく"
                                "印で数えています。")
                     .arg(count.disagreeing)
               : QString();
}

} // namespace

QString chanceSentence(const ChanceCount& count)
{
    if (count.pupils == 0) {
        return QStringLiteral("試行のある記録がまだないので、偶然と比べられません。") +
               disagreementSentence(count);
    }
    // The text spells out 0.025 and 19 times in 20, so it has to change together with
    // ChanceCount::level and the quantiles in chanceCount(). One arg() call fills every place in a
    // single pass, both %1 included.
    QString text =
        QStringLiteral("%1 人のうち、偶然より多く当たった人は %2 人、偶然より少なかった人は "
                       "%3 人です。偶然だけでも、どちらも平均 %4 人（%1 × 0.025）、20 回に 19 "
                       "回は %5 人になります。")
            .arg(QString::number(count.pupils), QString::number(count.above),
                 QString::number(count.below), shortNumber(count.expected),
                 range(count.usualLow, count.usualHigh));
    // Both sides are held against the upper end, as only too many pupils are remarked on: with 40
    // pupils, 3 is still usual and 4 is many. A count under usualLow gets no sentence of its own.
    const bool manyAbove = count.above > count.usualHigh;
    const bool manyBelow = count.below > count.usualHigh;
    if (manyAbove) {
        text += QStringLiteral("偶然より多く当たった人は、偶然だけで出るふつうの人数より多く"
                               "なっています。");
    }
    if (manyBelow) {
        text += QStringLiteral("偶然より少なかった人は、偶然だけで出るふつうの人数より多く"
                               "なっています。");
    }
    if (!manyAbove && !manyBelow) {
        text += QStringLiteral("どちらも偶然だけでもふつうに出る人数です。");
    }
    switch (count.classVerdict) {
    case Verdict::Above:
        text += QStringLiteral("クラス全体では、偶然よりも多く当たっています。");
        break;
    case Verdict::Below:
        text += QStringLiteral("クラス全体では、偶然よりも少なくしか当たっていません。");
        break;
    case Verdict::Within:
        text += QStringLiteral("クラス全体では、偶然でもふつうに出る当たりの数です。");
        break;
    }
    return text + disagreementSentence(count);
}
