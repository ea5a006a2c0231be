// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QWidget;

// The programs' own message boxes. Their texts hold file names and other
// text the user typed, so they are shown as plain text, exactly as typed:
// Qt would take a text that looks like markup ("a<b>.txt") as rich text.
// Enter presses the focused button, as Space does, and Escape or the
// close button does what going back does.
namespace MessageBoxes {

// The title of a box asked from `parent`: its window's title, or the
// window's accessible name where its title bar is blank. Never empty, so
// that Qt puts no program name there instead.
QString titleFor(const QWidget* parent);

// A warning with one OK button.
void warn(QWidget* parent, const QString& title, const QString& text);

// A question with a button that goes on and one that goes back, back the
// default; returns whether the user went on. Also false when the window
// asking was closed, and the box with it, while it was up.
bool ask(QWidget* parent, const QString& title, const QString& text, const QString& goOn,
         const QString& back);

} // namespace MessageBoxes
