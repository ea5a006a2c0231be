// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "FileNames.h"

namespace FileNames {

namespace {

// Converts names between bytes and text, judging UTF-8 by its own check. decode() walks the bytes,
// converting each sequence that sequenceAt() accepts and escaping the others one byte at a time;
// encode() finds the escapes through escapedByte() and puts their bytes back. Encoded surrogates
// are refused, so an escape in decoded text comes only from a raw byte.
constexpr char16_t escapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at `at`, or 0.
qsizetype sequenceAt(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range is narrowed to shut out overlong forms, such as E0 80 AF for
        // "/", and, after F4, values above U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Checked first, so that the loop cannot read past the end.
    if (at + length > bytes.size()) {
        return 0;
    }
    for (qsizetype i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

} // namespace

int escapedByte(QChar c)
{
    const char16_t u = c.unicode();
    return u >= escapeBase + 0x80 && u <= escapeBase + 0xFF ? u - escapeBase : -1;
}

QString decode(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = sequenceAt(bytes, at);
        if (length == 0) {
            // Only this byte is used up: 83 41 gives U+DC83, then "A".
            name += QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
        } else {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        }
    }
    return name;
}

QByteArray encode(const QString& name)
{
    bool escaped = false;
    for (const QChar c : name) {
        escaped = escaped || escapedByte(c) >= 0;
    }
    if (!escaped) {
        // What Qt 6 makes of a name on POSIX, whatever the locale.
        return name.toUtf8();
    }
    QByteArray bytes;
    qsizetype runStart = 0;
    // One step past the end flushes the last run: "a", U+DC83, "b" gives 61 83 62.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const int byte = i < name.size() ? escapedByte(name[i]) : -1;
        if (byte >= 0 || i == name.size()) {
            bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
            if (byte >= 0) {
                bytes += static_cast<char>(byte);
            }
            runStart = i + 1;
        }
    }
    return bytes;
}

} // namespace FileNames
