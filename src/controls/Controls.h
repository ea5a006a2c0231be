// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "TextBox.h"
#include "Twips.h"

#include <QString>

#include <optional>

class QColor;
class QLabel;
class QPushButton;
class QWidget;

// Builders for the windows' labels, text boxes and buttons, placed in twips
// and set in the Japanese UI font at the given point size.
namespace Controls {

QLabel* label(QWidget* parent, const QString& caption, const Twips::Rect& rect, qreal pointSize,
              Qt::Alignment alignment = Qt::AlignLeft);

QPushButton* button(QWidget* parent, const QString& caption, const Twips::Rect& rect,
                    qreal pointSize);

// Enter and the keypad's Enter press the button while it has the focus,
// as Space does and as Windows users expect; Qt's buttons outside a dialog
// take Space only. Their look stays: an auto-default button would be drawn
// as the default one whenever it has the focus.
void pressedByEnter(QPushButton* button);

// A button drawn in a colour of its own. Windows' native style draws every
// button in the theme's colours, whatever the palette says; there the
// button is drawn as a coloured button always was on Windows, in the
// classic style, a raised bevel that takes its colour from the palette.
void colourButton(QPushButton* button, const QColor& colour);

// Without a point size the box keeps the default font. The name is what a
// screen reader calls the box: the caption of the label beside it, or a
// short description where there is none.
TextBox* textBox(QWidget* parent, const TextBox::Style& style, const Twips::Rect& rect,
                 std::optional<qreal> pointSize, const QString& accessibleName);

} // namespace Controls
