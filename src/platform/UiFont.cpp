// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "UiFont.h"

#include <QFontDatabase>

namespace UiFont {

QStringList japaneseFamilies()
{
    return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
            QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
}

QFont japanese(qreal pointSize)
{
    // Only the first family that is installed: naming missing ones makes
    // every font lookup search fontconfig's fallbacks for them, which is most
    // of the font cost of opening a window.
    static const QStringList available = [] {
        for (const QString& family : japaneseFamilies()) {
            if (QFontDatabase::hasFamily(family)) {
                return QStringList{family};
            }
        }
        return japaneseFamilies();
    }();
    QFont font;
    font.setFamilies(available);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace UiFont
