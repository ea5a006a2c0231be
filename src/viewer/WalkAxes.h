// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QMarginsF>
#include <QRectF>

class QPaintDevice;
class QPainter;

// The axes of a walk on paper, which the viewer's printout and the class's
// result sheets share: the trials counted along the bottom (試行の回数),
// hits less misses up the left (当たり−はずれ, the walk's units times 20),
// and a grey zero line across the plot, drawn before the walk so that the
// walk stays on top. Labels go outside the plot's frame, clear of the
// frame by a gap, so that the plot itself is the walk's picture alone.
namespace WalkAxes {

inline const QString trialsTitle = QStringLiteral("試行の回数");
inline const QString scoreTitle = QStringLiteral("当たり−はずれ");

// The room the labels take around the plot, in the device's units.
QMarginsF room(const QFont& font, QPaintDevice* device);

// `plot` in the painter's device units, over `markCount` marks.
void drawZeroLine(QPainter& painter, const QRectF& plot, qsizetype markCount);
void drawLabels(QPainter& painter, const QRectF& plot, qsizetype markCount, const QFont& font);

} // namespace WalkAxes
