// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QCommandLineOption>
#include <QString>

// Where the windowed programs start and keep what they write. Installed,
// a bare record file name is relative to the folder the program starts in,
// which the Start-menu entries make the user's Documents folder
// (--documents). Portable, with the marker file beside the programs (a copy
// on a USB stick), everything stays beside the programs: the record files
// in a folder of their own and the recovery files in another, so that
// nothing is written to the computer.
namespace ProgramFolders {

// The file whose presence beside the programs makes them portable.
QString portableMarker();
bool isPortable(const QString& programFolder);
// The portable folders: bare record names, and the recovery files.
QString recordsFolder(const QString& programFolder);
QString recoveryFolder(const QString& programFolder);

// --documents: start in the user's Documents folder, wherever it is.
QCommandLineOption documentsOption();
QString documentsFolder();

// Makes `folder` where it is missing (not the folders above it) and the
// current folder. Returns what to tell the user where that fails, else "".
QString enter(const QString& folder);

} // namespace ProgramFolders
