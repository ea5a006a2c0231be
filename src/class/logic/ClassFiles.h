// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

// The record files that what was dropped, chosen or named stands for.
namespace ClassFiles {

// A folder stands for the files directly in it, in name order with numbers
// by their value ("2" before "10"): a class's folder, not its subfolders,
// and no named pipe or device. Anything else stands for itself, so that a
// missing or unreadable file gets a row that says why.
QStringList expand(const QStringList& paths);

// The same order for files picked in a dialog or dropped together, whose
// own order is that of the dialog's list or the file manager's selection.
QStringList inNameOrder(QStringList paths);

} // namespace ClassFiles
