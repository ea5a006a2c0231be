// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QWidget>

// The picture box of the viewer: a white surface whose drawing persists.
// drawWalk() draws once into an image that the picture keeps at its size in
// device pixels; painting only copies that image, so covering, resizing or
// repainting the window shows the same picture without drawing it again.
class WalkPicture : public QWidget
{
    Q_OBJECT

public:
    explicit WalkPicture(QWidget* parent = nullptr);

    void drawWalk(const QString& marks);

    // What the picture shows, in device pixels.
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
