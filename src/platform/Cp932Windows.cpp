#include "Cp932.h"

#include <QSet>

#include <climits>

#include <windows.h>

namespace Cp932 {

namespace {

constexpr UINT codePage = 932;
const char defaultChar[2] = {substitute, '\0'};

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

const wchar_t* wide(const QString& text, qsizetype at = 0)
{
    return reinterpret_cast<const wchar_t*>(text.utf16()) + at;
}

// Appends the conversion of `length` code units; false, with nothing
// appended, when one of them has no code in the code page.
bool convert(const wchar_t* units, int length, QByteArray& out)
{
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, length, nullptr, 0,
                                         defaultChar, &usedDefault);
    if (size <= 0 || usedDefault) {
        return false;
    }
    const qsizetype start = out.size();
    out.resize(start + size);
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, units, length, out.data() + start, size,
                        defaultChar, nullptr);
    return true;
}

} // namespace

Encoded encode(QStringView text)
{
    Encoded result;
    if (!IsValidCodePage(codePage)) {
        return result;
    }
    result.ok = true;
    QString prepared(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        prepared[i] = QChar(jisForm(text.at(i).unicode()));
    }
    if (prepared.isEmpty()) {
        return result;
    }
    if (prepared.size() <= INT_MAX &&
        convert(wide(prepared), static_cast<int>(prepared.size()), result.bytes)) {
        return result;
    }
    // Some character has no code: go one code point at a time.
    QSet<char32_t> seen;
    qsizetype at = 0;
    while (at < prepared.size()) {
        const QChar c = prepared.at(at);
        qsizetype length = 1;
        char32_t codePoint = c.unicode();
        if (c.isHighSurrogate() && at + 1 < prepared.size() &&
            prepared.at(at + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, prepared.at(at + 1));
            length = 2;
        }
        const bool lone = length == 1 && c.isSurrogate();
        if (lone || !convert(wide(prepared, at), static_cast<int>(length), result.bytes)) {
            if (!seen.contains(codePoint)) {
                seen.insert(codePoint);
                result.unmappable += text.mid(at, length).toString();
            }
            result.bytes.append(substitute);
        }
        at += length;
    }
    return result;
}

std::optional<QString> decode(QByteArrayView bytes)
{
    if (!IsValidCodePage(codePage)) {
        return std::nullopt;
    }
    if (bytes.isEmpty()) {
        return QString();
    }
    if (bytes.size() <= INT_MAX) {
        const int size = static_cast<int>(bytes.size());
        const int length =
            MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
        if (length > 0) {
            QString text(length, Qt::Uninitialized);
            MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                reinterpret_cast<wchar_t*>(text.data()), length);
            return text;
        }
    }
    // Some sequence is invalid: go one character at a time, replacing a bad
    // byte alone and reading the byte after it anew.
    QString text;
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const BYTE lead = static_cast<BYTE>(bytes.at(at));
        const int length = IsDBCSLeadByteEx(codePage, lead) && at + 1 < bytes.size() ? 2 : 1;
        wchar_t units[2];
        const int produced = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data() + at,
                                                 length, units, 2);
        if (produced > 0) {
            text.append(reinterpret_cast<const QChar*>(units), produced);
            at += length;
        } else {
            text.append(QChar::ReplacementCharacter);
            ++at;
        }
    }
    return text;
}

} // namespace Cp932
