// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

struct PooledRow;

// A count of hits against what guessing alone gives in as many trials: the
// exact binomial at one half, not the normal approximation the pupil's
// screen shows. "Usual" is the central 95 % range: guessing alone gives a
// count inside it 19 times in 20, below it and above it each at most once
// in 40.
namespace HitsAgainstChance {

enum class Verdict { Below, Within, Above };

struct Range
{
    qint64 low = 0; // the fewest hits inside the range
    qint64 high = 0;
};

// None for no trials: `low` and `high` are then 0.
Range usualHits(qint64 trials);
Verdict verdict(qint64 trials, qint64 hits);

// The table's column: 偶然より多い, ほぼ偶然, 偶然より少ない.
QString verdictText(Verdict verdict);

// The line at the top of the class window, e.g.
// 「クラス全体: 1,040 回中 440 回当たり（42.3 %）。偶然なら 50 %、ふつうは
// 47.0〜53.0 %。ふつうより少ない当たりです。」
QString headline(qint64 trials, qint64 hits);
QString headline(const PooledRow& pooled);

// A pupil's exact probability (of as many hits or more by guessing alone)
// in words for the pupil's result sheet, with how often that is and the
// verdict, e.g. 「偶然だけで 30 回中 21 回以上当たる確率は 2.14 %、およそ
// 47 回に 1 回です。偶然より多い当たりです。」
QString probabilityInWords(qint64 trials, qint64 hits, double exactProbability);

// Why 偶然で出る率 on the pupil's screen and the exact figure differ.
QString screenDifference();

} // namespace HitsAgainstChance
