// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

// What a screen reader reads of a multi-line TextBox: the box's text, each
// line break as "\n", at offsets that leave the cuts out. Qt's own interface
// for its editor would read the document as it is, cuts included.
namespace CutEditorAccessible {

// Makes Qt's accessibility take that interface for every multi-line box;
// called once at the start, before a screen reader can ask.
void install();

} // namespace CutEditorAccessible
