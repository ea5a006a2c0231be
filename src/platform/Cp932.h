#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Conversion between text and code page 932 (Windows' Shift_JIS). One
// implementation per platform: the C library's iconv here, the system's own
// conversion on Windows.
namespace Cp932 {

struct Encoded
{
    QByteArray bytes;
    // Each character that code page 932 cannot hold, once, in order of first
    // occurrence; such characters are stored as `substitute`.
    QString unmappable;
};

inline constexpr char substitute = '?';

Encoded encode(QStringView text);

// Never fails: a byte sequence that is not code page 932 becomes U+FFFD.
QString decode(QByteArrayView bytes);

} // namespace Cp932
