// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QPrinter;

// What to tell the user when printing on this printer failed: the PDF file
// it was to write, or else the print queue, and the reason where one is known.
QString printFailure(const QPrinter& printer, const QString& reason = QString());
