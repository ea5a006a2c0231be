#include "UiFont.h"

namespace UiFont {

QStringList japaneseFamilies()
{
    return {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
            QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
}

QFont japanese(qreal pointSize)
{
    QFont font;
    font.setFamilies(japaneseFamilies());
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace UiFont
