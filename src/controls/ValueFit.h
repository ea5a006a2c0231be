// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QSizeF>

class QEvent;
class TextBox;

// Keeps the one value a box shows whole, on one line: where it would not fit
// at the box's own font (「50.000%」 in the 1110-twip box of 偶然で出る率 at
// 14.25 points), the box shows it in that font scaled down just enough. The
// box keeps its place and size from the layout tables, and every value that
// fits is shown as before. A child of the box; it follows the box's text,
// size and font.
class ValueFit : public QObject
{
    Q_OBJECT

public:
    // Smallest share of the box's own point size a value is shrunk to; a
    // value that needs less shows from its start, as it did before.
    static constexpr double smallestShare = 0.3;

    static void keepWhole(TextBox* box);

    // The room in device-independent pixels the box's text is laid out in.
    static QSizeF textRoom(const TextBox& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ValueFit(TextBox* box);
    void fit();

    TextBox* m_box;
};
