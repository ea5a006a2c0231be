// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileOpening.h"

#include <QList>

// The files this run of the program has written. A file is known by its
// identity on the disk, not by its name: another spelling of the name, or a
// link to the file, reaches the same file, and a new file put under an old
// name is another one.
class WrittenFiles
{
public:
    void add(const FileOpening::Identity& file)
    {
        if (file.known && !contains(file)) {
            m_files.append(file);
        }
    }
    bool contains(const FileOpening::Identity& file) const { return m_files.contains(file); }

private:
    QList<FileOpening::Identity> m_files;
};
