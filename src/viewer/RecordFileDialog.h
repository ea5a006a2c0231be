// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "NameOnlyIconProvider.h"
#include "Services.h"

// The open-file dialog of "別のファイル": Qt's own dialog, every file shown,
// none of Qt's dialog settings read or written, no file read to tell its
// type, and no way to rename, delete or make anything.
class RecordFileDialog : public FileChooser
{
public:
    QString chooseFileToOpen(QWidget* parent) override;

private:
    NameOnlyIconProvider m_icons;
};
