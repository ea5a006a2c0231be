// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSplitter>
#include <QSplitterHandle>

// A splitter whose handles are stops of Tab and move with the arrow keys
// (Home and End to the ends): Qt's handles move with the mouse only.
class KeyboardSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit KeyboardSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

class KeyboardSplitterHandle : public QSplitterHandle
{
    Q_OBJECT

public:
    KeyboardSplitterHandle(Qt::Orientation orientation, QSplitter* parent);

    // How far one press of an arrow moves the handle.
    int step() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void moveTo(int position);
};
