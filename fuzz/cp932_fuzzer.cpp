// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// Code page 932 both ways. Decoding takes any bytes; encoding takes the same
// bytes as UTF-16 code units, lone surrogates included.
#include "Cp932.h"
#include "FuzzSupport.h"

#include <QStringList>

#include <cstdint>
#include <cstring>

namespace {

// Per-character encoding is costly (one conversion each); a prefix is enough
// to catch a character that encodes differently inside a text.
constexpr qsizetype perCharacterLimit = 64;

void checkDecoding(QByteArrayView bytes)
{
    const std::optional<QString> text = Cp932::decode(bytes);
    FUZZ_CHECK(text.has_value());
    // One character per byte at most: a pair makes one character, and a byte
    // that is not code page 932 makes one U+FFFD.
    FUZZ_CHECK(text->size() <= bytes.size());
    if (text->contains(QChar(0xFFFD))) {
        return;
    }
    // Decoded text is all code page 932, so it encodes without substitutes
    // and decodes to itself (the bytes may differ: some characters have two
    // codes).
    const Cp932::Encoded encoded = Cp932::encode(*text);
    FUZZ_CHECK(encoded.ok);
    FUZZ_CHECK(encoded.unmappable.isEmpty());
    const std::optional<QString> again = Cp932::decode(encoded.bytes);
    FUZZ_CHECK(again && *again == *text);
}

void checkEncoding(const QString& text)
{
    const Cp932::Encoded encoded = Cp932::encode(text);
    FUZZ_CHECK(encoded.ok);
    // What was written reads back as code page 932 and writes again as the
    // same bytes.
    const std::optional<QString> back = Cp932::decode(encoded.bytes);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(!back->contains(QChar(0xFFFD)));
    FUZZ_CHECK(Cp932::encode(*back).bytes == encoded.bytes);

    // The encoding of a text is that of its characters one after another,
    // and the unmappable ones are listed once each in order of appearance.
    QByteArray joined;
    QStringList listed;
    qsizetype i = 0;
    for (; i < text.size() && i < perCharacterLimit; ++i) {
        qsizetype length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            length = 2;
        }
        const QString one = text.mid(i, length);
        const Cp932::Encoded single = Cp932::encode(one);
        joined += single.bytes;
        if (!single.unmappable.isEmpty() && !listed.contains(single.unmappable)) {
            listed += single.unmappable;
        }
        i += length - 1;
    }
    if (i >= text.size()) {
        FUZZ_CHECK(joined == encoded.bytes);
        FUZZ_CHECK(listed.join(QString()) == encoded.unmappable);
    } else {
        FUZZ_CHECK(encoded.bytes.startsWith(joined));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkDecoding(bytes);

    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (size / 2) * 2);
    checkEncoding(text);
    return 0;
}
