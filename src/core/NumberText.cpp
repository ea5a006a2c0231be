// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "NumberText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace NumberText {

QString fromInt(long long value)
{
    return QString::number(value);
}

QString fromOptional(const std::optional<int>& value)
{
    return value ? fromInt(*value) : QString();
}

QString fromDouble(double value)
{
    // Qt's 'G' with 15 digits is exactly this form: no trailing zeros, and an
    // exponent of at least two digits from the same bounds.
    return QString::number(value, 'G', 15);
}

QString withDecimals(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return fromDouble(value);
    }
    QString text = QString::number(value, 'f', decimals);
    // QString::number rounds the binary value; where that value is exactly
    // half-way (0.0625 to three decimals), it may round to even. Look at the
    // exact expansion and push such ties away from zero.
    const int exactDigits = decimals + 40;
    const int size = std::snprintf(nullptr, 0, "%.*f", exactDigits, value);
    std::vector<char> exact(static_cast<size_t>(size) + 1);
    std::snprintf(exact.data(), exact.size(), "%.*f", exactDigits, value);
    const QByteArray digits(exact.data(), size);
    // The C library's decimal point follows the locale; find it by position.
    qsizetype point = value < 0 ? 1 : 0;
    while (point < digits.size() && std::isdigit(static_cast<unsigned char>(digits[point]))) {
        ++point;
    }
    const QByteArray rest = digits.mid(point + 1 + decimals);
    const bool tie = rest.startsWith('5') && rest.count('0') == rest.size() - 1;
    if (tie) {
        const double step = std::pow(10.0, -decimals);
        const double truncated = std::trunc(value / step) * step;
        text = QString::number(truncated + std::copysign(step, value), 'f', decimals);
    }
    return text;
}

QString percentThreeDecimals(double value)
{
    return withDecimals(value * 100, 3) + QLatin1Char('%');
}

QString twoDecimals(double value)
{
    return withDecimals(value, 2);
}

} // namespace NumberText
