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
int displayWidth(char32_t c);

// The text, where it is wider than `columns`, with its middle or its end
// given way to "…" so that it is no wider.
QString elidedInMiddle(const QString& text, int columns);
QString elidedAtEnd(const QString& text, int columns);
