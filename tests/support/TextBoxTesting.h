// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Controls.h"
#include "TextBox.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

// What the tests of text boxes share.

// Whether a screen reader is told that the box takes several lines.
inline bool readsAsMultiLine(const TextBox* box)
{
    return QAccessible::queryAccessibleInterface(box->editorWidget())->state().multiLine;
}

// A window holding a box of the running record's size, style and font
// between two line edits that can take the focus from it.
struct BoxWindow
{
    explicit BoxWindow(TextBox::Kind kind = TextBox::Kind::MultiLine)
    {
        auto* layout = new QVBoxLayout(&widget);
        before = new QLineEdit(&widget);
        box = Controls::textBox(&widget, {kind, Qt::AlignLeft, true}, {240, 0, 6615, 1215}, 12,
                                QStringLiteral("試行の記録"));
        box->setFixedSize(441, 81);
        after = new QLineEdit(&widget);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        editor = qobject_cast<QPlainTextEdit*>(box->editorWidget());
    }

    bool showActive()
    {
        widget.show();
        return QTest::qWaitForWindowActive(&widget);
    }

    bool focusBox()
    {
        box->setFocus();
        return QTest::qWaitFor([this] { return box->editorWidget()->hasFocus(); });
    }

    // What a screen reader reads of the box.
    QAccessibleTextInterface* reader() const
    {
        return QAccessible::queryAccessibleInterface(box->editorWidget())->textInterface();
    }
    QString read() const { return reader()->text(0, reader()->characterCount()); }

    // Puts the caret at position in the document, where a cut counts as one.
    void placeCaret(int position)
    {
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(position);
        editor->setTextCursor(cursor);
    }

    QString copied()
    {
        QTest::keyClick(box->editorWidget(), Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }

    QImage image() const
    {
        return editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget widget;
    QLineEdit* before = nullptr;
    TextBox* box = nullptr;
    QLineEdit* after = nullptr;
    // The multi-line box's editor, only to look at how it shows the text.
    QPlainTextEdit* editor = nullptr;
};
