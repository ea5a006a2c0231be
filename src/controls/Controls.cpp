// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "Controls.h"

#include "UiFont.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

namespace Controls {

namespace {

// Builds labels, buttons and text boxes as children of the given parent, sets their fonts and
// hands their twip rectangles to Twips::place. Each button built here also gets an event filter,
// owned by the button, that turns a plain Enter into a click before the button sees the key.
// Colouring is a separate step on a finished button: it changes the palette and, under one Windows
// style, the style too.
class EnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QPushButton*>(watched);
        // The keypad's Enter carries KeypadModifier, so that one is masked out; with Ctrl, Shift
        // or Alt held the key passes on untouched.
        if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        // A held key clicks once. Its repeats are still consumed by the return below, so they
        // reach neither the button nor its parents.
        if (!key->isAutoRepeat()) {
            button->click();
        }
        return true;
    }
};

} // namespace

void pressedByEnter(QPushButton* button)
{
    button->installEventFilter(new EnterPresses(button));
}

QLabel* label(QWidget* parent, const QString& caption, const Twips::Rect& rect, qreal pointSize,
              Qt::Alignment alignment)
{
    auto* label = new QLabel(caption, parent);
    label->setFont(UiFont::japanese(pointSize));
    // The layouts give each label a box to wrap in, its text from the top.
    label->setWordWrap(true);
    label->setAlignment(alignment | Qt::AlignTop);
    Twips::place(label, rect);
    return label;
}

QPushButton* button(QWidget* parent, const QString& caption, const Twips::Rect& rect,
                    qreal pointSize)
{
    auto* button = new QPushButton(caption, parent);
    button->setFont(UiFont::japanese(pointSize));
    // Qt turns auto-default on for buttons inside a dialog, so it is switched off here and Enter
    // is left to the filter.
    button->setAutoDefault(false);
    pressedByEnter(button);
    Twips::place(button, rect);
    return button;
}

void colourButton(QPushButton* button, const QColor& colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    // Once switched, the style no longer has this name, so colouring the button again changes only
    // its palette.
    if (button->style()->name() == QLatin1String("windowsvista")) {
        // A widget does not own its style; the window does, which outlives
        // its buttons.
        QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"));
        // The window is looked up now, so the button must already be in the window it will stay
        // in.
        classic->setParent(button->window());
        button->setStyle(classic);
    }
}

TextBox* textBox(QWidget* parent, const TextBox::Style& style, const Twips::Rect& rect,
                 std::optional<qreal> pointSize, const QString& accessibleName)
{
    auto* box = new TextBox(style, parent);
    // The editor is what takes the focus and what a screen reader reads.
    box->setAccessibleName(accessibleName);
    box->editorWidget()->setAccessibleName(accessibleName);
    if (pointSize) {
        box->setFont(UiFont::japanese(*pointSize));
    }
    Twips::place(box, rect);
    return box;
}

} // namespace Controls
