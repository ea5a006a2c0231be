// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// The record files the class window names for its pupils:
// "<number>_<name>.txt" in the class folder.
namespace PupilFiles {

// A file name for the pupil on every system: what no file name may hold
// (path separators, the characters Windows reserves, control characters,
// trailing dots and spaces) becomes "_", and a long name is cut short. The
// name itself, as typed, is for the experimenter line.
QString fileName(int number, const QString& name);

// One past the highest number that starts a "<number>_" name among
// `fileNames`; 1 for a folder without any.
int nextFreeNumber(const QStringList& fileNames);

} // namespace PupilFiles
