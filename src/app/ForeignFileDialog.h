// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

// The question "記録ファイルの確認" before a save writes over a file this run
// did not write; "戻る" is the default, and Escape and closing go back too.
class ForeignFileDialog : public ForeignFileQuestion
{
public:
    bool writeAnyway(QWidget* parent, const QString& path, Write write) override;
};
