// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Columns a text takes in a terminal: East Asian wide and full-width
// characters two, combining marks and format characters none, everything
// else one. Characters of ambiguous width ("○", "×") count one, as terminals
// show them unless set to a CJK width. Qt has no East Asian width property,
// hence the table in the source.
int displayWidth(const QString& text);

// The text with control characters (C0, DEL, C1) replaced by U+FFFD, so
// that text taken from a file can neither move the cursor nor send escape
// sequences to the terminal, and has a width.
QString withoutControls(const QString& text);
