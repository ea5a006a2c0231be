// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Cp932.h"
#include "Cp932WindowsCore.h"

namespace Cp932 {

// Adapts types around Cp932WindowsCore: the input is passed as a view without a copy, and the
// results are copied into Qt's own types.
Encoded encode(QStringView text)
{
    const Cp932WindowsCore::Encoded core = Cp932WindowsCore::encode(
        std::u16string_view(text.utf16(), static_cast<size_t>(text.size())), substitute);
    Encoded result;
    // Carried over unchanged, so that a caller can tell a failed conversion from an empty text, as
    // both leave the bytes empty.
    result.ok = core.ok;
    result.bytes = QByteArray(core.bytes.data(), static_cast<qsizetype>(core.bytes.size()));
    result.unmappable =
        QString::fromUtf16(core.unmappable.data(), static_cast<qsizetype>(core.unmappable.size()));
    return result;
}

std::optional<QString> decode(QByteArrayView bytes)
{
    const std::optional<std::u16string> text =
        Cp932WindowsCore::decode(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
    if (!text) {
        return std::nullopt;
    }
    return QString::fromUtf16(text->data(), static_cast<qsizetype>(text->size()));
}

} // namespace Cp932
