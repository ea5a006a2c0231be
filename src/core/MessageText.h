// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// How a file name and single characters appear inside a message to the
// user: short enough to read at a glance, and free of anything invisible or
// direction-changing, which would scramble the rest of the message. Such a
// character is shown as its code point, "U+202E".
namespace MessageText {

// Longest path, in characters, that a message shows whole.
inline constexpr qsizetype longestPath = 120;

// `path` with native separators; past longestPath characters, its middle
// gives way to "…".
QString path(const QString& path);

// The character itself, or its code point where it would not show as itself.
QString character(char32_t codePoint);

// Whether the character shows as nothing, or changes how the text around it
// shows: controls, format characters such as U+202E, line and paragraph
// separators, spaces other than the ordinary and the ideographic one,
// variation selectors, fillers, lone surrogates and unassigned code points.
bool isHidden(char32_t codePoint);

} // namespace MessageText
