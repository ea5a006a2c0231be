// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "Services.h"

// The open-file dialog of "別のファイル": Qt's own dialog, every file shown,
// and none of Qt's dialog settings read or written.
class RecordFileDialog : public FileChooser
{
public:
    QString chooseFileToOpen(QWidget* parent) override;
};
