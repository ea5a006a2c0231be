// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>

// Every number a box shows or the record file stores goes through these.
namespace NumberText {

// Plain decimal, no leading space or sign for non-negative values: "0", "17".
QString fromInt(long long value);

// Empty text for a count that has no value yet.
QString fromOptional(const std::optional<int>& value);

// Shortest decimal form with at most 15 significant digits, no trailing
// zeros; exponent form ("1.5E-07", "1E+15") where the decimal exponent is below -4 or
// the value has more than 15 integral digits. 3 gives "3".
QString fromDouble(double value);

// Fixed-point with the given number of decimals and at least one digit before
// the point ("0.00" for two). Exact halves round away from zero, not to
// even.
QString withDecimals(double value, int decimals);

// The "0.000%" pattern: value × 100 with three decimals, then "%".
QString percentThreeDecimals(double value);

// The "0.00" pattern.
QString twoDecimals(double value);

} // namespace NumberText
