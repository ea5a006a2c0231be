// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Texts the text box tests feed their boxes.
namespace TextSamples {

// `count` answers' triplets as the running record holds them, in a fixed
// mix of the four kinds.
QString triplets(int count);

// `text` with every line break (CR LF, lone CR, lone LF) as `lineBreak`.
QString withLineBreaks(QString text, const QString& lineBreak);

} // namespace TextSamples
