// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QStringList>

namespace UiFont {

// The families tried, in order, for the Japanese proportional UI font: the
// Windows original, then metric-compatible IPAPGothic, then Noto Sans CJK JP.
QStringList japaneseFamilies();

// That font at the given point size, in the first of those families that is
// installed.
QFont japanese(qreal pointSize);

} // namespace UiFont
