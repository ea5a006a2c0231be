// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "WrittenFiles.h"

#include <QString>

// The only state that crosses window boundaries. The application owns it, so
// it outlives every window; windows hold a reference.
struct SharedState
{
    // Path of the record file; empty means that no file is written.
    QString recordPath;
    // One "○" (hit) or "×" (miss) per answered trial, in answer order.
    QString markTrail;
    // The record files saved to so far: "記録する" and "次" write over these
    // without asking, where any other file with content is asked about.
    WrittenFiles writtenFiles;
};
