// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

// File names as the system's bytes and as text. A POSIX name is any bytes;
// one that is no UTF-8 (names from a Windows zip, in code page 932) would
// lose its bytes to U+FFFD and name no file any more. Each byte that UTF-8
// cannot take becomes the lone surrogate U+DC80..U+DCFF instead, and back,
// so that such a file can be read and its name shown with those bytes.
// POSIX names only: Windows keeps its names as Qt's text already.
namespace FileNames {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& name);

// The byte a lone surrogate of decode() stands for, or -1.
int escapedByte(QChar c);

} // namespace FileNames
