// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ClassTableView.h"

#include <QHeaderView>
#include <QKeyEvent>

ClassTableView::ClassTableView(QWidget* parent) : QTableView(parent)
{
    setTabKeyNavigation(false);
}

QKeySequence ClassTableView::ascendingKey()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up);
}

QKeySequence ClassTableView::descendingKey()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down);
}

void ClassTableView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Qt's views take Ctrl+Tab as a move to the next cell even where Tab
    // is not, and the window never sees it.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
        event->modifiers().testFlag(Qt::ControlModifier)) {
        const bool forward = key == Qt::Key_Tab && !event->modifiers().testFlag(Qt::ShiftModifier);
        focusNextPrevChild(forward);
        event->accept();
        return;
    }
    const QKeySequence pressed(event->keyCombination());
    if (isSortingEnabled() && (pressed == ascendingKey() || pressed == descendingKey())) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        sortByColumn(column, pressed == ascendingKey() ? Qt::AscendingOrder : Qt::DescendingOrder);
        // The cursor keeps to its file, wherever the sort put it.
        if (currentIndex().isValid()) {
            scrollTo(currentIndex());
        }
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
