// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "HitsAgainstChance.h"

#include "FileRows.h"

#include <QLocale>

#include <cmath>

#include <boost/math/distributions/binomial.hpp>

namespace HitsAgainstChance {

namespace {

// Grouped as a Japanese reader writes numbers, whatever the system's locale.
const QLocale& japanese()
{
    // Built on the first call and shared from then on.
    static const QLocale locale(QLocale::Japanese, QLocale::Japan);
    return locale;
}

// `whole` must not be 0; headline returns before it gets here without trials. 440 of 1040 gives
// 42.3.
QString percent(qint64 part, qint64 whole)
{
    return japanese().toString(100.0 * static_cast<double>(part) / static_cast<double>(whole), 'f',
                               1);
}

} // namespace

Range usualHits(qint64 trials)
{
    // There is no distribution to ask for a count below 1.
    if (trials <= 0) {
        return {};
    }
    // Rounded up, a quantile is the least count whose cumulative probability
    // reaches it: fewer than `low` has less than 2.5 %, more than `high` at
    // most 2.5 %.
    using RoundedUp = boost::math::policies::policy<
        boost::math::policies::discrete_quantile<boost::math::policies::integer_round_up>>;
    const boost::math::binomial_distribution<double, RoundedUp> chance(static_cast<double>(trials),
                                                                       0.5);
    // For 30 trials this gives 10 to 20: 9 or fewer hits have a cumulative probability of 2.14 %,
    // 10 or fewer 4.94 %; 19 or fewer reach 95.06 %, 20 or fewer 97.86 %.
    return {static_cast<qint64>(boost::math::quantile(chance, 0.025)),
            static_cast<qint64>(boost::math::quantile(chance, 0.975))};
}

// Both ends of the range count as Within: of 30 trials, 20 hits are Within, 21 are Above and 9 are
// Below. No trials are Within too, whatever `hits` says.
Verdict verdict(qint64 trials, qint64 hits)
{
    const Range usual = usualHits(trials);
    if (trials <= 0 || (hits >= usual.low && hits <= usual.high)) {
        return Verdict::Within;
    }
    return hits > usual.high ? Verdict::Above : Verdict::Below;
}

QString verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Above:
        return QStringLiteral("偶然より多い");
    case Verdict::Below:
        return QStringLiteral("偶然より少ない");
    case Verdict::Within:
        break;
    }
    return QStringLiteral("ほぼ偶然");
}

QString headline(qint64 trials, qint64 hits)
{
    if (trials <= 0) {
        return QStringLiteral("クラス全体: まだ試行がありません。");
    }
    const Range usual = usualHits(trials);
    QString said;
    switch (verdict(trials, hits)) {
    case Verdict::Above:
        said = QStringLiteral("偶然よりも多く当たっています。");
        break;
    case Verdict::Below:
        said = QStringLiteral("偶然よりも少なくしか当たっていません。");
        break;
    case Verdict::Within:
        said = QStringLiteral("偶然でもふつうに出る当たりの数です。");
        break;
    }
    // The range is in hits and is turned into percentages of the same trials: 10 and 20 of 30
    // become 33.3 and 66.7. One arg call fills all six places together, so no inserted text is
    // searched for place markers.
    return QStringLiteral("クラス全体: %1 回中 %2 回当たり（%3 %）。偶然なら 50 %、ふつうは "
                          "%4〜%5 %。%6")
        .arg(japanese().toString(trials), japanese().toString(hits), percent(hits, trials),
             percent(usual.low, trials), percent(usual.high, trials), said);
}

QString headline(const PooledRow& pooled)
{
    return headline(pooled.trials, pooled.hits);
}

// The probability is the caller's and is not checked against the counts; the closing verdict is
// worked out from `trials` and `hits` alone.
QString probabilityInWords(qint64 trials, qint64 hits, double exactProbability)
{
    if (trials <= 0) {
        return QStringLiteral("試行がないので、偶然と比べられません。");
    }
    // Not "100 %" for what is only nearly certain.
    const QString chance =
        exactProbability < 1 && 100 * exactProbability >= 99.95
            ? QStringLiteral("99.9 % 以上")
            : japanese().toString(100 * exactProbability, 'g', 3) + QStringLiteral(" %");
    QString often;
    // Above one half, "once in" would round to 2 or less and say little; the lower bound keeps 0
    // out of the division. 0.0214 gives 46.7, shown as 47.
    if (exactProbability > 0 && exactProbability <= 0.5) {
        const double once = 1 / exactProbability;
        // llround needs a value that fits a 64-bit integer; from 1e15 on, three significant digits
        // are shown instead.
        often = QStringLiteral("、およそ %1 回に 1 回")
                    .arg(once < 1e15 ? japanese().toString(std::llround(once))
                                     : japanese().toString(once, 'g', 3));
    }
    QString said;
    // Above agrees with the probability of this many hits or more: it is reached just when that is
    // at most 2.5 %.
    switch (verdict(trials, hits)) {
    case Verdict::Above:
        said = QStringLiteral("偶然より多い当たりです。");
        break;
    case Verdict::Below:
        said = QStringLiteral("偶然より少ない当たりです。");
        break;
    case Verdict::Within:
        said = QStringLiteral("ほぼ偶然どおりの当たりです。");
        break;
    }
    return QStringLiteral("偶然だけで %1 回中 %2 回以上当たる確率は %3%4です。%5")
        .arg(japanese().toString(trials), japanese().toString(hits), chance, often, said);
}

// For example, 10 and 20 hits of 30 are equally far from half, yet 20 or more has an exact
// probability of 4.94 % and 10 or more 97.86 %.
QString screenDifference()
{
    return QStringLiteral(
        "実験の画面の「偶然で出る率」は、半分より多くても少なくても同じだけ離れていれば同じ"
        "になる、おおよその計算です。この表の「偶然と比べて」と正確な確率は、当たりの数を"
        "そのまま数えた正確な計算なので、少ししか当たらなかった人の値は違って見えます。");
}

} // namespace HitsAgainstChance
