// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

// The names of the files a save writes before they take a file's place:
// ".NAME.esp-tmp-XXXXXX" beside NAME. The dot hides them from a folder's
// listing, and the fixed middle tells them from anything the user keeps, so
// that one left by a killed program can be recognised, removed, and never
// read as a record. Every temporary file of the program is named here.
namespace TemporaryNames {

inline constexpr char marker[] = ".esp-tmp-";
inline constexpr int randomLength = 6;

// How much longer than NAME its temporary file's name is.
inline constexpr qsizetype extraLength = 1 + qsizetype(sizeof(marker) - 1) + randomLength;

// A new temporary name for the file named `name` (no folder part), with
// random characters at the end.
QByteArray forName(const QByteArray& name);
QString forName(const QString& name);

// Whether `name` (no folder part) is one that forName() makes.
bool isTemporary(const QByteArray& name);
bool isTemporary(const QString& name);

} // namespace TemporaryNames
