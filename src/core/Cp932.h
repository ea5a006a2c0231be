// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Conversion between text and code page 932 (Windows' Shift_JIS). One
// implementation per platform: the C library's iconv here, the system's own
// conversion on Windows.
//
// Both store the characters of Windows' code page 932 table and, besides
// them, the few that are the same JIS character under another vendor's
// Unicode mapping, as code page 932's form: 〜 as ～, − as －, — as ―, ‖ as ∥,
// ¢ £ ¬ as ￠ ￡ ￢, ¥ as \ and ‾ as ~ (text typed on other systems
// holds them). Nothing else is approximated: no "best fit" of ö to o.
namespace Cp932 {

struct Encoded
{
    QByteArray bytes;
    // Each character that code page 932 cannot hold, once, in order of first
    // occurrence; such characters are stored as `substitute`.
    QString unmappable;
    // False only when the system offers no code page 932 conversion at all;
    // `bytes` is then empty and must not be written as if it were the text.
    bool ok = false;
};

inline constexpr char substitute = '?';

Encoded encode(QStringView text);

// A byte sequence that is not code page 932 becomes U+FFFD, one per byte
// that cannot start a character. Empty only when the system offers no code
// page 932 conversion at all.
std::optional<QString> decode(QByteArrayView bytes);

} // namespace Cp932
