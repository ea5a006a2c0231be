#pragma once

#include <QFont>
#include <QStringList>

namespace UiFont {

// The families tried, in order, for the Japanese proportional UI font: the
// Windows original, then metric-compatible IPAPGothic, then Noto Sans CJK JP.
QStringList japaneseFamilies();

// That font at the given point size.
QFont japanese(qreal pointSize);

} // namespace UiFont
