// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "ZHistogram.h"

#include <QString>

// What the picture of the z values draws, in words for a screen reader:
// the axes, how many pupils each filled bin holds beside what chance alone
// puts there, and the curve of chance. Every figure is one the picture
// shows, so that a listener and a viewer learn the same.
QString describeZHistogram(const ZHistogram& histogram);
