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

double ValueFit::textWidth(const TextBox& box)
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
        return contents.width() - margins.left() - margins.right() - lineEditMargins -
               cursorAndRounding;
    }
    const auto* plain = qobject_cast<QPlainTextEdit*>(editor);
    if (!plain) {
        return box.width();
    }
    return box.width() - 2 * plain->frameWidth() - 2 * plain->document()->documentMargin() -
           cursorAndRounding;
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
    const double available = textWidth(*m_box);
    if (!text.isEmpty() && available > 0) {
        const double smallest = own.pointSizeF() * smallestShare;
        double width = QFontMetricsF(shown).horizontalAdvance(text);
        if (width > available) {
            // A first guess in proportion, then down in steps for what
            // hinting adds at small sizes.
            double size = std::floor(own.pointSizeF() * available / width / pointStep) * pointStep;
            shown.setPointSizeF(std::max(size, smallest));
            width = QFontMetricsF(shown).horizontalAdvance(text);
            while (width > available && size - pointStep >= smallest) {
                size -= pointStep;
                shown.setPointSizeF(size);
                width = QFontMetricsF(shown).horizontalAdvance(text);
            }
        }
    }
    QWidget* editor = m_box->editorWidget();
    if (editor->font() != shown || !editor->testAttribute(Qt::WA_SetFont)) {
        editor->setFont(shown);
    }
}
