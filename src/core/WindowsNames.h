// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QChar>
#include <QString>

#include <functional>

// The names Windows will not give a file as asked. Some it refuses with a
// reason that says nothing of the name; others it quietly changes: trailing
// dots and spaces are dropped ("a..." is saved as "a"), a reserved device
// name opens the device ("nul.txt" is NUL), a colon past the drive letter
// writes a hidden stream of another file. And Qt hands Windows paths in the
// form that skips those rules, so the program checks them itself, before
// any file is touched. Pure text: testable on every system, applied where
// the programs run on Windows.
namespace WindowsNames {

// Where the path names a drive by its letter, whether that drive is there.
using DriveExists = std::function<bool(QChar letter)>;

// Why Windows would refuse or change `path` (either separator), naming the
// part at fault; empty text where it takes it as it is.
QString refusal(const QString& path, const DriveExists& driveExists);

} // namespace WindowsNames
