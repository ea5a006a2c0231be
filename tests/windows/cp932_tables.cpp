// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

// Cross-compiled for Windows and run under wine: writes what the Windows
// conversion makes of every code, one case a line, for tst_cp932windows to
// compare with the conversion of the Linux build.
//
//   decode <bytes> <text>             every single byte, every lead byte
//                                     (0x80-0xFF) with every second byte,
//                                     and a few longer sequences
//   encode <text> <bytes> <unmappable>  every BMP code unit alone, and a
//                                     few longer texts
//
// Bytes and texts are hex (UTF-16 code units as four digits each), "-" for
// none; "unavailable" alone means the system has no code page 932.
#include "Cp932WindowsCore.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string hexBytes(const std::string& bytes)
{
    if (bytes.empty()) {
        return "-";
    }
    std::string out;
    char digits[3];
    for (const unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        out += digits;
    }
    return out;
}

std::string hexUnits(const std::u16string& text)
{
    if (text.empty()) {
        return "-";
    }
    std::string out;
    char digits[5];
    for (const char16_t c : text) {
        std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(c));
        out += digits;
    }
    return out;
}

bool writeDecode(std::FILE* out, const std::string& bytes)
{
    const std::optional<std::u16string> text = Cp932WindowsCore::decode(bytes);
    return text && std::fprintf(out, "decode %s %s\n", hexBytes(bytes).c_str(),
                                hexUnits(*text).c_str()) > 0;
}

bool writeEncode(std::FILE* out, const std::u16string& text)
{
    const Cp932WindowsCore::Encoded encoded = Cp932WindowsCore::encode(text, '?');
    return encoded.ok &&
           std::fprintf(out, "encode %s %s %s\n", hexUnits(text).c_str(),
                        hexBytes(encoded.bytes).c_str(), hexUnits(encoded.unmappable).c_str()) > 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932_tables OUTPUT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = true;
    if (!Cp932WindowsCore::decode(std::string("a"))) {
        ok = std::fprintf(out, "unavailable\n") > 0;
        return std::fclose(out) == 0 && ok ? 0 : 1;
    }
    for (int b = 0; b < 0x100; ++b) {
        ok = ok && writeDecode(out, std::string(1, static_cast<char>(b)));
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
        for (int trail = 0; trail < 0x100; ++trail) {
            ok = ok && writeDecode(out, {static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    // Where a bad byte is replaced and the next one read anew.
    const std::vector<std::string> sequences = {
        "\x81\x20\x82\xA0", "a\x81",
        "\x82\xA0\x82",     "\x81\x7F\x81\x40",
        "\xA0\xFD\xFF",     "\x82\xA0\x80\x82\xA2",
        "\xEF\x40\x82\xA0", "\x85\x40\xEB\xA0",
    };
    for (const std::string& bytes : sequences) {
        ok = ok && writeDecode(out, bytes);
    }

    for (int c = 0; c < 0x10000; ++c) {
        ok = ok && writeEncode(out, std::u16string(1, static_cast<char16_t>(c)));
    }
    const std::vector<std::u16string> texts = {
        u"○×　試行数",
        u"a\\~\r\n",
        u"Jörg",
        u"a\U0001F600b",
        u"öé\U0001F600ö",
        u"〜−—‖¢£¬¥‾",
        std::u16string(u"x") + char16_t(0xD83D),
        std::u16string(u"x") + char16_t(0xDE00) + u"y",
        std::u16string(1, char16_t(0xDE00)) + char16_t(0xD83D),
    };
    for (const std::u16string& text : texts) {
        ok = ok && writeEncode(out, text);
    }
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
