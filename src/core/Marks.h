// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QString>

// Letters of the running record and the symbols of the marks.
namespace Marks {
inline constexpr QChar hit{0x25CB};  // ○
inline constexpr QChar miss{0x00D7}; // ×
inline const QString circleLetter = QStringLiteral("o");
inline const QString crossLetter = QStringLiteral("x");
} // namespace Marks
