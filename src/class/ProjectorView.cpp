// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "ProjectorView.h"

#include "UiFont.h"
#include "ZHistogramPicture.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace {

// Of the screen's height: the headline a sixteenth (a twentieth is the
// least readable from the back of a room), the sentence and the picture's
// words a thirtieth.
constexpr int headlineShare = 16;
constexpr int textShare = 30;

} // namespace

// Qt::Window makes this a top-level window even when it has a parent, which still owns it.
ProjectorView::ProjectorView(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("超能力実験の集計 — 大きく表示"));
    setAccessibleName(QStringLiteral("大きく表示"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    // The labels inherit this palette, so they stay black on white under a dark desktop theme.
    setPalette(white);

    m_headlineLabel = new QLabel(this);
    m_headlineLabel->setWordWrap(true);
    m_picture = new ZHistogramPicture(this);
    m_picture->setAccessibleName(QStringLiteral("z の分布"));
    m_sentenceLabel = new QLabel(this);
    m_sentenceLabel->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_headlineLabel);
    // The stretch of 1 gives the picture the height that the two labels leave.
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_sentenceLabel);
}

void ProjectorView::setContent(const QString& headline, const ZHistogram& histogram,
                               const QString& sentence)
{
    m_headlineLabel->setText(headline);
    m_picture->setHistogram(histogram);
    m_sentenceLabel->setText(sentence);
}

// Sizes are whole pixels, rounded down: a screen 1080 high gives a headline of 67, text of 36 and
// margins of 27. The lower bounds of 1 are there because setPixelSize needs a size above zero.
void ProjectorView::fitTo(const QSize& screenSize)
{
    const int height = std::max(screenSize.height(), 1);
    // The 10 points do not last: setPixelSize replaces them on the next line.
    QFont headline = UiFont::japanese(10);
    headline.setPixelSize(std::max(height / headlineShare, 1));
    headline.setBold(true);
    m_headlineLabel->setFont(headline);
    QFont text = UiFont::japanese(10);
    text.setPixelSize(std::max(height / textShare, 1));
    m_picture->setFont(text);
    m_sentenceLabel->setFont(text);
    const int margin = height / 40;
    layout()->setContentsMargins(margin, margin, margin, margin);
    layout()->setSpacing(margin);
}

// The screen and geometry are set before showFullScreen, so that the window fills the screen asked
// for. With a null screen the window keeps the fonts and place it has and still goes full screen.
void ProjectorView::showOn(QScreen* screen)
{
    if (screen != nullptr) {
        setScreen(screen);
        setGeometry(screen->geometry());
        fitTo(screen->geometry().size());
    }
    showFullScreen();
    raise();
    activateWindow();
}

void ProjectorView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F11) {
        // Goes through closeEvent, so closed() is emitted here just as when the window system
        // closes the window.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProjectorView::closeEvent(QCloseEvent* event)
{
    event->accept();
    Q_EMIT closed();
}
