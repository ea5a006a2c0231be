// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Twips.h"

#include <QImage>
#include <QString>
#include <QWidget>

// The picture box of the viewer: a white surface whose drawing persists.
// drawWalk() draws once into an image that the picture keeps at its size in
// device pixels; painting only copies that image, so covering, resizing or
// repainting the window shows the same picture without drawing it again.
class WalkPicture : public QWidget
{
    Q_OBJECT

public:
    // Its place in the viewer; the printout keeps its proportions.
    static constexpr Twips::Rect place{2040, 2040, 5775, 3855};

    explicit WalkPicture(QWidget* parent = nullptr);

    void drawWalk(const QString& marks);

    // The marks drawn last; later answers show only when the walk is drawn
    // again.
    const QString& marks() const { return m_marks; }

    // What the picture shows, in device pixels.
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Drawn anew at the new size: the window grows with its picture.
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
    QString m_marks;
};
