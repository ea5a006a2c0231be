// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;

// Printing on what the print dialog chose. Qt's PDF output reports no
// failed write, so a full disk left a cut PDF that no reader opens, and it
// opens its file by name, so a named pipe there waited for a reader for
// good. Here a PDF file is made in memory and written beside the chosen
// name, every write checked, and put in the name's place only once it is
// all on the disk; a name that is no regular file (a pipe, a socket, a
// device, a folder) is refused before anything is opened or written. Grey
// instead of colours only Qt's printer makes: that PDF is made in a
// temporary folder, checked to end as a whole one does, and written the same
// way.
namespace PrintOutput {

// Draws the printout on the device given; false when it could not.
using Draw = std::function<bool(QPagedPaintDevice& device)>;

// Prints through `draw` on `printer`, or on a PDF made for its output
// file; empty text on success, else what to tell the user.
QString print(QPrinter& printer, const Draw& draw);

} // namespace PrintOutput
