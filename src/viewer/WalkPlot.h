#pragma once

#include <QString>

#include <vector>

class QImage;
class QPainter;
class QRect;

// The hit walk of an experiment and its plot on the viewer's picture.
namespace WalkPlot {

// The walk of an experiment: index 0 holds 0 and index i the walk after i
// marks. Each "○" sets the step to +1 and each "×" to -1; any other character
// keeps the previous step (0 before the first mark). Every value is the
// previous one plus step / 20, rounded once to single precision.
std::vector<float> walkValues(const QString& marks);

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

} // namespace WalkPlot
