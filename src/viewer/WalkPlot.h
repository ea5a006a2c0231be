#pragma once

#include <QString>

#include <vector>

class QImage;

// The hit walk of an experiment and its plot on the viewer's picture.
namespace WalkPlot {

// The walk of an experiment: index 0 holds 0 and index i the walk after i
// marks. Each "○" sets the step to +1 and each "×" to -1; any other character
// keeps the previous step (0 before the first mark). Every value is the
// previous one plus step / 20, rounded once to single precision.
std::vector<float> walkValues(const QString& marks);

// Clears the picture to white and plots the walk of `marks` on it in the
// coordinates of WalkSpace: for each point in order, the black segment to
// the next point, then a black-outlined solid red box one pixel either way
// of the point. The picture is drawn in its device pixels whatever its
// device pixel ratio, so the lines are one device pixel thin.
void drawWalk(QImage& picture, const QString& marks);

} // namespace WalkPlot
