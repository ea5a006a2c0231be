// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ChanceCount.h"

#include "FileRows.h"

#include <boost/math/distributions/binomial.hpp>

namespace {

// 1.5, not 1.50; 15, not 15.00.
QString shortNumber(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text.endsWith(u'.')) {
        text.chop(1);
    }
    return text;
}

QString range(int low, int high)
{
    return low == high ? QString::number(low)
                       : QStringLiteral("%1〜%2").arg(QString::number(low), QString::number(high));
}

} // namespace

ChanceCount chanceCount(int files, int reached)
{
    ChanceCount count;
    count.files = files;
    count.reached = reached;
    count.expected = ChanceCount::level * files;
    if (files > 0) {
        // Rounded up, a quantile of a count is the least count whose
        // cumulative probability reaches it: fewer than usualLow has less
        // than 2.5 %, more than usualHigh at most 2.5 %. Boost's default
        // rounds the lower end down, one count wider than needed.
        using RoundedUp = boost::math::policies::policy<
            boost::math::policies::discrete_quantile<boost::math::policies::integer_round_up>>;
        const boost::math::binomial_distribution<double, RoundedUp> chance(files,
                                                                           ChanceCount::level);
        count.usualLow = static_cast<int>(boost::math::quantile(chance, 0.025));
        count.usualHigh = static_cast<int>(boost::math::quantile(chance, 0.975));
    }
    return count;
}

ChanceCount chanceCountOf(const QList<FileRow>& rows)
{
    int files = 0;
    int reached = 0;
    int disagreeing = 0;
    for (const FileRow& row : rows) {
        if (row.hasFigures() && row.marksDisagree) {
            ++disagreeing;
        }
        if (!row.hasFigures() || !row.z) {
            continue;
        }
        ++files;
        if (row.exactProbability < ChanceCount::level) {
            ++reached;
        }
    }
    ChanceCount count = chanceCount(files, reached);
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
    if (count.files == 0) {
        return QStringLiteral("試行のある記録ファイルがまだないので、偶然と比べられません。") +
               disagreementSentence(count);
    }
    QString verdict;
    if (count.reached > count.usualHigh) {
        verdict = QStringLiteral("偶然だけで出るふつうの数より多くなっています。");
    } else if (count.reached < count.usualLow) {
        verdict = QStringLiteral("偶然だけで出るふつうの数より少なくなっています。");
    } else {
        verdict = QStringLiteral("偶然だけでもふつうに出る数です。");
    }
    return QStringLiteral("偶然だけでも、%1 ファイルのうち平均 %2 ファイル（%1 × 0.05）は"
                          "正確な確率が 0.05 未満になります。偶然だけなら 20 回に 19 回は "
                          "%3 ファイルです。実際に 0.05 未満になったのは %4 ファイルで、%5")
               .arg(QString::number(count.files), shortNumber(count.expected),
                    range(count.usualLow, count.usualHigh), QString::number(count.reached),
                    verdict) +
           disagreementSentence(count);
}
