// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Cp932.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace Cp932 {

namespace {

// One conversion descriptor per call keeps this free of shared state.
class Converter
{
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid()) {
            iconv_close(m_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // (iconv_t)-1 is how iconv_open() says it failed.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can; returns false with errno set where it
    // stops early. `in` and `inLeft` are advanced past what was used.
    //
    // glibc takes in all the input it is given on every call, whatever stops
    // it, so that after each character it cannot convert the whole rest of a
    // text would be taken in again: tens of thousands of them took seconds.
    // The input goes in pieces, small after a stop and growing while they
    // convert.
    bool run(const char*& in, size_t& inLeft, QByteArray& out)
    {
        size_t piece = 64;
        while (inLeft > 0) {
            char buffer[4096];
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            char* inPtr = const_cast<char*>(in);
            const size_t given = std::min(piece, inLeft);
            const bool whole = given == inLeft;
            size_t givenLeft = given;
            const size_t rc = iconv(m_cd, &inPtr, &givenLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
            in = inPtr;
            inLeft -= given - givenLeft;
            if (rc != static_cast<size_t>(-1)) {
                piece = std::min<size_t>(piece * 2, 1 << 16);
            } else if (errno == EINVAL && !whole) {
                // A surrogate pair split by the end of the piece: the next
                // piece starts with it.
            } else if (errno != E2BIG) {
                return false;
            }
        }
        return true;
    }

private:
    iconv_t m_cd;
};

} // namespace

Encoded encode(QStringView text)
{
    Encoded result;
    Converter converter("CP932", "UTF-16LE");
    if (!converter.valid()) {
        return result;
    }
    result.ok = true;
    result.bytes.reserve(text.size() * 2);
    QSet<char32_t> seen;
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const char* in = utf16.constData();
    size_t inLeft = static_cast<size_t>(utf16.size());
    while (!converter.run(in, inLeft, result.bytes)) {
        // An unmappable character, or half a surrogate pair: substitute the
        // whole code point and go on after it.
        const qsizetype at = (in - utf16.constData()) / 2;
        qsizetype length = 1;
        char32_t codePoint = text.at(at).unicode();
        if (text.at(at).isHighSurrogate() && at + 1 < text.size() &&
            text.at(at + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
            length = 2;
        }
        if (!seen.contains(codePoint)) {
            seen.insert(codePoint);
            result.unmappable += text.mid(at, length).toString();
        }
        result.bytes.append(substitute);
        in += 2 * length;
        inLeft -= 2 * static_cast<size_t>(length);
    }
    return result;
}

std::optional<QString> decode(QByteArrayView bytes)
{
    Converter converter("UTF-16LE", "CP932");
    if (!converter.valid()) {
        return std::nullopt;
    }
    QByteArray utf16;
    utf16.reserve(bytes.size() * 2);
    const char* in = bytes.data();
    size_t inLeft = static_cast<size_t>(bytes.size());
    const QByteArray replacement("\xFD\xFF", 2); // U+FFFD, little-endian
    while (!converter.run(in, inLeft, utf16)) {
        // An invalid or truncated sequence: replace one byte and resync.
        utf16.append(replacement);
        ++in;
        --inLeft;
    }
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

} // namespace Cp932
