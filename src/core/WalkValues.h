// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <vector>

// The walk of an experiment: index 0 holds 0 and index i the walk after i
// marks. Each "○" sets the step to +1 and each "×" to -1; any other character
// keeps the previous step (0 before the first mark). Every value is the
// previous one plus step / 20, rounded once to single precision.
std::vector<float> walkValues(const QString& marks);
