// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows' own code page 932 conversion with the rules of Cp932.h, free of
// Qt so that the very code a Windows build runs can also be cross-compiled
// into a small console program and checked under wine. Cp932Windows.cpp
// wraps it for the program.
namespace Cp932WindowsCore {

struct Encoded
{
    std::string bytes;
    // Each unmappable character once, in order of first occurrence, as the
    // code units it had in the text.
    std::u16string unmappable;
    bool ok = false;
};

// `substitute` stands for each unmappable character in the bytes.
Encoded encode(std::u16string_view text, char substitute);

// Nothing only when the system has no code page 932.
std::optional<std::u16string> decode(std::string_view bytes);

} // namespace Cp932WindowsCore
