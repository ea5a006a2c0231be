// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QImage;
class QPainter;
class QRect;

// The plot of an experiment's walk (WalkValues) on the viewer's picture.
namespace WalkDrawing {

// Plots the walk of `marks` in `area`, in the painter's coordinates, whose
// unit is one pixel of the plot: the coordinates of WalkSpace on a grid of
// area's size, and for each point in order the black segment to the next
// point, then a black-outlined solid red box one pixel either way of the
// point, all cut off at the edges of the area. The viewer's picture draws
// with one unit a device pixel; the printout scales the painter so that a
// unit is a pixel of a 96 DPI screen on paper.
void drawWalk(QPainter& painter, const QRect& area, const QString& marks);

// Clears the picture to white and plots the walk on all of it, in its
// device pixels whatever its device pixel ratio, so that the lines are one
// device pixel thin.
void drawWalk(QImage& picture, const QString& marks);

} // namespace WalkDrawing
