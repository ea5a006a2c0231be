// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

// While one lives, Qt's own "QtProject" settings, which its file dialog
// reads when it is built and writes when it is destroyed, are neither read
// nor written: the program keeps nothing between runs. Qt offers no option
// for either, so the settings' store itself is made one that holds nothing
// and takes nothing.
class NoQtSettings
{
public:
    NoQtSettings();
    ~NoQtSettings();
    NoQtSettings(const NoQtSettings&) = delete;
    NoQtSettings& operator=(const NoQtSettings&) = delete;

private:
    void* m_store = nullptr;
};
