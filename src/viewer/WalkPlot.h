// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QImage;

// The plot of an experiment's walk (WalkValues) on the viewer's picture.
namespace WalkPlot {

// Clears the picture to white and plots the walk of `marks` on it in the
// coordinates of WalkSpace: for each point in order, the black segment to
// the next point, then a black-outlined solid red box one pixel either way
// of the point. The picture is drawn in its device pixels whatever its
// device pixel ratio, so the lines are one device pixel thin.
void drawWalk(QImage& picture, const QString& marks);

} // namespace WalkPlot
