// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Cp932WindowsCore.h"

#include <climits>
#include <unordered_set>

#include <windows.h>

namespace Cp932WindowsCore {

namespace {

constexpr UINT codePage = 932;

// The JIS characters that other vendors map elsewhere in Unicode. Windows
// reaches them only through its best-fit table, which would also turn ö
// into o, so they are mapped here and best fit stays off.
char16_t jisForm(char16_t c)
{
    switch (c) {
    case 0x301C: // WAVE DASH
        return 0xFF5E;
    case 0x2212: // MINUS SIGN
        return 0xFF0D;
    case 0x2014: // EM DASH
        return 0x2015;
    case 0x2016: // DOUBLE VERTICAL LINE
        return 0x2225;
    case 0x00A2: // CENT SIGN
        return 0xFFE0;
    case 0x00A3: // POUND SIGN
        return 0xFFE1;
    case 0x00AC: // NOT SIGN
        return 0xFFE2;
    case 0x00A5: // YEN SIGN
        return 0x005C;
    case 0x203E: // OVERLINE
        return 0x007E;
    default:
        return c;
    }
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

const wchar_t* wide(const std::u16string& text, size_t at = 0)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16");
    return reinterpret_cast<const wchar_t*>(text.data()) + at;
}

// Appends the conversion of `length` code units; false, with nothing
// appended, when one of them has no code in the code page.
bool convert(const wchar_t* units, int length, char substitute, std::string& out)
{
    const char defaultChar[2] = {substitute, '\0'};
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, length, nullptr, 0,
                                         defaultChar, &usedDefault);
    if (size <= 0 || usedDefault) {
        return false;
    }
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(size));
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, length, &out[start], size,
                        defaultChar, nullptr);
    return true;
}

} // namespace

Encoded encode(std::u16string_view text, char substitute)
{
    Encoded result;
    if (!IsValidCodePage(codePage)) {
        return result;
    }
    result.ok = true;
    std::u16string prepared(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        prepared[i] = jisForm(text[i]);
    }
    if (prepared.empty()) {
        return result;
    }
    if (prepared.size() <= INT_MAX &&
        convert(wide(prepared), static_cast<int>(prepared.size()), substitute, result.bytes)) {
        return result;
    }
    // Some character has no code: go one code point at a time.
    std::unordered_set<char32_t> seen;
    size_t at = 0;
    while (at < prepared.size()) {
        const char16_t c = prepared[at];
        size_t length = 1;
        char32_t codePoint = c;
        if (isHighSurrogate(c) && at + 1 < prepared.size() && isLowSurrogate(prepared[at + 1])) {
            codePoint = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (prepared[at + 1] - 0xDC00);
            length = 2;
        }
        const bool lone = length == 1 && (isHighSurrogate(c) || isLowSurrogate(c));
        if (lone ||
            !convert(wide(prepared, at), static_cast<int>(length), substitute, result.bytes)) {
            if (seen.insert(codePoint).second) {
                result.unmappable.append(text.substr(at, length));
            }
            result.bytes.push_back(substitute);
        }
        at += length;
    }
    return result;
}

std::optional<std::u16string> decode(std::string_view bytes)
{
    if (!IsValidCodePage(codePage)) {
        return std::nullopt;
    }
    if (bytes.empty()) {
        return std::u16string();
    }
    if (bytes.size() <= INT_MAX) {
        const int size = static_cast<int>(bytes.size());
        const int length =
            MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
        if (length > 0) {
            std::u16string text(static_cast<size_t>(length), u'\0');
            MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                reinterpret_cast<wchar_t*>(&text[0]), length);
            return text;
        }
    }
    // Some sequence is invalid: go one character at a time, replacing a bad
    // byte alone and reading the byte after it anew.
    std::u16string text;
    text.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const BYTE lead = static_cast<BYTE>(bytes[at]);
        const int length = IsDBCSLeadByteEx(codePage, lead) && at + 1 < bytes.size() ? 2 : 1;
        wchar_t units[2];
        const int produced = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data() + at,
                                                 length, units, 2);
        if (produced > 0) {
            text.append(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(produced));
            at += static_cast<size_t>(length);
        } else {
            text.push_back(u'\uFFFD');
            ++at;
        }
    }
    return text;
}

} // namespace Cp932WindowsCore
