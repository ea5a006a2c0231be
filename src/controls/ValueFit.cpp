// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ValueFit.h"

#include "TextBox.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>

#include <cmath>

namespace {

// Qt's line edit keeps two pixels on either side of its text.
constexpr double lineEditMargins = 4;
// The cursor, drawn after the last character, and a pixel that rounding
// at 150 % may take.
constexpr double cursorAndRounding = 2;
constexpr double pointStep = 0.25;

} // namespace

ValueFit::ValueFit(TextBox* box) : QObject(box), m_box(box)
{
    box->installEventFilter(this);
    connect(box, &TextBox::changed, this, &ValueFit::fit);
}

void ValueFit::keepWhole(TextBox* box)
{
    (new ValueFit(box))->fit();
}

QSizeF ValueFit::textRoom(const TextBox& box)
{
    // From the box's own size: the editor inside is laid out to fill it only
    // once the window is shown.
    QWidget* editor = box.editorWidget();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        QStyleOptionFrame frame;
        frame.initFrom(line);
        frame.rect = QRect(QPoint(0, 0), box.size());
        frame.lineWidth =
            line->hasFrame()
                ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, line)
                : 0;
        const QRect contents =
            line->style()->subElementRect(QStyle::SE_LineEditContents, &frame, line);
        const QMargins margins = line->textMargins();
        return {contents.width() - margins.left() - margins.right() - lineEditMargins -
                    cursorAndRounding,
                contents.height() - margins.top() - margins.bottom() - lineEditMargins / 2};
    }
    const auto* plain = qobject_cast<QPlainTextEdit*>(editor);
    if (!plain) {
        return box.size();
    }
    const double frame = 2 * plain->frameWidth() + 2 * plain->document()->documentMargin();
    return {box.width() - frame - cursorAndRounding, box.height() - frame};
}

bool ValueFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        fit();
    }
    return QObject::eventFilter(watched, event);
}

void ValueFit::fit()
{
    const QFont own = m_box->font();
    QFont shown = own;
    const QString& text = m_box->text();
    const QSizeF room = textRoom(*m_box);
    const auto fits = [&text, room](const QFont& font) {
        const QFontMetricsF metrics(font);
        return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
    };
    if (!text.isEmpty() && !room.isEmpty() && !fits(own)) {
        const QFontMetricsF metrics(own);
        const double share = std::min(room.width() / metrics.horizontalAdvance(text),
                                      room.height() / metrics.height());
        const double smallest = own.pointSizeF() * smallestShare;
        // A first guess in proportion, then down in steps for what hinting
        // adds at small sizes.
        double size = std::floor(own.pointSizeF() * share / pointStep) * pointStep;
        shown.setPointSizeF(std::max(size, smallest));
        while (!fits(shown) && size - pointStep >= smallest) {
            size -= pointStep;
            shown.setPointSizeF(size);
        }
    }
    QWidget* editor = m_box->editorWidget();
    if (editor->font() != shown || !editor->testAttribute(Qt::WA_SetFont)) {
        editor->setFont(shown);
    }
}
