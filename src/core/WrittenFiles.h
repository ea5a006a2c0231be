// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "FileOpening.h"

#include <QList>

// The files this run of the program has written. A file is known by its
// identity on the disk, not by its name: another spelling of the name, or a
// link to the file, reaches the same file, and a new file put under an old
// name is another one. A file system hands a removed file's identity to the
// next new file at once, so the identity counts only together with the
// state the run left the file in: a file changed since, by anyone, is no
// longer the run's own.
class WrittenFiles
{
public:
    // Notes `file` as written, left in `state`, in place of `replaced` (the
    // file found under the name before, if any): a replaced file is gone,
    // and its identity may soon be another file's.
    void add(const FileOpening::Identity& replaced, const FileOpening::Identity& file,
             const FileOpening::State& state)
    {
        forget(replaced);
        forget(file);
        if (file.known && state.known) {
            m_files.append({file, state});
        }
    }
    bool contains(const FileOpening::Identity& file, const FileOpening::State& state) const
    {
        for (const Entry& entry : m_files) {
            if (entry.file == file && entry.state == state) {
                return true;
            }
        }
        return false;
    }

private:
    struct Entry
    {
        FileOpening::Identity file;
        FileOpening::State state;
    };

    void forget(const FileOpening::Identity& file)
    {
        m_files.removeIf([&file](const Entry& entry) { return entry.file == file; });
    }

    QList<Entry> m_files;
};
