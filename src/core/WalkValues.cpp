// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "WalkValues.h"

#include "Marks.h"

// Turns marks into a running sum, one value longer than the marks: "○○×" gives about 0, 0.05, 0.1,
// 0.05.
std::vector<float> walkValues(const QString& marks)
{
    std::vector<float> walk;
    walk.reserve(static_cast<std::size_t>(marks.size()) + 1);
    // The loop reads walk.back(), so the walk must not start empty.
    walk.push_back(0.0F);
    int step = 0;
    for (const QChar mark : marks) {
        if (mark == Marks::hit) {
            step = 1;
        } else if (mark == Marks::miss) {
            step = -1;
        }
        walk.push_back(static_cast<float>(static_cast<double>(walk.back()) + step / 20.0));
    }
    return walk;
}
