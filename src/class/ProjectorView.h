// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ZHistogram.h"

#include <QWidget>

class QLabel;
class ZHistogramPicture;

// 「大きく表示」: the class's headline, the picture and the sentence on the
// whole screen, for a projector. The texts are sized from the screen's
// height, not the desktop's font, so that the back of a classroom can read
// them. Escape (or F11 again) closes it.
class ProjectorView : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectorView(QWidget* parent = nullptr);

    void setContent(const QString& headline, const ZHistogram& histogram, const QString& sentence);
    // Full screen on the screen given, sized to it.
    void showOn(QScreen* screen);

    QLabel* headlineLabel() const { return m_headlineLabel; }
    ZHistogramPicture* picture() const { return m_picture; }
    QLabel* sentenceLabel() const { return m_sentenceLabel; }

Q_SIGNALS:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitTo(const QSize& screenSize);

    QLabel* m_headlineLabel = nullptr;
    ZHistogramPicture* m_picture = nullptr;
    QLabel* m_sentenceLabel = nullptr;
};
